// The saved match of a running match scene: at the end of the first frame of every arranging
// phase it writes the match as it then stands (saved_match.h), and on a match opened to continue
// a saved one it first puts the record's state into the scene, so the phase it saves is the one
// it restored. A finished match (won or failed) clears the record.
#pragma once

#include <optional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/game_state.h"
#include "game/match/saved_match.h"

namespace game {

struct BuildingsDataAll;
class BuildingLoader;
class CoinsManager;
class EnemyAIGridController;
class GearSelectorManager;
class GridParent;
class MatchLoop;
class MatchPhase;
class ParametersManager;
class PowerupsManager;
class UIGearPurchase;
class WaveManager;

class SavedMatchKeeper : public engine::Component {
  public:
    engine::Ref<GridParent> playerGrid, enemyGrid;
    engine::Ref<UIGearPurchase> shop;
    engine::Ref<GearSelectorManager> selector;
    engine::Ref<BuildingLoader> tray;
    engine::Ref<EnemyAIGridController> enemyBuilder;
    engine::Ref<CoinsManager> coins;
    engine::Ref<ParametersManager> parameters;
    engine::Ref<WaveManager> waves;         // may be absent
    engine::Ref<MatchLoop> loop;            // may be absent
    engine::Ref<PowerupsManager> powerups;  // may be absent
    // Where saved building ids are looked up.
    const BuildingsDataAll* buildings = nullptr;
    std::string dataVersion;
    int level = 0;
    // Set when the match opens to continue the saved match.
    std::optional<SavedMatchRecord> restore;

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The match as it stands now.
    SavedMatchRecord Capture() const;
    // Puts the record's state into the match. False, changing nothing, when the record does not
    // fit this scene (another grid shape, an unknown building).
    bool Apply(const SavedMatchRecord& record);
    // Hash of the last record written (empty before the first).
    const std::string& lastSavedHash() const { return lastHash_; }
    int saves() const { return saves_; }
    // The hash of the record this match continued (empty when it started fresh), and whether
    // the phase saved right after restoring it came out the same.
    const std::string& continuedFrom() const { return continuedFrom_; }
    bool restoredExactly() const { return restoredExactly_; }

  private:
    void OnPhase(GameState state);
    bool Fits(const SavedMatchRecord& record, std::string& why) const;

    engine::Ref<MatchPhase> phase_;
    engine::EventToken phaseToken_ = 0;
    bool arrangeStarted_ = false;
    bool cleared_ = false;
    std::string lastHash_;
    std::string continuedFrom_;
    bool restoredExactly_ = false;
    int saves_ = 0;
};

}  // namespace game
