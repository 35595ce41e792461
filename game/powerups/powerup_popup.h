// The building card popup: authored choices (a building, a level label, a flag for all cells)
// shown two at a time; a pick spawns a fort card of that building on the next free watched
// cell, or on every free one. The watched cells are the board's: the scene hands them over as
// a CellPort (this folder sits below the board), and forwards their attach events.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "game/content/powerup_records.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class PowerupPopupManager;

class PowerupDummy : public engine::Component {
  public:
    // The watched cells by index, as the board has them.
    struct CellPort {
        int count = 0;
        std::function<bool(int)> hasCard;
        // False for a locked cell and for one whose card is being dragged off it.
        std::function<bool(int)> canReceive;
        // Spawns the choice's card on the cell; false when nothing was attached there (the card,
        // if one was taken, is back in its pool).
        std::function<bool(int, const PowerupSpec&)> spawnAndAttach;
    };

    std::vector<PowerupSpec> powerupOptions;
    engine::Ref<PowerupPopupManager> powerupManager;
    engine::Ref<engine::Button> addNextCardButton;  // may be absent
    CellPort cells;
    std::deque<int> freeQueue;
    int nextIndex = 0;
    // Raised after every spawn that attached a card (the cell's index).
    std::function<void(int)> onSpawned;

    // Queues the cells without a card (the scene calls it once its board is built; Start
    // does it otherwise).
    void Start() override;
    void RebuildFromCells();

    void ShowPowerup();
    void OnAddNextCardClicked();
    // These return how many cards were spawned.
    int AddNextCard();
    int AddCardToAll();
    int FillCurrentEmpties();
    int ApplyPowerupSpec(const PowerupSpec& spec);
    bool SpawnAndAttach(int cell, const PowerupSpec& spec);
    void OnCardAttachedChanged(bool attached, int cell);
    void RebuildQueueWithout(int removeTarget);
    void UpdateAddButtonState();
    std::pair<int, int> RollTwoDistinct() const;

    // A queued cell that can take a card now.
    bool HasFreeCell() const;
    bool IsQueued(int cell) const;

  private:
    bool Free(int cell) const;
    bool CanReceive(int cell) const;
    int SpawnOnAllFree(const PowerupSpec& spec);
    // The first queued cell that takes the card, in queue order; cells that cannot take it
    // now stay queued.
    int SpawnOnNextQueued(const PowerupSpec& spec);
    bool started_ = false;
};

class PowerupDataHolder : public engine::Component {
  public:
    engine::Ref<engine::Text> levelText, TypeText;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Button> button;
    PowerupSpec spec;
    engine::Ref<PowerupPopupManager> owner;
    // Shown on a choice that fills every free cell; may be absent.
    engine::Ref<engine::GameObject> allCellsNote;
    // What the card's troop carries, on a ring over the card picture (its parent); may be
    // absent.
    engine::Ref<engine::Image> badge;

    void Init(const PowerupSpec& a_spec, const std::string& iconSprite,
              PowerupPopupManager* a_owner);
};

class PowerupPopupManager : public engine::Component {
  public:
    engine::Ref<PowerupDummy> dummy;
    std::vector<engine::Ref<PowerupDataHolder>> holders;
    engine::Ref<engine::GameObject> root;
    int currentIndex = 0;
    // The definition a choice spawns (its pictures and its troop's name); may return null.
    std::function<const BuildingData*(const PowerupSpec&)> definitionFor;
    // Bound by the scene: the pick's sound, and what comes after a pick (the cards spawned).
    std::function<void()> onUpgradeSound;
    std::function<void(int spawned)> onPicked;

    void ShowNextPair();
    void OnHolderClicked(const PowerupSpec& spec);
    bool isOpen() const;

    // The definition's picture at the level the choice shows (the card spawned at that level
    // looks so); empty without pictures.
    static std::string IconFor(const BuildingData* definition, int level);
    // The troop's weapon for the badge; empty without one.
    static std::string BadgeFor(const BuildingData* definition);
    // What a choice is called: its building's troop, else the building type.
    std::string TypeNameFor(const PowerupSpec& spec) const;
};

}  // namespace game
