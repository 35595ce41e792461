// Recorded matches played again in fresh runs: the same stateHash at every wave boundary and at
// the end, whatever the run did before the match and however it was driven.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/runtime.h"
#include "engine/data/data_loader.h"
#include "engine/input/input.h"
#include "game/match/game_manager.h"
#include "game/match/init.h"
#include "game/runner/greedy_bot.h"
#include "game/runner/match_reader.h"
#include "game/runner/replay_player.h"
#include "game/runner/replay_recorder.h"
#include "game/scenes/game_content.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/replay_hooks.h"
#include "runner_fixture.h"

namespace game::runner {
namespace {

namespace fs = std::filesystem;

// Two shop cards merged, then a tray card placed, and the fight.
const std::string kMergesAndTheTray = R"(
{"do":"drag","from":"option:0","to":"cell:player:0"}
{"do":"wait","seconds":0.7}
{"do":"drag","from":"option:1","to":"cell:player:1"}
{"do":"wait","seconds":0.7}
{"do":"drag","from":"cell:player:1","to":"cell:player:0"}
{"do":"wait","seconds":1.5}
{"do":"expect","path":"grids.player.0.card.level","equals":2}
{"do":"wait","seconds":8}
{"do":"drag","from":"tray:0","to":"cell:player:1"}
{"do":"wait","seconds":0.7}
{"do":"expect","path":"grids.player.1.card.level","equals":1}
{"do":"tap","target":"ui:FightButton"}
)";
// Level 1 with its waves: two shop cards merged into one of level 2, a card from the tray.
const std::string kWaveMatch = R"(
{"do":"save_set","key":"currentLevelSelected","int":1}
{"do":"save_set","key":"LevelUnlocked","int":1}
{"do":"boot"}
{"do":"wait_until","phase":"CardsArrange","max_seconds":5}
{"do":"wait","seconds":0.7}
)" + kMergesAndTheTray + R"({"do":"snapshot","fields":["phase","stateHash"]}
)";

class ReplayTest : public testing::RunnerTest {
  protected:
    std::vector<Replay> recorded;

    SessionConfig Recording(uint64_t seed = 7) {
        SessionConfig c = Config(seed);
        c.onRecorded = [this](const Replay& r, const std::string&, const std::string&) {
            recorded.push_back(r);
        };
        return c;
    }

    static std::unique_ptr<ReplayPlayer> Play(const Replay& r,
                                              const std::string& dataDir = FORTMERGE_DATA_DIR) {
        ReplayPlayerConfig pc;
        pc.dataDir = dataDir;
        std::string error;
        std::unique_ptr<ReplayPlayer> p = ReplayPlayer::Start(r, pc, error);
        EXPECT_TRUE(p) << error;
        if (p) p->PlayToEnd();
        return p;
    }

    // The replay reaches every recorded boundary with its hash, and the end with the recorded
    // hash and result.
    static void ExpectReplays(const Replay& r) {
        std::unique_ptr<ReplayPlayer> p = Play(r);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->matched()) << p->difference();
        EXPECT_EQ(p->checkpointsCompared(), static_cast<int>(r.checkpoints.size()));
        EXPECT_EQ(p->result(), r.result);
        ASSERT_TRUE(p->finalHash());
        EXPECT_EQ(*p->finalHash(), r.finalHash);
    }

    // The rest of the match as the greedy bot plays it: each reward taken, each arranging phase
    // played, until the match is over.
    static void PlayOut(Session& s) {
        GreedyBot bot(s);
        std::string why;
        ASSERT_TRUE(bot.PlayMatch(1200.0, why)) << why;
        ASSERT_TRUE(s.Read().gameOver);
    }

    static std::vector<Json> Lines(const std::string& out) {
        std::vector<Json> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(Json::parse(line));
        return lines;
    }
};

TEST_F(ReplayTest, AScriptedMatchWithMergesAndTheTrayGivesTheRecordedHashAtEveryWaveBoundary) {
    std::vector<Json> lines;
    {
        Session s(Recording());
        int status = 1;
        lines = Lines(Run(s, kWaveMatch, &status));
        ASSERT_EQ(status, 0) << lines.back();
        PlayOut(s);
        for (const Json& j : Lines(Run(s, R"({"do":"snapshot","fields":["result","stateHash"]})")))
            lines.push_back(j);
    }
    ASSERT_EQ(recorded.size(), 1u);
    const Replay& r = recorded[0];
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.result, "win");
    EXPECT_EQ(r.origin, "script");
    // The merge, the shop and the tray all reached the game as pointer input.
    EXPECT_GE(r.inputs.size(), 40u);
    // The hashes recorded are the snapshot's own: at the fight's start and at the end.
    const Json& fight = lines[lines.size() - 2];
    ASSERT_EQ(fight["phase"], "Combat");
    bool seen = false;
    for (const ReplayCheckpoint& c : r.checkpoints)
        if (c.phase == GameState::Combat && !seen) {
            EXPECT_EQ(HashText(c.hash), fight["stateHash"]);
            seen = true;
        }
    EXPECT_TRUE(seen);
    EXPECT_EQ(HashText(r.finalHash), lines.back()["stateHash"]);
    // A wave level: its waves and subwaves are boundaries too.
    EXPECT_GE(r.checkpoints.size(), 4u);
    EXPECT_GT(r.checkpoints.back().wave + r.checkpoints.back().subwave, 0);
    ExpectReplays(r);

    // And the file keeps all of it.
    const std::string path = temp->directory() + "/match.fmr";
    std::string error;
    ASSERT_TRUE(WriteReplayFile(path, r, error)) << error;
    ReplayRead back = ReadReplayFile(path);
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(back.replay->checkpoints, r.checkpoints);
    EXPECT_EQ(back.replay->inputs, r.inputs);
    EXPECT_EQ(back.replay->save, r.save);
    EXPECT_EQ(back.replay->clock, r.clock);
    EXPECT_EQ(back.replay->input, r.input);
    EXPECT_LT(fs::file_size(path), 20u * 1024u);
}

TEST_F(ReplayTest, ABotMatchReplaysAndAMovedInputIsCaught) {
    const std::string path = temp->directory() + "/bot.fmr";
    BotMatchConfig c;
    c.dataDir = FORTMERGE_DATA_DIR;
    c.level = 2;
    c.seed = 5;
    c.recordPath = path;
    const BotMatchResult result = PlayGreedyMatch(c);
    ASSERT_TRUE(result.result == "win" || result.result == "fail") << result.error;
    ReplayRead read = ReadReplayFile(path);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.replay->origin, "bot");
    EXPECT_EQ(read.replay->result, result.result);
    EXPECT_EQ(read.replay->steps, result.frames);
    ExpectReplays(*read.replay);

    // The first press lands elsewhere: the replay tells where it left the recording.
    Replay moved = *read.replay;
    for (engine::RecordedInput& in : moved.inputs)
        if (!in.screen && in.event.kind == engine::InputEvent::Kind::MouseDown) {
            in.event.v += glm::vec2(0.0f, 300.0f);
            break;
        }
    std::unique_ptr<ReplayPlayer> p = Play(moved);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->matched());
    EXPECT_NE(p->difference().find("step"), std::string::npos) << p->difference();
}

// The new player's guided first level: the replay builds the mission too, or the forced shop
// rolls and the refused drags would not be the recorded ones.
TEST_F(ReplayTest, AGuidedFirstLevelReplaysGuided) {
    const std::string path = temp->directory() + "/guided.fmr";
    BotMatchConfig c;
    c.dataDir = FORTMERGE_DATA_DIR;
    c.level = 0;
    c.seed = 3;
    c.guided = true;
    c.recordPath = path;
    const BotMatchResult result = PlayGreedyMatch(c);
    ASSERT_EQ(result.result, "win") << result.error;
    ReplayRead read = ReadReplayFile(path);
    ASSERT_TRUE(read) << read.error;
    EXPECT_TRUE(read.replay->guided);
    ExpectReplays(*read.replay);
    Replay unguided = *read.replay;
    unguided.guided = false;
    std::unique_ptr<ReplayPlayer> p = Play(unguided);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->matched());
}

TEST_F(ReplayTest, TheSecondMatchOfARunLongInItsLifeReplaysInAFreshOne) {
    {
        Session s(Recording());
        Run(s, R"(
{"do":"boot"}
{"do":"wait_until","phase":"CardsArrange","max_seconds":5}
{"do":"wait","seconds":0.7}
{"do":"drag","from":"option:0","to":"cell:player:0"}
{"do":"tap","target":"ui:FightButton"}
)");
        PlayOut(s);
        s.Step(60);
        // To the home screen, a long while there (the run's clock goes far), then play again.
        const MatchInfo first = s.Read();
        ASSERT_TRUE(first.gameOver);
        std::string why;
        const char* next = first.winPanel ? "ui:Win Panel Button" : "ui:Fail Panel Button";
        ASSERT_TRUE(s.Tap(*ParseTarget(next, why), &why)) << why;
        s.Step(60);
        ASSERT_EQ(s.runtime().scenes.activeBuildIndex(), kHomeSceneIndex);
        s.Step(60 * 60 * 4);
        // The level reached is shown first.
        if (bool hidden = false; FindNamed("Level Up Continue", hidden)) {
            ASSERT_TRUE(s.Tap(*ParseTarget("ui:Level Up Continue", why), &why)) << why;
            s.Step(60);
        }
        ASSERT_TRUE(s.Tap(*ParseTarget("ui:Play", why), &why)) << why;
        s.Step(60);
        ASSERT_TRUE(GameManager::Instance());
        PlayOut(s);
    }
    ASSERT_EQ(recorded.size(), 2u);
    const Replay& second = recorded[1];
    EXPECT_EQ(second.homeVisits, 1);
    EXPECT_GT(second.clock.time, 240.0) << "the match began late in its run";
    EXPECT_NE(second.result, "unfinished");
    ExpectReplays(second);
}

}  // namespace
}  // namespace game::runner

namespace game::runner {
namespace {

// A small recording made by hand: the format's checks need no match.
Replay Sample() {
    Replay r;
    r.gameVersion = "0.1.0";
    r.dataVersion = "0123456789abcdef";
    r.level = 3;
    r.seed = 99;
    r.recordedAt = 1700000000;
    r.origin = "window";
    r.result = "win";
    r.steps = 5000;
    r.seconds = 83.25;
    r.finalHash = 0xfeedfacecafebeefull;
    r.windowScenes = true;
    r.startSpeed = 2.0;
    r.homeVisits = 2;
    r.guided = true;
    r.random = {1, 2, 3, 4};
    r.clock.time = 1234.5;
    r.clock.frame = 74070;
    r.input.screenWidth = 540;
    r.input.screenHeight = 960;
    r.input.keys = {engine::Key::LeftShift};
    r.save = {{"Coins", engine::KeyValueStore::Entry::Type::Int, 40, 0.0, {}},
              {"SavedMatch", engine::KeyValueStore::Entry::Type::Text, 0, 0.0, "{\"level\":3}"}};
    r.persistentObjects = {"AudioManager", "Init"};
    r.checkpoints = {{1, GameState::CardsArrange, 0, 0, 11}, {700, GameState::Combat, 0, 1, 22}};
    engine::RecordedInput down;
    down.step = 40;
    down.event.kind = engine::InputEvent::Kind::MouseDown;
    down.event.v = {100.0f, 200.0f};
    r.inputs = {down};
    return r;
}

TEST(ReplayFormat, WhatIsWrittenReadsBackTheSame) {
    const Replay r = Sample();
    ReplayRead back = DecodeReplay(EncodeReplay(r));
    ASSERT_TRUE(back) << back.error;
    const Replay& b = *back.replay;
    EXPECT_EQ(b.gameVersion, r.gameVersion);
    EXPECT_EQ(b.dataVersion, r.dataVersion);
    EXPECT_EQ(b.level, r.level);
    EXPECT_EQ(b.recordedAt, r.recordedAt);
    EXPECT_EQ(b.result, r.result);
    EXPECT_EQ(b.steps, r.steps);
    EXPECT_EQ(b.seconds, r.seconds);
    EXPECT_EQ(b.finalHash, r.finalHash);
    EXPECT_EQ(b.startSpeed, r.startSpeed);
    EXPECT_EQ(b.homeVisits, 2);
    EXPECT_TRUE(b.windowScenes);
    EXPECT_TRUE(b.guided);
    EXPECT_EQ(b.random, r.random);
    EXPECT_EQ(b.clock, r.clock);
    EXPECT_EQ(b.input, r.input);
    EXPECT_EQ(b.save, r.save);
    EXPECT_EQ(b.persistentObjects, r.persistentObjects);
    EXPECT_EQ(b.checkpoints, r.checkpoints);
    EXPECT_EQ(b.inputs, r.inputs);
}

TEST(ReplayFormat, ACutDamagedForeignOrNewerFileIsRefusedWithItsReason) {
    const std::string bytes = EncodeReplay(Sample());
    // Cut anywhere: refused, never read as a shorter match.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        ReplayRead r = DecodeReplay(bytes.substr(0, cut));
        ASSERT_FALSE(r) << cut;
        const char* says = cut < kReplayMagic.size() ? "not a replay file" : "cut short";
        EXPECT_EQ(r.error.rfind(says, 0), 0u) << cut << ": " << r.error;
    }
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    std::string flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x20;
    std::string newer = bytes;
    newer[8] = 2;  // the format version, low byte
    std::string zero = bytes;
    zero[8] = 0;
    const Case cases[] = {
        {"a flipped byte", flipped, "damaged: its checksum does not match"},
        {"a newer format", newer, "made by a newer version of the game (replay format 2"},
        {"format 0", zero, "damaged: replay format 0"},
        {"more after its end", bytes + "x", "damaged: 1 bytes after its end"},
        {"a save file", "SQLite format 3" + std::string(100, '\0'), "not a replay file"},
        {"nothing", "", "not a replay file"},
    };
    for (const Case& c : cases) {
        ReplayRead r = DecodeReplay(c.bytes);
        EXPECT_FALSE(r) << c.what;
        EXPECT_EQ(r.error.rfind(c.says, 0), 0u) << c.what << ": " << r.error;
    }
}

TEST(ReplayFormat, AFileThatCannotBeReadSaysWhy) {
    EXPECT_EQ(ReadReplayFile("/nonexistent/x.fmr").error.rfind("cannot read it", 0), 0u);
    EXPECT_EQ(ReadReplayFile("/").error, "it is a directory");
}

TEST_F(ReplayTest, AReplayRecordedOnOtherDataIsRefusedBeforeItPlays) {
    // The game's data with one file changed by a byte that changes nothing it reads.
    const fs::path copy = fs::path(temp->directory()) / "data";
    fs::copy(FORTMERGE_DATA_DIR, copy, fs::copy_options::recursive);
    {
        std::ofstream touch(copy / "game" / "meta.json", std::ios::app);
        touch << ' ';
    }
    Replay r = Sample();
    r.dataVersion = DataVersion(engine::DataDir(FORTMERGE_DATA_DIR));
    ReplayPlayerConfig pc;
    pc.dataDir = copy.string();
    std::string error;
    EXPECT_FALSE(ReplayPlayer::Start(r, pc, error));
    EXPECT_EQ(error.rfind("recorded on other data (its data " + r.dataVersion, 0), 0u) << error;
}

}  // namespace
}  // namespace game::runner

namespace game::runner {
namespace {

// As a window plays: its scenes (the save notice among the run-long objects), its screen size,
// a resize and the window going to the background in the middle of the match.
TEST_F(ReplayTest, AMatchPlayedAsInAWindowReplaysHeadless) {
    SessionConfig c = Config(9);
    c.registerScenes = [](engine::Runtime& rt, const LaunchContext& ctx) {
        LaunchContext window = ctx;
        window.headless = false;
        return game::RegisterScenes(rt, window);
    };
    std::unique_ptr<ReplayRecorder> recorder;
    c.beforeBoot = [this, &recorder] {
        ReplayRecorderConfig rc;
        rc.dataDir = FORTMERGE_DATA_DIR;
        rc.origin = "window";
        rc.windowScenes = true;
        rc.onRecorded = [this](Replay r) { recorded.push_back(std::move(r)); };
        recorder = std::make_unique<ReplayRecorder>(engine::Runtime::Get(), std::move(rc));
        engine::InputSystem::Current()->SetScreenSize(540, 960);
    };
    {
        Session s(std::move(c));
        int status = 1;
        const std::string out = Run(s, R"(
{"do":"boot"}
{"do":"wait_until","phase":"CardsArrange","max_seconds":5}
{"do":"wait","seconds":0.7}
{"do":"drag","from":"option:0","to":"cell:player:0"}
{"do":"focus","on":false}
{"do":"wait","seconds":2}
{"do":"focus","on":true}
{"do":"tap","target":"ui:ResumeButton"}
{"do":"drag","from":"option:1","to":"cell:player:1"}
{"do":"tap","target":"ui:FightButton"}
{"do":"tap","target":"ui:SpeedButton"}
{"do":"wait","seconds":5}
)",
                                    &status);
        ASSERT_EQ(status, 0) << out;
        s.input()->SetScreenSize(600, 1000);
        s.Play(60 * 10);
        recorder->Stop();
    }
    ASSERT_EQ(recorded.size(), 1u);
    const Replay& r = recorded[0];
    EXPECT_EQ(r.result, "unfinished");
    EXPECT_TRUE(r.windowScenes);
    EXPECT_EQ(r.input.screenWidth, 540);
    bool resized = false, unfocused = false;
    for (const engine::RecordedInput& in : r.inputs) {
        resized = resized || (in.screen && in.size == glm::ivec2(600, 1000));
        unfocused = unfocused || (!in.screen && in.event.kind == engine::InputEvent::Kind::Focus);
    }
    EXPECT_TRUE(resized);
    EXPECT_TRUE(unfocused);
    ExpectReplays(r);
}

// A match left on the save goes on from the home screen's Continue: both parts replay, the
// first as far as it went.
TEST_F(ReplayTest, AContinuedMatchReplaysFromTheSavedMatch) {
    const std::string path = temp->directory() + "/run.fmr";
    {
        SessionConfig c = Recording(3);
        c.recordPath = path;
        Session s(std::move(c));
        int status = 1;
        const std::string out = Run(s, R"(
{"do":"boot"}
{"do":"wait_until","phase":"CardsArrange","max_seconds":5}
{"do":"wait","seconds":0.7}
{"do":"drag","from":"option:0","to":"cell:player:0"}
{"do":"wait","seconds":0.7}
{"do":"boot"}
{"do":"wait","seconds":1.0}
{"do":"tap","target":"ui:Continue"}
{"do":"wait_until","phase":"CardsArrange","max_seconds":5}
{"do":"wait","seconds":0.7}
{"do":"tap","target":"ui:FightButton"}
{"do":"tap","target":"ui:FightConfirmButton"}
)",
                                    &status);
        ASSERT_EQ(status, 0) << out;
        PlayOut(s);
    }
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].result, "unfinished");
    EXPECT_FALSE(recorded[0].continued);
    EXPECT_TRUE(recorded[1].continued);
    EXPECT_EQ(recorded[1].homeVisits, 1);
    EXPECT_NE(recorded[1].result, "unfinished");
    // The second match of the run went beside the first, numbered.
    ASSERT_TRUE(fs::exists(path));
    ReplayRead second = ReadReplayFile(temp->directory() + "/run-2.fmr");
    ASSERT_TRUE(second) << second.error;
    EXPECT_EQ(second.replay->checkpoints, recorded[1].checkpoints);
    ExpectReplays(recorded[0]);
    ExpectReplays(recorded[1]);
}

// Powerups raised in the match before it was left, permanent upgrades and coins on the save: the
// continued match (merges, the tray) replays from them, and only from them.
TEST_F(ReplayTest, AMatchWithPowerupsMergesAndTheTrayReplaysFromWhatItStartedWith) {
    constexpr int kAttackIncrease = 3, kCritChance = 6, kMultiAttack = 8, kBonusProjectile = 9;
    std::vector<double> before;
    {
        Session s(Recording());
        int status = 1;
        std::string out = Run(s, R"(
{"do":"save_set","key":"currentLevelSelected","int":1}
{"do":"save_set","key":"LevelUnlocked","int":1}
{"do":"save_set","key":"DamageUpgrade_0","float":6}
{"do":"save_set","key":"HealthUpgrade_1","float":40}
{"do":"save_set","key":"Coins","int":900}
{"do":"boot"}
{"do":"wait_until","phase":"CardsArrange","max_seconds":5}
{"do":"wait","seconds":0.7}
)",
                              &status);
        ASSERT_EQ(status, 0) << out;
        // The match as left, with its powerups raised.
        Json saved = Json::parse(s.store()->GetString("SavedMatch"));
        Json& params = saved["parameters"];
        ASSERT_GT(params.size(), static_cast<size_t>(kBonusProjectile)) << saved.dump();
        for (const Json& v : params)
            before.push_back(v.get<double>());
        params[kAttackIncrease] = params[kAttackIncrease].get<double>() * 3.0;
        params[kCritChance] = 60.0;
        params[kMultiAttack] = 50.0;
        params[kBonusProjectile] = 3.0;
        ASSERT_TRUE(s.store()->SetString("SavedMatch", saved.dump()));
        out = Run(s, R"(
{"do":"boot"}
{"do":"wait","seconds":1.0}
{"do":"tap","target":"ui:Continue"}
{"do":"wait_until","phase":"CardsArrange","max_seconds":5}
{"do":"wait","seconds":0.7}
)" + kMergesAndTheTray,
                  &status);
        ASSERT_EQ(status, 0) << out;
        PlayOut(s);
    }
    ASSERT_EQ(recorded.size(), 2u);
    const Replay& r = recorded[1];
    ASSERT_TRUE(r.continued);
    EXPECT_NE(r.result, "unfinished");
    // It started from the raised powerups.
    bool raised = false;
    for (const engine::KeyValueStore::Entry& e : r.save)
        if (e.key == "SavedMatch")
            raised = Json::parse(e.text)["parameters"][kBonusProjectile] == 3.0;
    EXPECT_TRUE(raised);
    ExpectReplays(r);

    // The same inputs on the save as it was before the powerups, and without the upgrades: the
    // replay tells they were not the match recorded.
    auto without = [&r](auto change) {
        Replay other = r;
        for (engine::KeyValueStore::Entry& e : other.save)
            change(e);
        std::unique_ptr<ReplayPlayer> p = Play(other);
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->matched());
    };
    without([&before](engine::KeyValueStore::Entry& e) {
        if (e.key != "SavedMatch") return;
        Json saved = Json::parse(e.text);
        saved["parameters"] = before;
        e.text = saved.dump();
    });
    without([](engine::KeyValueStore::Entry& e) {
        if (e.key == "DamageUpgrade_0" || e.key == "HealthUpgrade_1") e.real = 0.0;
    });
}

// The end panels' "Watch replay" and the home screen's list reach the hooks with the match's
// own file; without hooks the button says there is nothing to watch.
TEST_F(ReplayTest, WatchReplayAsksForTheMatchJustPlayedAndTheHomeListOffersIt) {
    const std::string path = temp->directory() + "/last.fmr";
    std::vector<std::string> watched;
    Replay kept;
    auto hooks = std::make_shared<ReplayHooks>();
    std::string last;
    hooks->lastRecording = [&last] { return last; };
    hooks->watch = [&watched](const std::string& p) {
        watched.push_back(p);
        return true;
    };
    hooks->recent = [&] {
        return std::vector<RecentMatch>{
            {path, kept.level, kept.result, kept.recordedAt, kept.seconds}};
    };
    SessionConfig c = Config(4);
    c.recordPath = path;
    c.replays = hooks;
    c.onRecorded = [&](const Replay& r, const std::string& p, const std::string&) {
        kept = r;
        last = p;
    };
    // Level 1 with an empty grid: the hero alone falls in the first wave.
    constexpr const char* kLoss = R"(
{"do":"save_set","key":"currentLevelSelected","int":1}
{"do":"save_set","key":"LevelUnlocked","int":1}
{"do":"boot"}
{"do":"wait_until","phase":"CardsArrange","max_seconds":5}
{"do":"tap","target":"ui:FightButton"}
{"do":"tap","target":"ui:FightConfirmButton"}
{"do":"wait_until","phase":"over","max_seconds":300}
{"do":"wait","seconds":1}
{"do":"expect","path":"buttons.Fail Panel Watch Replay.visible","equals":true}
{"do":"tap","target":"ui:Fail Panel Watch Replay"}
)";
    {
        Session s(c);
        int status = 1;
        const std::string out = Run(s, kLoss, &status);
        ASSERT_EQ(status, 0) << out;
        ASSERT_EQ(watched, std::vector<std::string>{path});
        EXPECT_EQ(kept.result, "fail");
        // At home the list shows it and a row watches it.
        Run(s, R"(
{"do":"tap","target":"ui:Fail Panel Button"}
{"do":"wait","seconds":1.5}
{"do":"tap","target":"ui:Recent Matches Button"}
{"do":"wait","seconds":0.5}
)");
        const Json snap = s.Snapshot();
        EXPECT_EQ(*Lookup(snap, "texts.Recent Match 0 Level.text"), "Level 2");
        EXPECT_EQ(*Lookup(snap, "texts.Recent Match 0 Result.text"), "Defeat");
        EXPECT_EQ(*Lookup(snap, "texts.Recent Match 0 Length.text"),
                  RecentMatchesPanel::LengthText(kept.seconds));
        EXPECT_EQ(*Lookup(snap, "texts.Recent Matches Empty.visible"), false);
        std::string why;
        ASSERT_TRUE(s.Tap(*ParseTarget("ui:Recent Match 0", why), &why)) << why;
        EXPECT_EQ(watched.size(), 2u);
    }
    // A run that keeps no replays (on a save of its own: a first run).
    std::string error;
    std::unique_ptr<TempStore> other = TempStore::Create(error);
    ASSERT_TRUE(other) << error;
    SessionConfig bare = Config(4);
    bare.savePath = other->path();
    Session s(bare);
    int status = 1;
    const std::string out = Run(s, kLoss, &status);
    ASSERT_EQ(status, 0) << out;
    const Json snap = s.Snapshot();
    EXPECT_EQ(*Lookup(snap, "texts.Fail Panel Watch Replay Label.text"), kNoReplayText);
    EXPECT_EQ(*Lookup(snap, "buttons.Fail Panel Watch Replay.interactable"), false);
}

}  // namespace
}  // namespace game::runner
