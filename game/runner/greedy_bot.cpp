#include "game/runner/greedy_bot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <set>

#include "engine/core/runtime.h"
#include "engine/ui/selectable.h"
#include "game/core/combat_entity.h"
#include "game/economy/ui_gear_purchase.h"
#include "game/match/game_manager.h"
#include "game/match/init.h"
#include "game/match/wave_manager.h"
#include "game/runner/combat_reader.h"
#include "game/runner/match_reader.h"
#include "game/runner/reward_reader.h"
#include "game/runner/session.h"
#include "game/runner/tutorial_reader.h"

namespace game::runner {

namespace {

// Seating tweens and merge hammers finish within this; a card still growing into its cell
// would be missed by the next press.
constexpr int kSettleFrames = 30;
constexpr int kMaxActionsPerTurn = 40;
constexpr double kEnterMatchSeconds = 30.0;
constexpr double kFightStartSeconds = 5.0;
// A guided step waits at most this long for its card (a tray card for build points).
constexpr double kTutorialStepWaitSeconds = 35.0;

struct Move {
    Target from, to;
    std::string key;  // identifies the move for "tried, changed nothing"
};

Target CellTarget(int index) {
    Target t;
    t.kind = Target::Kind::Cell;
    t.team = CharacterTeam::Player;
    t.index = index;
    t.text = "cell:player:" + std::to_string(index);
    return t;
}

Target SlotTarget(Target::Kind kind, int index) {
    Target t;
    t.kind = kind;
    t.index = index;
    t.text = (kind == Target::Kind::Option ? "option:" : "tray:") + std::to_string(index);
    return t;
}

Target UiTarget(const std::string& name) {
    Target t;
    t.kind = Target::Kind::Ui;
    t.name = name;
    t.text = "ui:" + name;
    return t;
}

// What a move can change; a move that leaves it as it was is not tried again this turn.
std::string Signature(const MatchInfo& m) {
    std::string s = std::to_string(m.coins.value_or(-1)) + "/" +
                    std::to_string(m.buildPoints.value_or(-1)) + "/";
    for (const CellInfo& c : m.player.cells)
        s += c.card ? std::to_string(c.card->level) + c.card->building : (c.locked ? "#" : ".");
    s += "/";
    for (const ShopSlotInfo& o : m.shop)
        s += (o.bought ? "b" : "-") + std::string(o.hasCard ? "c" : "-");
    return s;
}

std::optional<int> FirstFreeCell(const GridInfo& g) {
    for (const CellInfo& c : g.cells)
        if (c.free()) return c.index;
    return std::nullopt;
}

// A live card of that level other than `except`, lowest index first.
std::optional<int> CardOfLevel(const GridInfo& g, int level, int except = -1) {
    for (const CellInfo& c : g.cells)
        if (c.index != except && c.card && c.card->alive && c.card->level == level) return c.index;
    return std::nullopt;
}

std::optional<Move> ChooseMove(const MatchInfo& m, const std::set<std::string>& tried) {
    auto fresh = [&](Move mv) -> std::optional<Move> {
        if (tried.count(mv.key)) return std::nullopt;
        return mv;
    };
    const GridInfo& g = m.player;
    // Merge equal levels on the grid: the later card onto the earlier one.
    for (const CellInfo& c : g.cells) {
        if (!c.card || !c.card->alive) continue;
        if (auto other = CardOfLevel(g, c.card->level, c.index); other && *other < c.index) {
            const std::string key =
                "merge:" + std::to_string(c.index) + ">" + std::to_string(*other);
            if (auto mv = fresh({CellTarget(c.index), CellTarget(*other), key})) return mv;
        }
    }
    // Buy what the coins pay for: onto a card it merges with, else onto a free cell.
    const double coins = m.coins.value_or(0);
    for (const ShopSlotInfo& o : m.shop) {
        if (!o.hasCard || o.bought || o.price > coins) continue;
        std::optional<int> cell = o.level ? CardOfLevel(g, *o.level) : std::nullopt;
        if (!cell) cell = FirstFreeCell(g);
        if (!cell) continue;
        const std::string key = "buy:" + std::to_string(o.slot) + ">" + std::to_string(*cell);
        if (auto mv = fresh({SlotTarget(Target::Kind::Option, o.slot), CellTarget(*cell), key}))
            return mv;
    }
    // Spend build points on the tray.
    const int points = m.buildPoints.value_or(0);
    for (const TrayInfo& t : m.tray) {
        if (!t.visible || !t.interactable || t.cost > points) continue;
        std::optional<int> cell = FirstFreeCell(g);
        if (!cell) break;
        const std::string key = "tray:" + std::to_string(t.index) + ">" + std::to_string(*cell);
        if (auto mv = fresh({SlotTarget(Target::Kind::Tray, t.index), CellTarget(*cell), key}))
            return mv;
    }
    return std::nullopt;
}

// The drag the guided level's running step shows, unless it was tried already this turn.
std::optional<Move> GuidedMove(const std::set<std::string>& tried) {
    const std::optional<GuidedDrag> drag = CurrentGuidedDrag();
    if (!drag) return std::nullopt;
    std::string why;
    std::optional<Target> from = ParseTarget(drag->source, why),
                          to = ParseTarget(drag->target, why);
    const std::string key = "guided:" + drag->source + ">" + drag->target;
    if (!from || !to || tried.count(key)) return std::nullopt;
    return Move{*from, *to, key};
}

// The shop's own fight button when there is a shop, else the first shown one by name.
std::optional<Target> FightButton() {
    if (UIGearPurchase* shop = UIGearPurchase::Instance())
        if (engine::Button* b = shop->fightButton.Get())
            if (b->gameObject().activeInHierarchy()) return UiTarget(b->gameObject().name);
    for (const char* name : {"FightButton", "Fight Button"}) {
        bool hidden = false;
        if (FindNamed(name, hidden)) return UiTarget(name);
    }
    return std::nullopt;
}

bool InArrange() {
    const GameManager* gm = GameManager::Instance();
    return gm && !gm->gameOver && gm->state == GameState::CardsArrange;
}

bool Over() {
    const GameManager* gm = GameManager::Instance();
    return gm && gm->gameOver;
}

bool InPowerups() {
    const GameManager* gm = GameManager::Instance();
    return gm && !gm->gameOver && gm->state == GameState::Powerups;
}

// Steps until the predicate holds or `seconds` of steps have run.
template <typename Pred>
bool StepUntil(Session& s, double seconds, Pred pred) {
    const int limit = static_cast<int>(seconds * 60.0);
    for (int i = 0; i < limit; ++i) {
        if (pred()) return true;
        s.Step();
    }
    return pred();
}

}  // namespace

bool GreedyBot::PlayTurn(std::string& error) {
    std::set<std::string> tried;
    for (int i = 0; i < kMaxActionsPerTurn && InArrange(); ++i) {
        // On the guided level the bot follows the hand, as a new player would.
        StepUntil(session_, kTutorialStepWaitSeconds, [] { return !TutorialStepStarting(); });
        // A button it points at other than the fight button, which ends the turn anyway.
        if (std::optional<std::string> button = CurrentGuidedButton();
            button && *button != "FightButton" && !tried.count("guided:" + *button)) {
            tried.insert("guided:" + *button);
            if (session_.Tap(UiTarget(*button))) ++actions_;
            session_.Step(kSettleFrames);
            continue;
        }
        const MatchInfo before = session_.Read();
        std::optional<Move> mv = GuidedMove(tried);
        if (!mv) mv = ChooseMove(before, tried);
        if (!mv) break;
        tried.insert(mv->key);
        std::string why;
        if (!session_.Drag(mv->from, mv->to, kDefaultDragSeconds, &why)) continue;
        ++actions_;
        session_.Step(kSettleFrames);
        // A move that changed something may be worth making again (a second buy from a
        // refilled slot, a merge of the new level).
        if (Signature(session_.Read()) != Signature(before)) tried.clear();
    }
    if (!InArrange()) return true;
    std::optional<Target> fight = FightButton();
    if (!fight) {
        error = "no fight button to press";
        return false;
    }
    if (!session_.Tap(*fight, &error)) return false;
    ++actions_;
    // With no fort on the board the game asks first: the bot fights anyway.
    if (std::string hidden; InArrange()) {
        std::optional<Target> confirm = ParseTarget("ui:FightConfirmButton", hidden);
        if (confirm && session_.Resolve(*confirm, hidden) && !session_.Tap(*confirm, &error))
            return false;
    }
    if (!StepUntil(session_, kFightStartSeconds, [] { return !InArrange(); })) {
        error = "pressing " + fight->text + " did not start the fight";
        return false;
    }
    return true;
}

namespace {

// The wave the match ended in and the hero's health left.
void ReadEnd(BotMatchResult& r) {
    if (engine::Scene* scene = engine::Runtime::Get().scenes.activeScene())
        if (const WaveManager* w = scene->FindObjectOfType<WaveManager>();
            w && w->GetTotalWaves() > 0) {
            r.waves = w->GetTotalWaves();
            r.wave = std::min(w->GetCurrentWaveIndex(), r.waves);
        }
    const GameManager* gm = GameManager::Instance();
    if (auto* hero = gm ? dynamic_cast<IDamagable*>(gm->playerCH.Get()) : nullptr) {
        r.heroHealth = std::max(0.0f, hero->CurrentHealth());
        r.heroTotalHealth = hero->TotalHealth();
    }
    if (const std::optional<EnemyBuilderInfo> b = ReadEnemyBuilder()) {
        r.enemyForts = b->fortsPlaced;
        r.enemyMerges = b->merges;
        r.enemyTopLevel = b->topLevel;
    }
}

}  // namespace

bool GreedyBot::PlayReward(std::string& error) {
    constexpr double kRewardSeconds = 5.0;
    // The cards fly in one after the other; a player taps once they stand still.
    constexpr int kEntranceFrames = 60;
    session_.Step(kEntranceFrames);
    if (!InPowerups()) return true;
    const RewardsInfo rewards = ReadRewards();
    std::optional<Target> press;
    if (rewards.popup && !rewards.popup->empty()) {
        // A card on every free cell beats one card.
        const PopupChoiceInfo* pick = &rewards.popup->front();
        for (const PopupChoiceInfo& c : *rewards.popup)
            if (c.all) pick = &c;
        press = UiTarget("PopupChoice_" + std::to_string(pick->slot));
    } else if (rewards.panel && !rewards.panel->closing) {
        const PowerupOfferInfo* best = nullptr;
        for (const PowerupOfferInfo& o : rewards.panel->offer)
            if (o.affordable && (!best || o.price > best->price)) best = &o;
        press = UiTarget(best ? "PowerupCard_" + std::to_string(best->slot) : std::string("Skip"));
    }
    if (!press) {
        session_.Step();
        return true;
    }
    if (!session_.Tap(*press, &error)) return false;
    ++actions_;
    if (!StepUntil(session_, kRewardSeconds, [] { return !InPowerups(); })) {
        error = "pressing " + press->text + " did not close the reward";
        return false;
    }
    return true;
}

bool GreedyBot::PlayMatch(double maxSeconds, std::string& error) {
    engine::Runtime& rt = session_.runtime();
    const double start = rt.time.time();
    while (GameManager::Instance() && !Over() && rt.time.time() - start < maxSeconds) {
        if (InArrange()) {
            if (!PlayTurn(error)) return false;
        } else if (InPowerups()) {
            if (!PlayReward(error)) return false;
        } else {
            session_.Step();
        }
    }
    return true;
}

Json ToJson(const BotMatchResult& r) {
    Json j;
    j["level"] = r.level;
    j["seed"] = r.seed;
    j["result"] = r.result;
    j["seconds"] = Number(std::round(r.seconds * 1000.0) / 1000.0);
    j["frames"] = r.frames;
    j["wallMs"] = Number(std::round(r.wallMs * 100.0) / 100.0);
    j["wave"] = r.wave >= 0 ? Json(r.wave) : Json(nullptr);
    j["waves"] = r.waves;
    j["heroHealth"] = Number(std::round(r.heroHealth * 10.0) / 10.0);
    j["heroTotalHealth"] = Number(std::round(r.heroTotalHealth * 10.0) / 10.0);
    j["enemyForts"] = r.enemyForts;
    j["enemyMerges"] = r.enemyMerges;
    j["enemyTopLevel"] = r.enemyTopLevel;
    if (!r.error.empty()) j["error"] = r.error;
    return j;
}

BotMatchResult PlayGreedyMatch(const BotMatchConfig& config) {
    const auto wallStart = std::chrono::steady_clock::now();
    BotMatchResult r;
    r.level = config.level;
    r.seed = config.seed;
    auto finish = [&](std::string result, std::string error = {}) {
        r.result = std::move(result);
        r.error = std::move(error);
        r.wallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart)
                .count();
        return r;
    };

    SessionConfig sc;
    sc.dataDir = config.dataDir;
    // A store in memory is fresh for every match and costs no disk writes.
    sc.savePath = config.savePath.empty() ? ":memory:" : config.savePath;
    sc.seed = config.seed;
    sc.guided = config.guided;
    sc.installSystems = config.installSystems;
    sc.registerScenes = config.registerScenes;
    sc.recordPath = config.recordPath;
    sc.recordOrigin = "bot";
    sc.gameVersion = config.gameVersion;
    // The level is picked on the save before the game starts, as a player would have left it.
    sc.beforeBoot = [level = config.level] {
        Init::SetLevelUnlocked(std::max(Init::LevelUnlocked(), level));
        Init::SetCurrentLevelSelected(level);
    };
    Session session(std::move(sc));
    if (!session.error().empty()) return finish("error", session.error());

    std::string why;
    if (!session.Boot(&why)) return finish("error", why);

    // A new player goes straight into the match; anyone else starts at home and presses play.
    const Target play = UiTarget("Play");
    const Target discard = UiTarget("Discard");
    bool entered = StepUntil(session, kEnterMatchSeconds, [&] {
        if (GameManager::Instance()) return true;
        bool hidden = false;
        // A match left on the save (a timeout of an earlier run) is not the one asked for.
        if (FindNamed(discard.name, hidden) && !engine::Runtime::Get().scenes.fade().active)
            session.Tap(discard);
        if (FindNamed(play.name, hidden) && !engine::Runtime::Get().scenes.fade().active)
            session.Tap(play);
        return GameManager::Instance() != nullptr;
    });
    if (!entered) return finish("error", "the match did not open");

    engine::Runtime& rt = session.runtime();
    const uint64_t startFrame = rt.time.frameCount();
    const double startTime = rt.time.time();
    GreedyBot bot(session);
    auto elapsed = [&] { return rt.time.time() - startTime; };
    const bool played = bot.PlayMatch(config.maxSeconds, why);
    r.actions = bot.actions();
    if (!played) return finish("error", why);
    r.frames = rt.time.frameCount() - startFrame;
    r.seconds = elapsed();
    ReadEnd(r);
    if (std::string lost = session.SaveWriteError(); !lost.empty())
        return finish("error", "the save was not kept: " + lost);
    if (!Over()) return finish("timeout");
    const MatchInfo m = session.Read();
    return finish(m.result.value_or("fail"));
}

}  // namespace game::runner
