/*
 * Links the grid and the popup in both directions. Bind gives the dummy a CellPort whose callbacks
 * query or fill a cell by index, and subscribes to the cells so that attach changes reach the
 * dummy under the same index. An index is a position in gridHolders, and the count is fixed at
 * Bind, so a change to that list needs another Bind.
 */
#include "game/match/building_popup_cells.h"

#include "engine/render/particle_system.h"
#include "game/board/drag_manager.h"
#include "game/board/draggable_item.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"
#include "game/board/raycast_pointers.h"
#include "game/board/ux_manager.h"
#include "game/content/building_data.h"
#include "game/economy/card_pool_access.h"
#include "game/economy/gear_selector_manager.h"

namespace game {

namespace {

// Null stands for a missing grid, an index out of range and an empty reference alike, so callers
// need only one check.
GridHolder* Cell(const GridParent* grid, int i) {
    if (!grid || i < 0 || i >= static_cast<int>(grid->gridHolders.size())) return nullptr;
    return grid->gridHolders[static_cast<size_t>(i)].Get();
}

}  // namespace

void BuildingPopupCells::Bind() {
    PowerupDummy* d = dummy.Get();
    GridParent* g = grid.Get();
    if (!d || !g) return;
    // The port is stored in the dummy and may outlive this component, so the callbacks hold a Ref
    // and answer false once it is gone.
    engine::Ref<BuildingPopupCells> self(this);
    PowerupDummy::CellPort port;
    port.count = static_cast<int>(g->gridHolders.size());
    port.hasCard = [self](int i) {
        const GridHolder* h = self ? Cell(self->grid.Get(), i) : nullptr;
        return h && h->HasCard();
    };
    port.canReceive = [self](int i) { return self && self->CanReceive(i); };
    port.spawnAndAttach = [self](int i, const PowerupSpec& spec) {
        return self && self->Spawn(i, spec);
    };
    d->cells = std::move(port);
    // Old handlers are removed before new ones are added; otherwise a second Bind would report
    // each attach twice.
    for (Subscription& s : subscriptions_)
        if (auto* h = dynamic_cast<GridHolder*>(s.cell.Get()))
            h->OnCardAttached.Unsubscribe(s.token);
    subscriptions_.clear();
    for (int i = 0; i < static_cast<int>(g->gridHolders.size()); ++i) {
        GridHolder* h = Cell(g, i);
        // An empty entry is skipped but still uses up its index, so later cells keep their
        // numbers.
        if (!h) continue;
        engine::Ref<PowerupDummy> target(d);
        const engine::EventToken t =
            h->OnCardAttached.Subscribe([target, i](bool attached, GridHolder*) {
                if (PowerupDummy* pd = target.Get()) pd->OnCardAttachedChanged(attached, i);
            });
        subscriptions_.push_back({engine::Ref<engine::Component>(h), t});
    }
    // Runs last, when the port and the events are both in place.
    d->RebuildFromCells();
}

void BuildingPopupCells::OnDestroy() {
    for (Subscription& s : subscriptions_)
        if (auto* h = dynamic_cast<GridHolder*>(s.cell.Get()))
            h->OnCardAttached.Unsubscribe(s.token);
    subscriptions_.clear();
}

// An id missing from the catalogue falls through to the type. With a selector its answer is final,
// even null; the catalogue is searched by type only when there is no selector.
const BuildingData* BuildingPopupCells::DefinitionFor(const PowerupSpec& spec) const {
    if (!spec.building.empty() && catalogue)
        if (const BuildingData* def = catalogue->FindDefinition(spec.building)) return def;
    if (GearSelectorManager* s = selector.Get()) return s->GetBuildingByType(spec.buildingType);
    return catalogue ? catalogue->GetBuildingData(spec.buildingType, CharacterTeam::Player)
                     : nullptr;
}

// A lifted card can leave its cell looking empty, so the dragged card's probes are checked too:
// while one still points at this cell, the cell is refused and the card keeps its place to return
// to.
bool BuildingPopupCells::CanReceive(int i) const {
    const GridHolder* h = Cell(grid.Get(), i);
    if (!h || h->isLocked || h->HasCard() || !h->gameObject().activeInHierarchy()) return false;
    // A card lifted off this cell comes back to it when the drag ends.
    if (const DragManager* dm = dragManager.Get())
        if (auto* drag = dynamic_cast<DraggableItem*>(dm->draggableObject()))
            if (drag->isBeingDragged)
                for (const auto& p : drag->RaycastPoints)
                    if (const RaycastPointers* probe = p.Get();
                        probe && probe->CurrentGrid.Get() == h)
                        return false;
    return true;
}

bool BuildingPopupCells::Spawn(int i, const PowerupSpec& spec) {
    GridHolder* h = Cell(grid.Get(), i);
    const BuildingData* def = DefinitionFor(spec);
    if (!h || !def || !HasCardPool()) return false;
    const glm::vec3 seat = HolderSeatPosition(*h);
    FortInstance* card = TakeOwnedCard(seat);
    if (!card) return false;
    card->InitBuilding(def);
    card->transform().SetPosition(seat);
    // Success needs both the result and the link to this very card. On failure the card returns to
    // the pool, so nothing is left lying on the board.
    if (!h->AttachCard(card) || h->AttachedCard.Get() != card) {
        ReturnPooledCard(card);
        return false;
    }
    SetCardProbes(*card, h);
    if (UXmanager* ux = card->uxmanager.Get())
        if (engine::ParticleSystem* p = ux->Upgrade.Get()) p->Play();
    return true;
}

}  // namespace game
