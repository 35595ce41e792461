/*
 * Translates the state of the guided tutorial into JSON and into target names for scripts and the
 * bot. Each public function starts afresh from the MissionTutorials singleton and keeps nothing
 * between calls. The guiding step's holders and tray button are turned into names by searching the
 * grids, shop options and tray for the same pointer, so a name holds only for the layout at that
 * moment.
 */
#include "game/runner/tutorial_reader.h"

#include "engine/ui/selectable.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"
#include "game/economy/building_interactable.h"
#include "game/economy/building_loader.h"
#include "game/economy/ui_gear_option.h"
#include "game/economy/ui_gear_purchase.h"
#include "game/tutorial/mission_tutorials.h"
#include "game/tutorial/swipe_tutorial.h"

namespace game::runner {

namespace {

// Tries the cell's own grid first, then the card holders of the shop options. The number is the
// position in the list searched: the third holder of the player's grid is "cell:player:2", the
// first option "option:0". A cell found in neither gives nullopt.
std::optional<std::string> CellName(const GridHolder* cell) {
    if (!cell) return std::nullopt;
    if (const GridParent* grid = cell->ParentGrid()) {
        const char* side = grid->characterTeam == CharacterTeam::Player ? "player" : "enemy";
        for (size_t i = 0; i < grid->gridHolders.size(); ++i)
            if (grid->gridHolders[i].Get() == cell)
                return "cell:" + std::string(side) + ":" + std::to_string(i);
    }
    if (const UIGearPurchase* shop = UIGearPurchase::Instance())
        for (size_t k = 0; k < shop->optionList.size(); ++k)
            if (const UIGearOption* option = shop->optionList[k].Get();
                option && option->cardHolder.Get() == cell)
                return "option:" + std::to_string(k);
    return std::nullopt;
}

// A tray step has a button rather than a cell as its source, so it is looked up among the active
// tray cards; other steps go through CellName.
std::optional<std::string> SourceName(const MissionTutorials& m, const SwipeTutorial& step) {
    if (!step.IsTrayStep()) return CellName(step.activePickHolder.Get());
    const BuildingInteractable* button = step.TrayButton();
    if (const BuildingLoader* tray = m.tray.Get())
        for (size_t i = 0; i < tray->ActiveTroopCards().size(); ++i)
            if (tray->ActiveTroopCards()[i].Get() == button) return "tray:" + std::to_string(i);
    return std::nullopt;
}

Json Text(const std::optional<std::string>& s) {
    return s ? Json(*s) : Json(nullptr);
}

// A card already set on the step wins over the tray building, whose level is its starting level.
// Null when the step has neither.
Json AllowedCard(const SwipeTutorial& step) {
    if (const FortInstance* card = step.activeCard.Get())
        return {
            {"building", card->buildingData ? Json(card->buildingData->TypeName()) : Json(nullptr)},
            {"level", card->cardLevel}};
    if (const BuildingData* tray = step.pickTrayBuilding)
        return {{"building", tray->TypeName()}, {"level", tray->startingLevel}};
    return nullptr;
}

}  // namespace

Json TutorialJson() {
    const MissionTutorials* m = MissionTutorials::Instance();
    if (!m || !m->CanPlaySwipeTutorialNow()) return nullptr;
    // May be null while a step is in progress, so "step" can hold a number while the card, source
    // and target are still null.
    const SwipeTutorial* step = m->GuidingStep();
    Json t;
    t["active"] = m->SwipeSequenceActive();
    t["step"] = m->stepInProgress() >= 0 ? Json(m->stepInProgress()) : Json(nullptr);
    t["allowedCard"] = step ? AllowedCard(*step) : Json(nullptr);
    t["source"] = step ? Text(SourceName(*m, *step)) : Json(nullptr);
    t["target"] = step ? Text(CellName(step->activeDropHolder.Get())) : Json(nullptr);
    const std::string hint = m->ShownHelperText();
    t["helperText"] = hint.empty() ? Json(nullptr) : Json(hint);
    Json button = nullptr;
    if (const TutorialTypes* b = m->ActiveButtonTutorial())
        if (const engine::Button* pressed = b->CurrentButton())
            button = {
                {"name", b->name}, {"button", pressed->gameObject().name}, {"pressed", b->Steps()}};
    t["buttonTutorial"] = std::move(button);
    t["handVisible"] = m->HandVisible();
    return t;
}

std::optional<GuidedDrag> CurrentGuidedDrag() {
    const MissionTutorials* m = MissionTutorials::Instance();
    const SwipeTutorial* step = m ? m->GuidingStep() : nullptr;
    if (!step) return std::nullopt;
    auto source = SourceName(*m, *step);
    auto target = CellName(step->activeDropHolder.Get());
    // Half a drag is of no use to a caller, so both ends must have a name.
    if (!source || !target) return std::nullopt;
    return GuidedDrag{*source, *target};
}

std::optional<std::string> CurrentGuidedButton() {
    const MissionTutorials* m = MissionTutorials::Instance();
    const TutorialTypes* t = m ? m->ActiveButtonTutorial() : nullptr;
    const engine::Button* b = t ? t->CurrentButton() : nullptr;
    if (!b) return std::nullopt;
    return b->gameObject().name;
}

// True when the first step is due, or when a step is in progress without guiding: step 1 with a
// null GuidingStep counts, and stops counting once that step guides.
bool TutorialStepStarting() {
    const MissionTutorials* m = MissionTutorials::Instance();
    return m && m->CanPlaySwipeTutorialNow() &&
           (m->firstStepDue() || (m->stepInProgress() >= 0 && !m->GuidingStep()));
}

}  // namespace game::runner
