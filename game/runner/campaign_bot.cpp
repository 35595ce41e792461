/*
 * Plays the campaign through the interface: it taps Play, lets GreedyBot fight the match, presses
 * the end panel's button and spends the winnings at home before the next try. PlayGreedyCampaign
 * owns the session, and the helpers above it step that session and read the game's state in
 * between, since scenes and panels change only as it runs. Each level ends in one CampaignLevel
 * line, which is stored and reported. An error, or a level not won within its tries, ends the run.
 */
#include "game/runner/campaign_bot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "game/core/coin_manager_global.h"
#include "game/core/diamond_manager.h"
#include "game/match/game_manager.h"
#include "game/match/init.h"
#include "game/meta/home_screen_manager.h"
#include "game/runner/greedy_bot.h"
#include "game/runner/session.h"

namespace game::runner {

namespace {

constexpr double kEnterSeconds = 30.0;
constexpr int kSettleFrames = 12;

Target Ui(const std::string& name) {
    Target t;
    t.kind = Target::Kind::Ui;
    t.name = name;
    t.text = "ui:" + name;
    return t;
}

template <typename Pred>
bool StepUntil(Session& s, double seconds, Pred pred) {
    // The budget is counted in steps, 60 to a second, so 30 seconds are 1800 steps. The condition
    // is tested before each step and once after the last, so one that already holds costs no step.
    const int limit = static_cast<int>(seconds * 60.0);
    for (int i = 0; i < limit; ++i) {
        if (pred()) return true;
        s.Step();
    }
    return pred();
}

bool Fading() {
    const auto& f = engine::Runtime::Get().scenes.fade();
    return f.active && !f.loaded;
}

HomeScreenManager* Home() {
    // An instance that is already destroyed counts as no home screen.
    HomeScreenManager* h = HomeScreenManager::Instance();
    return h && !h->gameObject().IsDestroyed() ? h : nullptr;
}

bool AtHome() {
    // A running fade rules home out even when the scene is right, so nothing is tapped while the
    // screen is changing.
    return Home() && engine::Runtime::Get().scenes.activeBuildIndex() == kHomeSceneIndex &&
           !engine::Runtime::Get().scenes.fade().active;
}

bool Unlocked(const HomeScreenManager& home, int tab) {
    const ButtonSelectionManager* bar = home.buttonSelectionManager.Get();
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (!bar || tab < 0 || static_cast<size_t>(tab) >= bar->panelButtons.size()) return false;
    const PanelButtons* b = bar->panelButtons[static_cast<size_t>(tab)].Get();
    return b && !b->locked;
}

bool Press(Session& s, const std::string& name) {
    if (!s.Tap(Ui(name))) return false;
    // Gives the tap time to take effect before the caller reads the state it changed. A tap that
    // fails costs no steps, and the buying loops take it as their signal to stop.
    s.Step(kSettleFrames);
    return true;
}

// The home screen after a match: the burst lands, the level-up pop-up is closed, then the
// coins go to the skill track and the diamonds to the cheapest upgrades.
void Spend(Session& s, CampaignLevel& line) {
    // The result is dropped on purpose: if the burst has not ended after 10 seconds, spending goes
    // on regardless.
    StepUntil(s, 10.0, [] { return Home() && !Home()->burstPlaying(); });
    s.Step(30);
    if (HomeScreenManager* h = Home())
        if (h->levelUpDisplayer && h->levelUpDisplayer->showing()) Press(s, "Level Up Continue");
    if (HomeScreenManager* h = Home(); h && h->savedGameOffered()) Press(s, "Discard");
    HomeScreenManager* home = Home();
    if (!home) return;
    const auto& tabs = HomeScreenManager::TabNames();
    if (Unlocked(*home, 2)) {
        Press(s, "Tab " + tabs[2]);
        // The cap ends the loop even if the button stays enabled without anything being bought.
        // The track is looked up again on each pass because the press before it ran the game.
        for (int i = 0; i < 64; ++i) {
            const SkillsContainerManager* track = Home() ? Home()->skillTrack.Get() : nullptr;
            if (!track || track->IsComplete() || !track->UpgradeButton ||
                !track->UpgradeButton->interactable)
                break;
            const int before = CoinManagerGlobal::Coins();
            if (!Press(s, "Skill Buy")) break;
            // Spending is measured from the balance, not from a price: 100 before and 70 after
            // adds 30.
            line.coinsSpent += before - CoinManagerGlobal::Coins();
        }
    }
    if (Unlocked(*home, 0)) {
        Press(s, "Tab " + tabs[0]);
        for (int i = 0; i < 256; ++i) {
            // The cheapest is chosen afresh after each purchase, as prices may have changed. With
            // 40, 25 and 25 the first 25 wins, because an equal price does not replace it.
            const UpgradesButton* best = nullptr;
            if (HomeScreenManager* h = Home())
                for (const auto& ref : h->upgradeButtons) {
                    const UpgradesButton* b = ref.Get();
                    if (!b || !b->upgradeButton || !b->upgradeButton->interactable) continue;
                    if (!best || b->currentPrice < best->currentPrice) best = b;
                }
            if (!best) break;
            const int before = diamondManager::Diamond();
            // The press goes by object name, so the upgrade buttons need names that tell them
            // apart.
            if (!Press(s, best->gameObject().name)) break;
            line.diamondsSpent += before - diamondManager::Diamond();
        }
    }
    // Leaves home on the middle tab, since the campaign loop taps Play without choosing a tab
    // first.
    Press(s, "Tab " + tabs[1]);
}

int UpgradePurchases(HomeScreenManager* home) {
    int n = 0;
    if (home)
        for (const auto& ref : home->upgradeButtons)
            if (UpgradesButton* b = ref.Get()) {
                b->RefreshData();
                // Level 1 counts as nothing bought: levels 3, 1 and 2 make 2 + 0 + 1 = 3. The
                // lower bound keeps a level of 0 from taking one away.
                n += std::max(0, b->currentLevel - 1);
            }
    return n;
}

}  // namespace

Json ToJson(const CampaignLevel& l) {
    Json j;
    j["level"] = l.level;
    j["tries"] = l.tries;
    j["wins"] = l.wins;
    j["results"] = l.results;
    // Rounded to thousandths, so 12.34567 is written as 12.346.
    j["seconds"] = Number(std::round(l.seconds * 1000.0) / 1000.0);
    j["coins"] = l.coins;
    j["diamonds"] = l.diamonds;
    j["coinsSpent"] = l.coinsSpent;
    j["diamondsSpent"] = l.diamondsSpent;
    j["skillCards"] = l.skillCards;
    j["upgradeLevels"] = l.upgradeLevels;
    if (!l.error.empty()) j["error"] = l.error;
    return j;
}

std::vector<CampaignLevel> PlayGreedyCampaign(
    const CampaignConfig& config, const std::function<void(const CampaignLevel&)>& onLevel) {
    std::vector<CampaignLevel> out;
    SessionConfig sc;
    sc.dataDir = config.dataDir;
    sc.savePath = config.savePath;
    sc.seed = config.seed;
    sc.guided = config.guided;
    sc.installSystems = config.installSystems;
    sc.registerScenes = config.registerScenes;
    sc.recordPath = config.recordPath;
    sc.recordOrigin = "bot";
    sc.gameVersion = config.gameVersion;
    Session session(std::move(sc));
    // Every early exit goes through here, so the unfinished level is still stored and reported,
    // with its reason, before the lines so far are returned.
    auto fail = [&](CampaignLevel line, std::string why) {
        line.error = std::move(why);
        out.push_back(line);
        if (onLevel) onLevel(out.back());
        return out;
    };
    if (!session.error().empty()) return fail({}, session.error());
    std::string why;
    if (!session.Boot(&why)) return fail({}, why);
    engine::Runtime& rt = session.runtime();

    // The last level is included: a lastLevel of 4 plays five levels.
    for (int level = 0; level <= config.lastLevel; ++level) {
        CampaignLevel line;
        line.level = level;
        while (line.wins == 0 && line.tries < config.maxTries) {
            // Into the match: a new player is sent there; anyone else presses Play at home.
            const bool entered = StepUntil(session, kEnterSeconds, [&] {
                // This condition also acts: on each step at home it selects the level and taps
                // Play again, so a tap that did not register is simply repeated. Testing for the
                // match first stops the tapping once it has opened.
                if (GameManager::Instance()) return true;
                if (AtHome()) {
                    Init::SetCurrentLevelSelected(level);
                    Home()->UpdateLevelContainer();
                    session.Tap(Ui("Play"));
                }
                return GameManager::Instance() != nullptr;
            });
            if (!entered) return fail(line, "the match did not open");
            const int playing = Init::CurrentLevelSelected();
            // Without this check, a match on another level would be counted under this one.
            if (playing != level) return fail(line, "the match opened on another level");
            ++line.tries;
            const double start = rt.time.time();
            GreedyBot bot(session);
            if (!bot.PlayMatch(config.maxSeconds, why)) return fail(line, why);
            // Only the match itself is timed, not the menus, and matches that time out are
            // included.
            line.seconds += rt.time.time() - start;
            GameManager* gm = GameManager::Instance();
            if (!gm || !gm->gameOver) {
                // A timeout uses up a try without counting as a win.
                line.results.push_back("timeout");
                // A match that never ends is left by starting the game again.
                if (!session.Boot(&why)) return fail(line, why);
            } else {
                const MatchInfo m = session.Read();
                // A finished match without a result is taken as lost.
                const std::string result = m.result.value_or("fail");
                line.results.push_back(result);
                if (result == "win") ++line.wins;
                session.Step(60);
                Press(session, result == "win" ? "Win Panel Button" : "Fail Panel Button");
            }
            if (!StepUntil(session, kEnterSeconds, [] { return AtHome() && !Fading(); }))
                return fail(line, "the home screen did not open after the match");
            // Runs after a loss too, so the next try can start with better upgrades.
            Spend(session, line);
        }
        // These are the balances left after spending, not what the level earned.
        line.coins = CoinManagerGlobal::Coins();
        line.diamonds = diamondManager::Diamond();
        line.skillCards = SkillsContainerManager::CurrentLevel();
        line.upgradeLevels = UpgradePurchases(Home());
        out.push_back(line);
        if (onLevel) onLevel(out.back());
        // An unwon level ends the campaign, but its line has already been stored and reported
        // above.
        if (line.wins == 0) break;
    }
    return out;
}

}  // namespace game::runner
