// Read-only views of the running game for the scenario runner and the bot: the match phase,
// both grids cell by cell, the shop's option slots, the tray's buttons, balances, and where
// each of them is on screen. Every piece that a scene does not have reads as absent.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "game/core/character_team.h"
#include "game/core/game_state.h"

namespace engine {
class Camera;
class GameObject;
class Scene;
}  // namespace engine

namespace game {
class FortInstance;
}

namespace game::runner {

struct CardInfo {
    std::string building;  // the building type ("Sworder"), "" without a definition
    int level = 0;
    CharacterTeam team = CharacterTeam::Player;
    float health = 0, totalHealth = 0;
    int armour = 0;
    bool alive = false;
};

struct CellInfo {
    int index = 0;
    bool locked = false;
    int lockAmount = 0;
    std::optional<CardInfo> card;
    glm::vec3 world{0.0f};
    bool free() const { return !locked && !card; }
};

struct GridInfo {
    bool present = false;
    int columns = 0, rows = 0;
    std::vector<CellInfo> cells;
};

struct ShopSlotInfo {
    int slot = 0;
    std::optional<std::string> building;  // the offer's building type; absent when empty
    std::optional<int> level;
    int price = 0;
    bool bought = false;   // the offer's card was placed on the grid
    bool hasCard = false;  // a card stands on the slot now (it can be dragged)
    glm::vec3 world{0.0f};
};

struct TrayInfo {
    int index = 0;
    std::string building;
    int cost = 0;
    bool interactable = false;
    bool visible = false;
    glm::vec2 screen{0.0f};
};

struct MatchInfo {
    bool hasController = false;  // a match controller exists
    GameState phase = GameState::Combat;
    bool gameOver = false;
    std::optional<std::string> result;  // "win" or "fail" once over
    std::optional<double> coins;
    std::optional<int> buildPoints;
    std::optional<int> rerollPrice;
    GridInfo player, enemy;
    std::vector<ShopSlotInfo> shop;
    std::vector<TrayInfo> tray;
    bool winPanel = false, failPanel = false, powerupsPanel = false;
};

// What the shop offered on each slot. The game empties a slot as soon as its card is bought;
// remembering the offer lets the slot report it as bought until the next offer.
class ShopMemory {
  public:
    // Records the offer of every slot that shows one; call after every step.
    void Observe();
    void Clear() { slots_.clear(); }

  private:
    friend struct ShopReader;
    struct Offer {
        engine::Ref<FortInstance> card;
        std::string building;
        int level = 0;
        int price = 0;
    };
    engine::Handle shop_;  // the shop the offers came from
    std::vector<Offer> slots_;
};

MatchInfo ReadMatch(const ShopMemory* memory = nullptr);
const GridInfo& Grid(const MatchInfo& m, CharacterTeam team);
CardInfo ReadCard(const FortInstance& card);

// The camera that shows the match (the controller's), else the main camera.
engine::Camera* WorldCamera();
// Screen pixels (top-left, y down) of a world point; absent without a camera.
std::optional<glm::vec2> WorldToScreen(const glm::vec3& world);

// The object of that name, active ones first, searched in the active scene then in the
// run-long one. `inactiveOnly` tells that only hidden ones exist.
engine::GameObject* FindNamed(std::string_view name, bool& inactiveOnly);
// Centre of a UI object's rect on screen, or its world position through the camera.
std::optional<glm::vec2> ScreenPointOf(const engine::GameObject& go);

}  // namespace game::runner
