// The guided first level as authored in data/tutorial/mission.json: the swipe steps with their
// forced shop rolls, the button sequences shown after them, the merge guide's curve and the
// mission's waits. Read once at start-up. The load also refuses a step that could never be
// done (its pick slot left empty by its own roll, a card the starting coins cannot pay, a drop
// cell behind a lock): such a step would leave a new player with every drag refused.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/data/data_loader.h"
#include "engine/data/json_reader.h"
#include "game/content/building_data.h"

namespace game {

inline constexpr const char* kMissionTutorialPath = "tutorial/mission.json";
// Steps 0 to 3; a button tutorial follows a step of the same index.
inline constexpr int kMaxSwipeSteps = 4;

// One slot of a forced shop roll.
struct TutorialCardRefData {
    bool dontSpawnCard = false;
    BuildingType buildingType = BuildingType::Sworder;
};

// Where a step's card is taken from.
struct TutorialPickData {
    enum class Kind { ShopSlot, Tray, Cell };
    Kind kind = Kind::ShopSlot;
    int index = 0;             // ShopSlot: the option slot; Cell: the player's grid cell
    std::string trayBuilding;  // Tray: the player building definition of the tray button
};

struct SwipeStepData {
    std::string name;  // blank: "Swipe Step {index}"
    int index = 0;     // its place in the chain, 0 to 3
    TutorialPickData pick;
    int dropCell = 0;  // a cell of the player's grid
    // Another cell when that one cannot take the card as the step begins.
    bool dropFallback = true;
    std::string hint;
    std::vector<TutorialCardRefData> shopOverrideCards;
    bool allowMerge = true;
    // The curved arrow of the merge guide shows the way instead of the straight hand.
    bool mergeGuide = false;
    // How long the step waits for its card to stand ready before it is skipped.
    float cardWaitSeconds = 5.0f;
};

struct ButtonTutorialData {
    int after = 0;  // the step it follows (its place in the tutorial array)
    int index = 0;  // names the stored progress "Steps{index}"
    std::string name;
    std::vector<std::string> buttons;  // scene buttons by object name, in the order pressed
    bool worldPos = false;
    std::string hint;
};

struct TutorialShopRollData {
    std::string name;
    std::vector<TutorialCardRefData> cards;
};

struct MergeGuideData {
    int curveResolution = 30;
    float arcHeight = 1.0f;
    float horizontalExpand = 1.0f;
    float verticalExpand = 1.0f;
    float overallExpand = 1.0f;
};

struct MissionTutorialData {
    // By chain index; an absent step is skipped by the chain.
    std::vector<std::optional<SwipeStepData>> steps;
    std::vector<ButtonTutorialData> buttonTutorials;
    // Used by the shop only when no step has a forced roll.
    std::vector<BuildingType> forcedGearDefinitions;
    std::vector<TutorialShopRollData> legacyShopOverrideRolls;
    MergeGuideData mergeGuide;
    float startDelay = 0.4f;
    float uiReadyDelay = 0.6f;
    float uiReadyTimeout = 2.5f;
    float panelScaleTolerance = 0.08f;
    // Shown once per installation until the first drag; empty: no hint.
    std::string onboardingHint;
};

// What the checks compare the steps with.
struct MissionTutorialContext {
    const BuildingsDataAll* buildings = nullptr;
    int optionSlots = 0;
    std::vector<int> playerLocks;  // the lock number of every player cell at the start
    int startingCoins = 0;
    // Buttons of the match scene a sequence may name.
    std::vector<std::string> buttonNames;
};

MissionTutorialData ParseMissionTutorial(const engine::JsonReader& r,
                                         const MissionTutorialContext& context);

// The file when the data has one; a data set without it has no guided level.
engine::DataResult<std::optional<MissionTutorialData>> LoadMissionTutorial(
    const engine::DataDir& dir, const MissionTutorialContext& context);

}  // namespace game
