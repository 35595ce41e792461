/*
 * Runs the game headless from a script and answers each command with one line of JSON. RunScript
 * reads the lines, RunLine parses them and puts the line number on errors, and Execute turns a
 * command into injected input, save edits, checks or snapshots, stepping the runtime so the game
 * reacts. A runtime exists from construction on, but the game's scenes enter it only through Boot,
 * which replaces the whole runtime each time it gets past the store check. The log buffer, the
 * shop observer and the values remembered for expect belong to the session, not to a runtime. Save
 * commands go to the game's own store once booted and to the session's store before that.
 */
#include "game/runner/session.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/save/key_value_store.h"
#include "engine/setup/standard_systems.h"
#include "engine/ui/canvas.h"
#include "game/core/save_store.h"
#include "game/match/game_manager.h"
#include "game/match/init.h"
#include "game/runner/card_setup.h"
#include "game/runner/match_reader.h"
#include "game/runner/replay_recorder.h"

namespace game::runner {

namespace {

Json Ok() {
    return {{"ok", true}};
}

// The fields are body, failed and quit in that order: an error marks the answer failed but does
// not end the script.
Session::Answer Fail(std::string message) {
    return {{{"error", std::move(message)}}, true, false};
}

// Dumping as JSON escapes quotes and line breaks, so text taken from a script keeps an error
// message on one line.
std::string Quote(std::string_view s) {
    return Dump(Json(std::string(s)));
}

// Valid indices for a message: 3 gives "0-2". Zero needs its own word, because the formula would
// give "0--1".
std::string Range(int count) {
    return count == 0 ? std::string("none") : "0-" + std::to_string(count - 1);
}

}  // namespace

// Puts the number before the extension: "out/match.json" with 2 becomes "out/match-2.json". A dot
// in a directory name ("runs.d/match") or directly after the last slash ("out/.match") is not
// taken for an extension, so there the number goes at the end.
std::string NumberedPath(const std::string& path, int n) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string suffix = "-" + std::to_string(n);
    return hasExt ? path.substr(0, dot) + suffix + path.substr(dot) : path + suffix;
}

// A save store that cannot be opened does not throw here. The reason stays in error_, and Boot and
// RunLine then refuse to work with it. The log sink is added before the store is opened and the
// runtime is built, so lines logged by either are captured.
Session::Session(SessionConfig config) : config_(std::move(config)) {
    if (!config_.installSystems) config_.installSystems = engine::InstallHeadlessSystems;
    if (!config_.registerScenes)
        config_.registerScenes = [](engine::Runtime& rt, const LaunchContext& ctx) {
            return game::RegisterScenes(rt, ctx);
        };
    sinkId_ = engine::Log::AddSink([this](const engine::LogLine& line) {
        // The oldest lines are the ones kept; once the buffer is full, later ones are only
        // counted, and Snapshot reports that count.
        if (log_.size() < kMaxLogLines)
            log_.push_back(std::string(engine::ToString(line.level)) + ": " + line.text);
        else
            ++droppedLog_;
        // Updated even when the buffer is full, since Boot uses it to explain a failed
        // registration.
        if (line.level == engine::LogLevel::Error) lastError_ = line.text;
    });
    auto opened = engine::KeyValueStore::Open(config_.savePath);
    if (!opened) {
        error_ = opened.error;
    } else {
        ownStore_ = std::move(opened.store);
    }
    NewRuntime();
}

// The runtime goes first, while the sink can still record what its scenes log on the way out. The
// sink captures this session, so it must be removed before the members it writes to are destroyed.
Session::~Session() {
    TearDownRuntime();
    if (ownStore_) ownStore_->Flush();
    engine::Log::RemoveSink(sinkId_);
}

// Subscribing here, before a scene is loaded, means the boot scene is seen too.
void Session::NewRuntime() {
    runtime_ = std::make_unique<engine::Runtime>();
    config_.installSystems(*runtime_);
    runtime_->scenes.sceneLoaded.Subscribe([this](engine::Scene& scene) {
        // The level of a match is the one selected when its scene opened (a win selects the
        // next one while the match is still on screen).
        GameManager* gm = GameManager::Instance();
        // The manager counts only if it lives in the scene just loaded; with none there, the
        // remembered level is dropped and level() falls back to the current selection.
        if (gm && gm->gameObject().scene() == &scene)
            matchLevel_ = Init::CurrentLevelSelected();
        else
            matchLevel_.reset();
    });
}

// Does nothing without a runtime. Otherwise the order matters: the recorder reads the scene, the
// write error is read from the game's store, and only then is the runtime that holds both
// destroyed.
void Session::TearDownRuntime() {
    if (!runtime_) return;
    // A match still on is kept as it stands, while its scene is still there to be read.
    if (recorder_) recorder_->Stop();
    // The recorder was built on this runtime, so it must not outlive it.
    recorder_.reset();
    // The store's error would vanish with the store, so it is copied out first. The first error
    // found is kept across later boots, which lets RunScript still report it at the end.
    if (engine::KeyValueStore* s = SaveStore(); booted_ && s && gameWriteError_.empty())
        gameWriteError_ = s->WriteError();
    runtime_.reset();
    // The game's store closed with the runtime's scenes.
    BindSaveStore(nullptr);
    booted_ = false;
    matchLevel_.reset();
}

// Starts the game afresh, ending any run in progress. On failure `error`, when given, gets the
// reason and booted_ stays false, so store() keeps using the session's store and level() is empty.
bool Session::Boot(std::string* error) {
    if (!error_.empty()) {
        if (error) *error = error_;
        return false;
    }
    TearDownRuntime();
    // Seeding comes before the systems, scenes and first step, so draws from this generator start
    // at the same point in every boot with the same seed.
    engine::Random::Seed(config_.seed);
    NewRuntime();
    LaunchContext ctx;
    ctx.dataDir = config_.dataDir;
    ctx.savePath = config_.savePath;
    ctx.seed = config_.seed;
    ctx.headless = true;
    ctx.mute = true;
    ctx.replays = config_.replays;
    ctx.guided = config_.guided;
    // An error left from an earlier run must not be given as the reason this registration failed.
    lastError_.clear();
    // Without a file path or a callback nobody would receive a replay, so no recorder is made.
    if (!config_.recordPath.empty() || config_.onRecorded) {
        ReplayRecorderConfig rc;
        rc.gameVersion = config_.gameVersion;
        rc.dataDir = config_.dataDir;
        rc.origin = config_.recordOrigin;
        rc.seed = config_.seed;
        rc.guided = config_.guided;
        // The first match takes the path as given and the second gets "-2". Boot does not reset
        // the count, so matches from a later boot do not overwrite earlier files. A failed write
        // still uses up its number; the callback then gets an empty path together with the error.
        rc.onRecorded = [this](Replay replay) {
            std::string path, error;
            if (!config_.recordPath.empty()) {
                ++recordedMatches_;
                path = recordedMatches_ == 1 ? config_.recordPath
                                             : NumberedPath(config_.recordPath, recordedMatches_);
                if (!WriteReplayFile(path, replay, error)) {
                    engine::Log::Error("[Replay] " + error);
                    path.clear();
                }
            }
            if (config_.onRecorded) config_.onRecorded(replay, path, error);
        };
        recorder_ = std::make_unique<ReplayRecorder>(*runtime_, std::move(rc));
    }
    const bool registered = config_.registerScenes(*runtime_, ctx);
    // Registration that reports success but adds no scene also fails here, before LoadScene is
    // asked for a scene that is not there.
    if (!registered || runtime_->scenes.sceneCountInBuildSettings() == 0) {
        if (error)
            *error = "boot: " + (lastError_.empty() ? "the game registered no scenes" : lastError_);
        return false;
    }
    // The hook runs with the scenes registered but before the first one is loaded.
    if (config_.beforeBoot) config_.beforeBoot();
    runtime_->scenes.LoadScene(kBootSceneIndex);
    // Drops what was observed in the previous run before the first step observes the new one.
    shop_.Clear();
    Step();
    booted_ = true;
    return true;
}

// Observing after each step, not once at the end, lets shop_ see states that last a single step.
// Advance the runtime through here or Play, or the observer misses steps.
void Session::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        runtime_->Step();
        shop_.Observe();
    }
}

// Unlike Step, this goes through the real-time path: each frame hands over one fixed step of
// elapsed time, and clock_ carries its state from one call to the next.
void Session::Play(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine::StepForRealTime(*runtime_, clock_, engine::Time::kFixedStep);
        shop_.Observe();
    }
}

engine::InputSystem* Session::input() const {
    return runtime_ ? runtime_->GetSystem<engine::InputSystem>() : nullptr;
}

// Returns null when neither store is available, so callers must check. After a boot the running
// game's store is preferred, so script edits reach the store the game itself uses.
engine::KeyValueStore* Session::store() const {
    if (booted_)
        if (engine::KeyValueStore* s = SaveStore()) return s;
    return ownStore_.get();
}

// Looks first at the error saved from a run already torn down, then at the live game store, then
// at the session's own. An empty string means none of them reported one.
std::string Session::SaveWriteError() const {
    if (!gameWriteError_.empty()) return gameWriteError_;
    if (engine::KeyValueStore* s = SaveStore(); booted_ && s && !s->WriteError().empty())
        return s->WriteError();
    if (ownStore_) return ownStore_->WriteError();
    return {};
}

// Empty before a boot. The remembered level applies only while a match manager exists; otherwise
// the current selection is the answer.
std::optional<int> Session::level() const {
    if (!booted_) return std::nullopt;
    GameManager* gm = GameManager::Instance();
    if (matchLevel_ && gm) return matchLevel_;
    return Init::CurrentLevelSelected();
}

// Adds the range check to ResolvePoint. Tap and Drag go through here, so the points they inject
// are finite and within kMaxPointerPixels on both axes.
std::optional<glm::vec2> Session::Resolve(const Target& t, std::string& error) const {
    std::optional<glm::vec2> p = ResolvePoint(t, error);
    if (!p) return p;
    // The pointer's path and every world point derived from it stay finite only if the point
    // is: a far point would give the dragged card a position physics cannot step.
    auto fail = [&](std::string why) -> std::optional<glm::vec2> {
        error = "target " + Quote(t.text) + ": " + why;
        return std::nullopt;
    };
    // Must be tested separately: NaN compares false with everything, so the distance test below
    // would let it through.
    if (!std::isfinite(p->x) || !std::isfinite(p->y))
        return fail("is not a finite point on screen");
    if (std::fabs(p->x) > kMaxPointerPixels || std::fabs(p->y) > kMaxPointerPixels)
        return fail("lies more than " + std::to_string(static_cast<long long>(kMaxPointerPixels)) +
                    " pixels off the screen");
    return p;
}

// Finds the point from the game's state at the time of the call, so a target can resolve
// differently before and after a step. Failures name the target as the script wrote it.
std::optional<glm::vec2> Session::ResolvePoint(const Target& t, std::string& error) const {
    auto fail = [&](std::string why) -> std::optional<glm::vec2> {
        error = "target " + Quote(t.text) + ": " + why;
        return std::nullopt;
    };
    auto onScreen = [&](const glm::vec3& world) -> std::optional<glm::vec2> {
        if (auto p = WorldToScreen(world)) return p;
        return fail("no camera shows the world");
    };
    // Tap and Drag rely on this check, because the pointer methods use input() without testing it.
    if (!runtime_ || !input()) return fail("the runtime has no input system");
    switch (t.kind) {
        case Target::Kind::Cell: {
            const MatchInfo m = ReadMatch();
            const GridInfo& g = Grid(m, t.team);
            const std::string side = t.team == CharacterTeam::Player ? "player" : "enemy";
            if (!g.present) return fail("there is no " + side + " grid in this scene");
            // An empty grid fails here even for index 0, and the message then says "none".
            if (t.index >= static_cast<int>(g.cells.size()))
                return fail("the " + side + " grid has cells " +
                            Range(static_cast<int>(g.cells.size())));
            return onScreen(g.cells[static_cast<size_t>(t.index)].world);
        }
        case Target::Kind::Option: {
            const MatchInfo m = ReadMatch();
            if (m.shop.empty()) return fail("there are no shop option slots in this scene");
            if (t.index >= static_cast<int>(m.shop.size()))
                return fail("the shop has slots " + Range(static_cast<int>(m.shop.size())));
            return onScreen(m.shop[static_cast<size_t>(t.index)].world);
        }
        case Target::Kind::Tray: {
            const MatchInfo m = ReadMatch();
            if (!m.buildPoints) return fail("there is no card tray in this scene");
            if (t.index >= static_cast<int>(m.tray.size()))
                return fail("the tray has buttons " + Range(static_cast<int>(m.tray.size())));
            const TrayInfo& b = m.tray[static_cast<size_t>(t.index)];
            if (!b.visible) return fail("the tray button is hidden");
            // Already a screen position, so no camera is involved as it is for cells and shop
            // slots.
            return b.screen;
        }
        case Target::Kind::Ui: {
            // Set by the search so that a hidden object and a misspelled name give different
            // messages.
            bool hidden = false;
            engine::GameObject* go = FindNamed(t.name, hidden);
            if (!go) return fail(hidden ? "the object is hidden" : "no object has that name");
            if (auto p = ScreenPointOf(*go)) return p;
            return fail("no camera shows the object");
        }
        case Target::Kind::World:
            // World targets lie in the plane z = 0.
            return onScreen({t.point, 0.0f});
        case Target::Kind::Screen: {
            // Maps the reference layout to the actual screen: with a scale of 0.5 and an offset of
            // (0, 0), "screen:540,960" becomes (270, 480).
            const float scale = engine::ReferenceScale();
            return engine::ReferenceOffset() + t.point * scale;
        }
    }
    return fail("unknown target");
}

// Only queues input; the game reacts in a later step, which the caller has to run.
void Session::PointerDown(glm::vec2 p) {
    input()->InjectPointerDown(p);
}
void Session::PointerMove(glm::vec2 p) {
    input()->InjectPointerMove(p);
}
void Session::PointerUp(glm::vec2 p) {
    input()->InjectPointerUp(p);
}

// Takes two steps, so press and release fall in separate ones. The point is resolved once, so the
// release lands where the press did even if the target moves in between.
bool Session::Tap(const Target& target, std::string* error) {
    std::string why;
    auto p = Resolve(target, why);
    if (!p) {
        if (error) *error = why;
        return false;
    }
    PointerDown(*p);
    Step();
    PointerUp(*p);
    Step();
    return true;
}

// Both ends are resolved before the press, so a bad target leaves the pointer untouched. The path
// is fixed then too and does not follow a target that moves.
bool Session::Drag(const Target& from, const Target& to, double seconds, std::string* error,
                   bool release) {
    std::string why;
    auto a = Resolve(from, why);
    auto b = a ? Resolve(to, why) : std::nullopt;
    if (!a || !b) {
        if (error) *error = why;
        return false;
    }
    PointerDown(*a);
    Step();
    // At 60 steps a second the default 0.3 s gives 18 moves, or 20 steps with press and release.
    // The minimum of one keeps a zero-length drag from dividing by zero and still takes the
    // pointer to the end.
    const int moves = std::max(1, static_cast<int>(std::llround(seconds * 60.0)));
    for (int i = 1; i <= moves; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(moves);
        PointerMove(*a + (*b - *a) * f);
        Step();
    }
    // The pointer stays pressed at the end point, so later commands run with the card still held.
    if (!release) return true;
    PointerUp(*b);
    Step();
    return true;
}

// Hands over the collected log and empties it, so a line appears in one snapshot only. The note
// about dropped lines is added past the buffer's limit on purpose.
Json Session::Snapshot() {
    SnapshotExtras extras;
    extras.level = level();
    if (droppedLog_ > 0)
        log_.push_back("info: (" + std::to_string(droppedLog_) + " more lines not kept)");
    extras.log = std::move(log_);
    extras.shop = &shop_;
    // A moved-from vector has no guaranteed content, so it is cleared before the sink adds to it
    // again.
    log_.clear();
    droppedLog_ = 0;
    return BuildSnapshot(*runtime_, std::move(extras));
}

bool Session::Holds(WaitCondition condition, double gameTime) const {
    // A step's length is a binary fraction: allow for the sum's rounding.
    if (condition == WaitCondition::GameTime)
        return runtime_ && runtime_->time.time() + 1e-9 >= gameTime;
    // Outside a match there is no manager and every condition but game time is false; a wait
    // simply goes on until one appears or time runs out.
    const GameManager* gm = GameManager::Instance();
    if (!gm) return false;
    switch (condition) {
        case WaitCondition::GameTime:
            return false;
        case WaitCondition::Over:
            return gm->gameOver;
        case WaitCondition::Combat:
            return gm->state == GameState::Combat;
        case WaitCondition::CardsArrange:
            return gm->state == GameState::CardsArrange;
        case WaitCondition::Powerups:
            return gm->state == GameState::Powerups;
        case WaitCondition::Transitioning:
            return gm->state == GameState::Transitioning;
    }
    return false;
}

// The store is asked for a key without knowing its type, so the type is worked out by reading. A
// missing key gives null, which an `equals` of null matches.
Session::Answer Session::SaveGet(const std::string& key,
                                 const std::optional<nlohmann::json>& equals) {
    engine::KeyValueStore* s = store();
    if (!s) return Fail("no save store");
    Json body;
    body["key"] = key;
    if (!s->HasKey(key)) {
        body["value"] = nullptr;
    } else if (std::string a = s->GetString(key, "a"), b = s->GetString(key, "b"); a == b) {
        body["value"] = a;  // a number key would have given each default back
    } else {
        const int i = s->GetInt(key);
        const float f = s->GetFloat(key);
        // Whole values are shown as integers when both reads agree; 2.5 equals no integer, so it
        // goes out as a float.
        body["value"] = static_cast<float>(i) == f ? Json(i) : Number(f);
    }
    if (!equals) return {body};
    // Compares the value as the answer will print it, parsed into the same type as the expected
    // one. Numbers compare by value, so 3 matches 3.0.
    const bool ok = nlohmann::json::parse(Dump(body["value"])) == *equals;
    body["ok"] = ok;
    if (!ok) body["why"] = "expected " + equals->dump();
    return {body, !ok};
}

// Tests run in a fixed order and the first failure is the one reported. The snapshot built here
// carries no log, so an expect does not use up lines meant for the next snapshot command.
Session::Answer Session::Check(const Expectation& e) {
    SnapshotExtras extras;
    extras.level = level();
    extras.shop = &shop_;
    const Json snap = BuildSnapshot(*runtime_, std::move(extras));
    const Json* actual = Lookup(snap, e.path);
    auto result = [&](bool ok, std::string why) {
        Answer a;
        a.body["ok"] = ok;
        if (!ok) {
            a.body["path"] = e.path;
            a.body["actual"] = actual ? *actual : Json(nullptr);
            a.body["why"] = std::move(why);
            a.failed = true;
        }
        return a;
    };
    if (!actual) return result(false, "the snapshot has no such value");
    // The old value is taken out before the new one replaces it. This happens ahead of the tests,
    // so a failed expect still becomes the baseline for the next; a path that is not found leaves
    // the baseline alone.
    std::optional<Json> previous;
    if (auto it = expected_.find(e.path); it != expected_.end()) previous = it->second;
    expected_[e.path] = *actual;
    if (e.equals && nlohmann::json::parse(Dump(*actual)) != *e.equals)
        return result(false, "expected " + e.equals->dump());
    // Both bounds are inclusive: a min of 5 accepts 5.
    if (e.min || e.max) {
        if (!actual->is_number()) return result(false, "not a number");
        const double v = actual->get<double>();
        if (e.min && v < *e.min) return result(false, "below " + Json(*e.min).dump());
        if (e.max && v > *e.max) return result(false, "above " + Json(*e.max).dump());
    }
    if (e.length) {
        size_t n = 0;
        if (actual->is_array() || actual->is_object())
            n = actual->size();
        else if (actual->is_string())
            n = actual->get<std::string>().size();
        else
            return result(false, "has no length");
        if (n != static_cast<size_t>(*e.length))
            return result(
                false, "length " + std::to_string(n) + ", expected " + std::to_string(*e.length));
    }
    if (e.same) {
        if (!previous) return result(false, "no earlier expect of this path to compare with");
        if (Dump(*actual) != Dump(*previous))
            return result(false, "changed from " + Dump(*previous));
    }
    // With 10 at the previous expect and 15 now, a change of 5 passes. The tolerance absorbs
    // binary rounding, as in 10.4 - 10.1, which is not exactly 0.3.
    if (e.change) {
        if (!actual->is_number()) return result(false, "not a number");
        if (!previous || !previous->is_number())
            return result(false, "no earlier expect of this path to change from");
        const double d = actual->get<double>() - previous->get<double>();
        if (std::fabs(d - *e.change) > 1e-6)
            return result(
                false, "changed by " + Dump(Number(d)) + ", expected " + Dump(Number(*e.change)));
    }
    return result(true, {});
}

// Runs one parsed command to completion, including the steps it needs, before returning its
// answer.
Session::Answer Session::Execute(const Command& c) {
    switch (c.kind) {
        case CommandKind::Frames:
        case CommandKind::Wait:
            Step(c.frames);
            return {Ok()};
        case CommandKind::WaitUntil: {
            // The limit is counted in game steps, not wall-clock time: 60 seconds is 3600 steps.
            const long long limit = std::llround(c.maxSeconds * 60.0);
            long long steps = 0;
            // Tested before stepping, so a condition that already holds costs no steps and reports
            // 0 seconds.
            bool ok = Holds(c.condition, c.gameTime);
            while (!ok && steps < limit) {
                Step();
                ++steps;
                ok = Holds(c.condition, c.gameTime);
            }
            // Rounded to milliseconds: 100 steps are reported as 1.667.
            const double seconds = std::round(static_cast<double>(steps) / 60.0 * 1000.0) / 1000.0;
            Answer a{{{"ok", ok}, {"seconds", Number(seconds)}}};
            a.failed = !ok;
            return a;
        }
        case CommandKind::Tap: {
            std::string why;
            if (!Tap(c.target, &why)) return Fail(why);
            return {Ok()};
        }
        case CommandKind::Drag: {
            std::string why;
            if (!Drag(c.target, c.to, c.seconds, &why, c.release)) return Fail(why);
            return {Ok()};
        }
        case CommandKind::Snapshot: {
            // The full snapshot is taken even when only some fields are wanted, so the log is
            // emptied whether or not it was among them.
            Json full = Snapshot();
            if (c.fields.empty()) return {std::move(full)};
            Json picked = Json::object();
            for (const std::string& f : c.fields) {
                const Json* v = Lookup(full, f);
                if (!v) return Fail("the snapshot has no field " + Quote(f));
                // The path as written becomes the key, so "grids.player" stays one flat name
                // instead of nested objects.
                picked[f] = *v;
            }
            return {std::move(picked)};
        }
        case CommandKind::Play:
            Play(c.frames);
            return {Ok()};
        case CommandKind::Key: {
            engine::InputSystem* in = input();
            if (!in) return Fail("the runtime has no input system");
            const engine::Key k = engine::KeyFromName(c.keyName);
            // Held for one step and released for another, so press and release are seen
            // separately.
            in->InjectKey(k, true);
            Step();
            in->InjectKey(k, false);
            Step();
            return {Ok()};
        }
        case CommandKind::Put: {
            std::string why;
            if (!PutCard(c.target, c.building, c.level, why)) return Fail(why);
            // Lets the game run once with the new card before the next command looks at it.
            Step();
            return {Ok()};
        }
        case CommandKind::Focus: {
            engine::InputSystem* in = input();
            if (!in) return Fail("the runtime has no input system");
            in->InjectFocus(c.focused);
            Step();
            return {Ok()};
        }
        case CommandKind::SaveSet: {
            engine::KeyValueStore* s = store();
            if (!s) return Fail("no save store");
            bool ok = false;
            switch (c.value.type) {
                case SaveValue::Type::Int:
                    ok = s->SetInt(c.key, c.value.intValue);
                    break;
                case SaveValue::Type::Float:
                    ok = s->SetFloat(c.key, c.value.floatValue);
                    break;
                case SaveValue::Type::String:
                    ok = s->SetString(c.key, c.value.stringValue);
                    break;
            }
            if (!ok) return Fail("the save store refused " + Quote(c.key));
            return {Ok()};
        }
        case CommandKind::SaveGet:
            return SaveGet(c.key, c.equals);
        case CommandKind::SaveDelete: {
            engine::KeyValueStore* s = store();
            if (!s) return Fail("no save store");
            // The key must also be gone afterwards; a reported success alone is not enough.
            if (!s->DeleteKey(c.key) || s->HasKey(c.key))
                return Fail("the save store refused to delete " + Quote(c.key));
            return {Ok()};
        }
        case CommandKind::Boot: {
            if (c.guided) config_.guided = *c.guided;
            std::string why;
            if (!Boot(&why)) return Fail(why);
            return {Ok()};
        }
        case CommandKind::Quit: {
            // Flushes now, while the store is open; RunScript still writes this answer before it
            // stops.
            if (engine::KeyValueStore* s = store()) s->Flush();
            Answer a{Ok()};
            a.quit = true;
            return a;
        }
        case CommandKind::Expect:
            return Check(c.expect);
    }
    return Fail("unknown command");
}

// Returns nothing for blank and comment lines. Syntax errors are reported ahead of a store that
// failed to open, so a script's mistakes show up either way.
std::optional<Session::Answer> Session::RunLine(std::string_view line, int lineNumber) {
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    ParsedLine parsed = ParseCommand(line);
    if (parsed.skip) return std::nullopt;
    if (!parsed.command) return Fail(where + parsed.error);
    if (!error_.empty()) return Fail(where + error_);
    Answer a;
    try {
        a = Execute(*parsed.command);
    } catch (const std::exception& e) {
        // Building an answer reads JSON; whatever it meets, the line gets its one answer.
        return Fail(where + "could not answer: " + e.what());
    }
    // Only "error" gets the line number; a failed expect or wait_until has no such field and
    // passes through unchanged.
    if (a.body.contains("error")) a.body["error"] = where + a.body["error"].get<std::string>();
    return a;
}

// A failed command does not stop the script, but it makes the final status 1. Only quit or the end
// of input ends the loop.
int Session::RunScript(std::istream& in, std::ostream& out, std::string* readError) {
    int status = 0;
    std::string line;
    int number = 0;
    while (ReadScriptLine(in, line, readError) == LineRead::Line) {
        // Skipped lines count too, so the numbers in messages match the script file.
        ++number;
        std::optional<Answer> a = RunLine(line, number);
        if (!a) continue;
        // Flushed each time, so a program feeding commands through a pipe can read an answer
        // before sending the next line.
        out << Dump(a->body) << '\n' << std::flush;
        if (a->failed) status = 1;
        if (a->quit) break;
    }
    // Catches failures no single answer showed: a broken input stream, or a save write that went
    // wrong in this run or an earlier boot.
    if (in.bad() || !SaveWriteError().empty()) status = 1;
    return status;
}

}  // namespace game::runner
