// The shipped screenshot scripts (tests/screenshots/*.jsonl) run through the built executable's
// `--screenshot OUT --script FILE` mode, as scripts/screenshots runs them for docs/screenshots/:
// every picture shows a drawn game, the states look different where they should, the same seed
// gives the same picture, and a script that goes wrong says so without writing one.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/sdl/png_file.h"

namespace {

namespace fs = std::filesystem;
using engine::sdl::PixelImage;

constexpr int kWidth = 360;
constexpr int kHeight = 640;

fs::path ScriptDir() {
    return fs::path(FORTMERGE_TEST_FIXTURES).parent_path() / "screenshots";
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Shot {
    int exitCode = -1;
    std::string err;
    std::optional<PixelImage> image;
};

// A private directory for this process's pictures, removed at the end.
class ScreenshotTest : public ::testing::Test {
  protected:
    ScreenshotTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            std::string("fortmerge-shots-") + info->name() + "-" + std::to_string(::getpid());
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::temp_directory_path() / name;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~ScreenshotTest() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Runs every (output name -> script) job at once, one process each, and reads the results.
    std::map<std::string, Shot> Run(const std::map<std::string, fs::path>& jobs,
                                    const std::string& extraArgs = "--seed 1",
                                    const std::string& window = std::to_string(kWidth) + "x" +
                                                                std::to_string(kHeight)) {
        std::string cmd = "cd " + dir_.string() + " && {";
        for (const auto& [name, script] : jobs)
            cmd += " ( env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " FORTMERGE_EXE
                   " --screenshot " +
                   name + ".png --script " + script.string() + " --window " + window + " " +
                   extraArgs + " >/dev/null 2>" + name + ".err; echo $? >" + name + ".rc ) &";
        cmd += " wait; }";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::map<std::string, Shot> out;
        for (const auto& [name, script] : jobs) {
            Shot& s = out[name];
            const std::string rc = ReadFile(dir_ / (name + ".rc"));
            s.exitCode = rc.empty() ? -1 : std::atoi(rc.c_str());
            s.err = ReadFile(dir_ / (name + ".err"));
            if (fs::exists(dir_ / (name + ".png")))
                s.image = engine::sdl::ReadPng((dir_ / (name + ".png")).string());
        }
        return out;
    }
    std::map<std::string, Shot> RunShipped(const std::vector<std::string>& names) {
        std::map<std::string, fs::path> jobs;
        for (const std::string& n : names)
            jobs[n] = ScriptDir() / (n + ".jsonl");
        return Run(jobs);
    }
    fs::path WriteScript(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        std::ofstream(p) << text;
        return p;
    }

    fs::path dir_;
};

// A part of the picture in fractions of its size, so the regions hold at any window size.
struct Region {
    const char* what;
    float x0, y0, x1, y1;
};

constexpr Region kCentrePanel{"centre panel", 0.20f, 0.32f, 0.80f, 0.52f};
constexpr Region kBattlefield{"between the grids", 0.15f, 0.36f, 0.85f, 0.47f};
constexpr Region kPlayerFrontRow{"the player's open cells", 0.15f, 0.52f, 0.85f, 0.70f};

int Channel(uint32_t c, int shift) {
    return static_cast<int>((c >> shift) & 0xFF);
}

// The share of the region's pixels whose colour moved by more than a faint shade.
double DifferingShare(const PixelImage& a, const PixelImage& b, const Region& r) {
    const int x0 = static_cast<int>(r.x0 * static_cast<float>(a.width));
    const int x1 = static_cast<int>(r.x1 * static_cast<float>(a.width));
    const int y0 = static_cast<int>(r.y0 * static_cast<float>(a.height));
    const int y1 = static_cast<int>(r.y1 * static_cast<float>(a.height));
    int differ = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = a.At(x, y), q = b.At(x, y);
            int d = 0;
            for (int shift : {0, 8, 16})
                d = std::max(d, std::abs(Channel(p, shift) - Channel(q, shift)));
            differ += d > 24;
            ++total;
        }
    return total ? static_cast<double>(differ) / total : 0.0;
}

const std::vector<std::string> kShipped = {"fresh_match",
                                           "merge",
                                           "battle",
                                           "win",
                                           "fail",
                                           "pause",
                                           "leave_match",
                                           "fight_without_forts",
                                           "fast_fight",
                                           "sell",
                                           "refused",
                                           "merge_target",
                                           "home_battle",
                                           "home_upgrades",
                                           "home_skills",
                                           "home_level_select",
                                           "home_level_locked",
                                           "home_settings",
                                           "home_level_up",
                                           "home_coin_burst",
                                           "home_continue",
                                           "powerup_panel",
                                           "building_popup",
                                           "tutorial_place",
                                           "tutorial_refused",
                                           "tutorial_fight",
                                           "tutorial_merge",
                                           "tutorial_tray",
                                           "tutorial_reroll",
                                           "tutorial_lock"};

TEST_F(ScreenshotTest, EveryShippedScriptGivesAFullyDrawnPicture) {
    auto shots = RunShipped(kShipped);
    for (const std::string& name : kShipped) {
        SCOPED_TRACE(name);
        const Shot& s = shots[name];
        ASSERT_EQ(s.exitCode, 0) << s.err;
        ASSERT_TRUE(s.image);
        ASSERT_EQ(s.image->width, kWidth);
        ASSERT_EQ(s.image->height, kHeight);
        // A drawn game has sprites, text and backdrops: many colours, none covering the frame.
        std::map<uint32_t, int> counts;
        for (uint32_t c : s.image->pixels)
            ++counts[c];
        int most = 0;
        for (const auto& [c, n] : counts)
            most = std::max(most, n);
        EXPECT_GT(counts.size(), 2000u);
        EXPECT_LT(most, kWidth * kHeight / 4);
    }
    // The states differ where they should. Each bar is about half of what the shipped scripts
    // give, well above the few pixels a small layout shift or a moving troop would change.
    struct Pair {
        const char* a;
        const char* b;
        Region region;
        double minShare;
    };
    for (const Pair& p : {Pair{"win", "fail", kCentrePanel, 0.04},  // title and reward only
                          Pair{"win", "fresh_match", kCentrePanel, 0.5},
                          Pair{"fail", "fresh_match", kCentrePanel, 0.5},
                          Pair{"battle", "fresh_match", kBattlefield, 0.1},
                          Pair{"merge", "fresh_match", kPlayerFrontRow, 0.03},
                          // Each home panel shows its own content in the middle of the screen.
                          Pair{"home_upgrades", "home_battle", kCentrePanel, 0.3},
                          Pair{"home_skills", "home_upgrades", kCentrePanel, 0.3},
                          Pair{"home_level_select", "home_battle", kCentrePanel, 0.1},
                          Pair{"home_settings", "home_battle", kCentrePanel, 0.3},
                          Pair{"home_level_up", "home_settings", kCentrePanel, 0.1},
                          Pair{"home_continue", "home_battle", kCentrePanel, 0.3},
                          Pair{"powerup_panel", "fresh_match", kCentrePanel, 0.5},
                          Pair{"building_popup", "fresh_match", kCentrePanel, 0.5},
                          Pair{"powerup_panel", "building_popup", kCentrePanel, 0.1}}) {
        const double share = DifferingShare(*shots[p.a].image, *shots[p.b].image, p.region);
        EXPECT_GT(share, p.minShare) << p.a << " vs " << p.b << " in " << p.region.what;
    }
}

// At the phone shapes players hold, upright and sideways: in every state of the shipped
// pictures (each phase, each panel and question), no grid cell, shown shop slot or button is
// cut by the window's edge or covered by interface drawn over it. The game checks its own
// frame (the snapshot's layout.problems), so a failure names the piece and what covers it.
// The home screen keeps its 9:16 reference (letterboxed on other shapes): it is checked at the
// two sizes its pictures are made at.
TEST_F(ScreenshotTest, NothingIsCutOrCoveredOnAnyPhoneShape) {
    std::map<std::string, fs::path> match, home;
    for (const std::string& n : kShipped)
        (n.rfind("home_", 0) == 0 ? home : match)[n] =
            WriteScript(n + "_checked.jsonl", ReadFile(ScriptDir() / (n + ".jsonl")) +
                                                  "{\"do\":\"expect\",\"path\":\"layout.problems\","
                                                  "\"length\":0}\n");
    std::vector<std::pair<std::string, const std::map<std::string, fs::path>*>> runs;
    for (const char* window : {"540x960", "540x1200", "600x1300", "720x1280", "960x540"})
        runs.emplace_back(window, &match);
    for (const char* window : {"540x960", "1080x1920"})
        runs.emplace_back(window, &home);
    for (const auto& [window, jobs] : runs) {
        auto shots = Run(*jobs, "--seed 1", window);
        for (const auto& [n, unused] : *jobs) {
            const Shot& s = shots[n];
            EXPECT_EQ(s.exitCode, 0) << n << " at " << window << ": " << s.err;
            ASSERT_TRUE(s.image) << n << " at " << window;
            EXPECT_EQ(std::to_string(s.image->width) + "x" + std::to_string(s.image->height),
                      window);
        }
    }
}

TEST_F(ScreenshotTest, SameSeedAndScriptGiveTheSamePicture) {
    const fs::path battle = ScriptDir() / "battle.jsonl";
    auto shots = Run({{"first", battle}, {"second", battle}});
    ASSERT_EQ(shots["first"].exitCode, 0) << shots["first"].err;
    ASSERT_EQ(shots["second"].exitCode, 0) << shots["second"].err;
    ASSERT_TRUE(shots["first"].image && shots["second"].image);
    EXPECT_TRUE(shots["first"].image->pixels == shots["second"].image->pixels);
}

TEST_F(ScreenshotTest, ScriptProblemsExitOneWithOneLineAndNoPicture) {
    struct Case {
        const char* name;
        const char* script;
        const char* message;  // in the one line on stderr
    };
    const Case cases[] = {
        {"failed_expect",
         "{\"do\":\"boot\"}\n{\"do\":\"frames\",\"n\":2}\n"
         "{\"do\":\"expect\",\"path\":\"scene\",\"equals\":99}\n{\"do\":\"frames\",\"n\":1}\n",
         "line 3: "},
        {"bad_target", "{\"do\":\"boot\"}\n{\"do\":\"tap\",\"target\":\"ui:NoSuchThing\"}\n",
         "line 2: target"},
        {"bad_line", "# a comment\n{\"do\":\"boot\"}\nnot json\n", "line 3: "},
        {"never_boots", "{\"do\":\"frames\",\"n\":3}\n", "never boots"},
    };
    std::map<std::string, fs::path> jobs;
    for (const Case& c : cases)
        jobs[c.name] = WriteScript(std::string(c.name) + ".jsonl", c.script);
    jobs["missing"] = dir_ / "no-such-script.jsonl";
    auto shots = Run(jobs);
    for (const Case& c : cases) {
        const Shot& s = shots[c.name];
        EXPECT_EQ(s.exitCode, 1) << c.name;
        EXPECT_FALSE(fs::exists(dir_ / (std::string(c.name) + ".png"))) << c.name;
        EXPECT_EQ(s.err.rfind("fortmerge: ", 0), 0u) << s.err;
        EXPECT_NE(s.err.find(c.message), std::string::npos) << c.name << ": " << s.err;
        EXPECT_EQ(s.err.find('\n'), s.err.size() - 1) << "one line: " << s.err;
    }
    EXPECT_EQ(shots["missing"].exitCode, 1);
    EXPECT_NE(shots["missing"].err.find("no-such-script.jsonl"), std::string::npos)
        << shots["missing"].err;
}

TEST_F(ScreenshotTest, UnwritablePictureIsAnErrorAfterTheScript) {
    const fs::path script = WriteScript("ok.jsonl", "{\"do\":\"boot\"}\n");
    const std::string cmd =
        "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " FORTMERGE_EXE " --screenshot " +
        (dir_ / "missing-dir" / "shot.png").string() + " --script " + script.string() +
        " --window 180x320 >/dev/null 2>" + (dir_ / "err").string();
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    const std::string err = ReadFile(dir_ / "err");
    EXPECT_NE(err.find("cannot write the screenshot"), std::string::npos) << err;
}

}  // namespace
