/*
 * Feeds one fuzz input to the part of the game picked by a kind name, and aborts when a rule of
 * that part is broken. Most kinds put the input in place of one file in a private copy of the
 * game's data and run the real loader over the copy. The script kind runs the input as command
 * lines against one long-lived session, and the save kind opens it as a save file. A refusal is a
 * good outcome everywhere; a crash, an exception or a broken promise about the refusal is a
 * finding. The data copy and the session are built on first use and shared by later inputs in the
 * process.
 */
#include "fuzz/inputs.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/data/data_loader.h"
#include "engine/save/key_value_store.h"
#include "game/board/board_layout.h"
#include "game/content/building_data.h"
#include "game/content/combat_content.h"
#include "game/content/item_data.h"
#include "game/content/map_array_loader.h"
#include "game/content/powerup_parameter.h"
#include "game/content/wave_schedule.h"
#include "game/content/weapon_data.h"
#include "game/runner/script_command.h"
#include "game/runner/session.h"
#include "game/runner/temp_store.h"
#include "game/scenes/game_content.h"
#include "game/scenes/scene_layouts.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// Ends the process through abort, which libFuzzer reports as a crash along with the input that
// caused it. Handlers set with atexit do not run on this path.
[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::fflush(stderr);
    abort();
}

// A private copy of data/, made once per process; an input replaces one of its files for as
// long as it runs.
class DataCopy {
  public:
    // The copy is made on the first call, so kinds that replace no data file do not pay for it.
    static DataCopy& Get() {
        static DataCopy copy;
        return copy;
    }
    const engine::DataDir& dir() const { return *dir_; }
    // Loaded from the copy before any input replaced a file, so loaders that check troop
    // references are given the game's own troops.
    const std::shared_ptr<game::TroopCatalogue>& troops() const { return troops_; }

    // Runs `load` with `relative` holding the input, then puts the original back.
    void With(const std::string& relative, const uint8_t* data, size_t size,
              const std::function<void()>& load) {
        const fs::path file = root_ / relative;
        // The original text is read the first time a file is replaced and kept from then on. The
        // file still holds its original content at that moment, because earlier runs put back what
        // they replaced.
        auto it = originals_.find(relative);
        if (it == originals_.end()) {
            std::ifstream in(file, std::ios::binary);
            // Catches an entry in the kinds table whose path names no file in data/.
            if (!in) Broken("no data file " + relative + " to replace");
            std::ostringstream text;
            text << in.rdbuf();
            it = originals_.emplace(relative, text.str()).first;
        }
        // The original is written back after load returns, not by a guard, so load must not let an
        // exception out: the input would stay in the copy and spoil later runs. DataFile catches
        // inside its callback for this reason.
        Write(file, reinterpret_cast<const char*>(data), size);
        load();
        Write(file, it->second.data(), it->second.size());
    }

    ~DataCopy() {
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the process.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

  private:
    DataCopy() {
        std::string pattern = (fs::temp_directory_path() / "fortmerge-fuzz-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable string, and the path
        // is taken from that string afterwards.
        if (!mkdtemp(pattern.data())) Broken("cannot make a temporary directory");
        root_ = fs::path(pattern) / "data";
        std::error_code ec;
        fs::copy(FORTMERGE_DATA_DIR, root_, fs::copy_options::recursive, ec);
        if (ec) Broken("cannot copy " FORTMERGE_DATA_DIR ": " + ec.message());
        dir_ = std::make_unique<engine::DataDir>(root_);
        auto troops = game::TroopCatalogue::Load(*dir_);
        // Checked before any input is tried: if the unchanged data did not load, later refusals
        // would say nothing about the inputs.
        if (!troops) Broken("the game's own troops do not load: " + troops.Error());
        troops_ = *troops;
    }

    static void Write(const fs::path& file, const char* data, size_t size) {
        // Truncating matters when the new content is shorter than the old, whose tail would
        // otherwise remain. The stream closes on return, so a loader that runs next reads the
        // complete file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(data, static_cast<std::streamsize>(size));
        if (!out) Broken("cannot write " + file.string());
    }

    fs::path root_;
    std::unique_ptr<engine::DataDir> dir_;
    std::shared_ptr<game::TroopCatalogue> troops_;
    std::map<std::string, std::string> originals_;
};

// A loader may refuse the file, with its one line; it must not throw.
template <class Result>
void Expect(const Result& result) {
    // Loading and refusing are both fine; the one thing checked is that a refusal carries a
    // non-empty message.
    if (!result && result.Error().empty()) Broken("a refused file without a reason");
}

// Runs load while the copy holds the input under the given path. The loader gets the data
// directory, and also the copy itself for kinds that need its troops.
void DataFile(const char* relative, const uint8_t* data, size_t size,
              const std::function<void(const engine::DataDir&, DataCopy&)>& load) {
    DataCopy& copy = DataCopy::Get();
    copy.With(relative, data, size, [&] {
        try {
            load(copy.dir(), copy);
        } catch (const std::exception& e) {
            // Aborts from inside the callback, while the input is still in place of the original
            // file.
            Broken(std::string("a loader threw: ") + e.what());
        }
    });
}

// Commands that would run for long are cut short, and an input steps the game a few dozen
// frames at most: the fuzzer looks for lines that break the runner, not for long waits.
game::runner::Command Shortened(game::runner::Command c, int& frameBudget) {
    using game::runner::CommandKind;
    // At most 2 frames per command, and no more than the budget has left: with 24 left, a request
    // for 100 frames becomes 2 and leaves 22.
    if (c.kind == CommandKind::Frames || c.kind == CommandKind::Wait)
        c.frames = std::min(c.frames, std::min(frameBudget, 2));
    // A condition gets one frame's time at 60 frames per second to come true.
    if (c.kind == CommandKind::WaitUntil)
        c.maxSeconds = std::min(c.maxSeconds, frameBudget > 0 ? 1.0 / 60.0 : 0.0);
    if (c.kind == CommandKind::Drag) c.seconds = 0.0;  // down, one move, up
    // The cost is charged before the command runs, and the budget may go below zero. With 1 frame
    // left a Tap costs 2 and leaves -1, which tells ScriptLines to drop it.
    const int frames = c.kind == CommandKind::Frames || c.kind == CommandKind::Wait ? c.frames
                       : c.kind == CommandKind::WaitUntil                           ? 1
                       : c.kind == CommandKind::Tap                                 ? 2
                       : c.kind == CommandKind::Drag                                ? 3
                                                                                    : 0;
    frameBudget -= frames;
    return c;
}

// One session for the process, booted into the game: lines act on whatever state the inputs
// before left it in, as a long script would. It is never destroyed: at exit the engine's
// per-thread registries go before any static, so only its store's directory is removed.
game::runner::Session& ScriptSession() {
    // Static so that the exit handler, a lambda without captures, can reach the store. Releasing
    // the pointer keeps the store alive as long as the session that saves into it.
    static game::runner::TempStore* temp = nullptr;
    static game::runner::Session* session = [] {
        std::string error;
        temp = game::runner::TempStore::Create(error).release();
        if (!temp) Broken(error);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(temp->directory(), ec);
        });
        game::runner::SessionConfig config;
        config.dataDir = FORTMERGE_DATA_DIR;
        config.savePath = temp->path();
        auto* s = new game::runner::Session(std::move(config));
        if (!s->Boot(&error)) Broken("the game does not boot: " + error);
        return s;
    }();
    return *session;
}

// Checks three promises line by line: skipped lines get no answer, lines that do not parse get one
// numbered error, and commands that run give a non-empty answer without throwing. Whether a
// command succeeds does not matter.
void ScriptLines(const uint8_t* data, size_t size) {
    using namespace game::runner;
    Session& session = ScriptSession();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    int number = 0;
    constexpr int kMaxLines = 64;  // a long seed script is still one quick input
    int frameBudget = 24;
    // The count is tested first, so reading stops after 64 lines and the rest of the input is
    // ignored.
    while (number < kMaxLines && ReadScriptLine(in, line) == LineRead::Line) {
        ++number;
        ParsedLine parsed;
        try {
            parsed = ParseCommand(line);
        } catch (const std::exception& e) {
            Broken(std::string("ParseCommand threw: ") + e.what());
        }
        if (parsed.skip) {
            // RunLine has to agree with ParseCommand that there is nothing to do here.
            if (session.RunLine(line, number)) Broken("a skipped line was answered");
            continue;
        }
        if (!parsed.command) {
            std::optional<Session::Answer> a = session.RunLine(line, number);
            const std::string prefix = "line " + std::to_string(number) + ": ";
            // Searching backwards from position 0 can match at the very start alone, which makes
            // this a test that the error begins with the prefix.
            if (!a || !a->failed || !a->body.contains("error") ||
                a->body["error"].get<std::string>().rfind(prefix, 0) != 0)
                Broken("a bad line without its one error answer");
            continue;
        }
        // The session booted once; booting again would spend the input reloading data/.
        if (parsed.command->kind == CommandKind::Quit || parsed.command->kind == CommandKind::Boot)
            continue;
        const Command c = Shortened(*parsed.command, frameBudget);
        // A command that overdraws the budget is dropped, but the loop goes on so that later lines
        // are still parsed and checked.
        if (frameBudget < 0) continue;
        try {
            // Execute is used rather than RunLine because RunLine would take the original text and
            // lose the shortening.
            Session::Answer a = session.Execute(c);
            if (Dump(a.body).empty()) Broken("an empty answer");
        } catch (const std::exception& e) {
            Broken(std::string("a command threw: ") + e.what());
        }
    }
    // Running out of input sets other stream flags and is the normal end; the bad flag means that
    // the read itself failed.
    if (in.bad()) Broken("reading lines from memory failed");
}

// A file that cannot be opened reads as an empty string, so a save that has vanished differs from
// any non-empty input.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A save file as found on disk: refused untouched when it is not usable, else opened; as the
// player's save, moved aside byte for byte and what can be read recovered.
void SaveFile(const uint8_t* data, size_t size) {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "fortmerge-fuzz-save-XXXXXX").string();
        if (!mkdtemp(pattern.data())) Broken("cannot make a temporary directory");
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(dir, ec);
        });
        return fs::path(pattern);
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fs::path path = dir / "save.db";
    // Clears the whole directory, not just the save, so that files left by an earlier open or an
    // earlier input cannot affect the next one. The temporary stream closes at the end of its
    // statement, before the save is opened.
    auto fresh = [&] {
        for (const auto& e : fs::directory_iterator(dir))
            fs::remove_all(e.path());
        std::ofstream(path, std::ios::binary) << bytes;
    };

    fresh();
    {
        auto opened = engine::KeyValueStore::Open(path.string());
        if (opened) {
            // The value must read back as 1 unless the store reports a write error: a write may
            // fail, but not silently.
            opened.store->SetInt("Coins", 1);
            if (opened.store->GetInt("Coins") != 1 && opened.store->WriteError().empty())
                Broken("a write to an opened save did not read back");
        } else if (opened.refused && ReadAll(path) != bytes) {
            Broken("a refused save was changed");
        }
    }
    // The block above has ended, so the first store is gone before its file is removed and the
    // same bytes are written again for the recovering open.
    fresh();
    auto recovered = engine::KeyValueStore::Open(path.string(), engine::DamagedSave::Recover);
    // An empty path means that nothing was moved aside. Otherwise the moved file must match the
    // input exactly, so recovery may not alter the evidence it keeps.
    if (!recovered.movedTo.empty() && ReadAll(recovered.movedTo) != bytes)
        Broken("the damaged save kept aside is not what was there");
    if (recovered && recovered.recovered < 0) Broken("a negative count of recovered values");
}

// The name is a view into a string literal, which lives as long as the process, so it can be
// handed out without copying.
struct Kind {
    std::string_view name;
    std::function<void(const uint8_t*, size_t)> run;
};

// Builds the run function of a kind that replaces a data file. The path is captured as a bare
// pointer, so pass a string literal or something else that outlives the table.
std::function<void(const uint8_t*, size_t)> Data(
    const char* relative, std::function<void(const engine::DataDir&, DataCopy&)> load) {
    return [relative, load = std::move(load)](const uint8_t* d, size_t n) {
        DataFile(relative, d, n, load);
    };
}

// Building the table runs no loader and boots no session; that happens when a kind is first run.
// Names must be unique, since RunInput stops at the first match, and a path given to a loader must
// be the one being replaced, or the input goes unread.
const std::vector<Kind>& AllKinds() {
    using engine::DataDir;
    static const std::vector<Kind> kinds = {
        {"troop", Data("troops/player_archer.json",
                       [](const DataDir& d, DataCopy&) { Expect(game::TroopCatalogue::Load(d)); })},
        {"weapons",
         Data("weapons/weapons.json",
              [](const DataDir& d, DataCopy&) { Expect(game::WeaponsDataAll::Load(d)); })},
        {"building_catalogue", Data("buildings/catalogue.json",
                                    [](const DataDir& d, DataCopy& c) {
                                        Expect(game::BuildingsDataAll::Load(d, c.troops()));
                                    })},
        {"building_def", Data("buildings/defs/archer_player.json",
                              [](const DataDir& d, DataCopy& c) {
                                  Expect(game::BuildingsDataAll::Load(d, c.troops()));
                              })},
        {"game_data", Data("game/game_data.json",
                           [](const DataDir& d, DataCopy&) {
                               Expect(d.Load(game::kGameDataPath, &game::GameData::Parse));
                           })},
        {"boot_config", Data("game/boot.json",
                             [](const DataDir& d, DataCopy&) {
                                 Expect(d.Load(game::kBootConfigPath, &game::BootConfig::Parse));
                             })},
        {"map", Data("LevelData/Map.json",
                     [](const DataDir& d, DataCopy& c) {
                         // Loads the level records with one file replaced, so the input is also
                         // checked against the game's other files. The map_array kind makes the
                         // same call with a different file replaced.
                         Expect(game::LevelRecords::Load(
                             d, {.troops = c.troops().get(), .consecutive = true}));
                     })},
        {"map_array", Data("LevelData/MapArrays/Level_001_MapArray.json",
                           [](const DataDir& d, DataCopy& c) {
                               Expect(game::LevelRecords::Load(
                                   d, {.troops = c.troops().get(), .consecutive = true}));
                           })},
        {"waves", Data("waves/level_001.json",
                       [](const DataDir& d, DataCopy& c) {
                           // The path appears twice, here and as the file to replace, and both
                           // must change together.
                           Expect(game::WaveSchedule::Load(d, "waves/level_001.json", *c.troops()));
                       })},
        {"board_layout", Data("layouts/board.json",
                              [](const DataDir& d, DataCopy&) {
                                  Expect(d.Load(game::kBoardLayoutPath, &game::BoardLayout::Parse));
                              })},
        {"boot_layout", Data("layouts/boot.json",
                             [](const DataDir& d, DataCopy&) {
                                 Expect(d.Load(game::kBootLayoutPath, &game::ParseBootLayout));
                             })},
        {"home_layout", Data("layouts/home.json",
                             [](const DataDir& d, DataCopy&) {
                                 Expect(d.Load(game::kHomeLayoutPath, &game::ParseHomeLayout));
                             })},
        {"match_layout", Data("layouts/match.json",
                              [](const DataDir& d, DataCopy&) {
                                  Expect(d.Load(game::kMatchLayoutPath, &game::ParseMatchLayout));
                              })},
        {"sounds", Data("sounds.json",
                        [](const DataDir& d, DataCopy&) {
                            Expect(d.Load(game::kSoundsPath, &game::SoundTable::Parse));
                        })},
        {"animator",
         Data("animators/unit.json",
              [](const DataDir& d, DataCopy&) { Expect(game::CombatContent::Load(d)); })},
        {"animator_override",
         Data("animators/overrides/heavy.json",
              [](const DataDir& d, DataCopy&) { Expect(game::CombatContent::Load(d)); })},
        {"parameters",
         Data("parameters/parameters.json",
              [](const DataDir& d, DataCopy&) { Expect(game::LoadPowerupParameters(d)); })},
        {"script", ScriptLines},
        {"save", SaveFile},
    };
    return kinds;
}

}  // namespace

// Names in table order, collected once; the views stay valid after the call.
const std::vector<std::string_view>& Kinds() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const Kind& k : AllKinds())
            out.push_back(k.name);
        return out;
    }();
    return names;
}

bool RunInput(std::string_view kind, const uint8_t* data, size_t size) {
    // Silences the engine's log once, before the first input runs, as refused inputs could flood
    // the output. Broken writes to stderr directly and is still seen.
    static bool quiet = [] {
        engine::Log::SetStderr(false);
        return true;
    }();
    (void)quiet;
    for (const Kind& k : AllKinds())
        if (k.name == kind) {
            k.run(data, size);
            return true;
        }
    // False means an unknown kind, not a refused input; the fuzz target aborts on it.
    return false;
}

}  // namespace fuzz
