/*
 * Spawns fort cards on free cells from a cyclic list of choices, and runs the popup that offers
 * those choices. A click on a holder goes to the popup manager, which hands the choice to the
 * dummy; the dummy tries cells through its port and reports how many cards appeared. The queue of
 * free cells is built by RebuildFromCells and afterwards kept in step by OnCardAttachedChanged, so
 * attach events must keep arriving for it to match the board. The add button and the popup each
 * advance an index of their own, so paging through pairs does not move the button's next choice.
 */
#include "game/powerups/powerup_popup.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/random.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/content/item_data.h"

namespace game {

// ---- PowerupDummy

void PowerupDummy::Start() {
    // A rebuild before Start has already filled the queue; running it again would lose the order
    // that later attach events gave it.
    if (!started_) RebuildFromCells();
    if (engine::Button* b = addNextCardButton.Get()) {
        b->onClick.RemoveAllListeners();
        engine::Ref<PowerupDummy> self(this);
        b->onClick.AddListener([self] {
            if (self) self->OnAddNextCardClicked();
        });
    }
    UpdateAddButtonState();
}

// The queue comes out in ascending index order: four cells with a card on cell 1 give 0, 2, 3.
// Locked cells are queued as well, because only Free is asked here; CanReceive is asked when a
// card is about to spawn.
void PowerupDummy::RebuildFromCells() {
    started_ = true;
    freeQueue.clear();
    for (int i = 0; i < cells.count; ++i)
        if (Free(i)) freeQueue.push_back(i);
    UpdateAddButtonState();
}

// An index outside the range is not free. Without a hasCard callback each cell in range counts as
// empty.
bool PowerupDummy::Free(int cell) const {
    return cell >= 0 && cell < cells.count && !(cells.hasCard && cells.hasCard(cell));
}

bool PowerupDummy::CanReceive(int cell) const {
    return Free(cell) && (!cells.canReceive || cells.canReceive(cell));
}

bool PowerupDummy::IsQueued(int cell) const {
    return std::find(freeQueue.begin(), freeQueue.end(), cell) != freeQueue.end();
}

bool PowerupDummy::HasFreeCell() const {
    return std::any_of(freeQueue.begin(), freeQueue.end(), [this](int c) { return CanReceive(c); });
}

void PowerupDummy::UpdateAddButtonState() {
    if (engine::Button* b = addNextCardButton.Get()) b->interactable = !freeQueue.empty();
}

// Repeated events change nothing: an attach counts only for a queued cell, a detach only for an
// unqueued one that is really empty. A freed cell joins at the back, so freeing cell 1 turns 0, 2
// into 0, 2, 1.
void PowerupDummy::OnCardAttachedChanged(bool attached, int cell) {
    if (attached && IsQueued(cell))
        RebuildQueueWithout(cell);
    else if (!attached && !IsQueued(cell) && Free(cell))
        freeQueue.push_back(cell);
    UpdateAddButtonState();
}

// Reads the board again instead of erasing one entry, so the order returns to ascending: 0, 2, 1
// without 0 becomes 1, 2. Passing -1 matches no cell and leaves none out.
void PowerupDummy::RebuildQueueWithout(int removeTarget) {
    freeQueue.clear();
    for (int i = 0; i < cells.count; ++i)
        if (i != removeTarget && Free(i)) freeQueue.push_back(i);
}

bool PowerupDummy::SpawnAndAttach(int cell, const PowerupSpec& spec) {
    if (!CanReceive(cell) || !cells.spawnAndAttach) return false;
    if (!cells.spawnAndAttach(cell, spec)) return false;
    // The cell's attach event has normally taken it off the queue already.
    if (IsQueued(cell) && !Free(cell)) RebuildQueueWithout(cell);
    // Raised after the queue has been corrected, so a listener that reads it sees the state after
    // the spawn.
    if (onSpawned) onSpawned(cell);
    return true;
}

int PowerupDummy::SpawnOnAllFree(const PowerupSpec& spec) {
    int spawned = 0;
    // Walks the cell indices and not freeQueue, which the spawns rebuild while this loop runs.
    for (int i = 0; i < cells.count; ++i)
        if (CanReceive(i) && SpawnAndAttach(i, spec)) ++spawned;
    // Cells that could not take a card now (locked, a card lifted off) stay free and queued.
    RebuildQueueWithout(-1);
    return spawned;
}

int PowerupDummy::SpawnOnNextQueued(const PowerupSpec& spec) {
    // Iterates over a copy, because a failed check moves on while a spawn or its attach event can
    // rebuild freeQueue and invalidate its iterators.
    const std::deque<int> order = freeQueue;
    for (int cell : order)
        if (CanReceive(cell) && SpawnAndAttach(cell, spec)) return 1;
    return 0;
}

void PowerupDummy::ShowPowerup() {
    if (PowerupPopupManager* popup = powerupManager.Get()) popup->ShowNextPair();
}

void PowerupDummy::OnAddNextCardClicked() {
    AddNextCard();
    UpdateAddButtonState();
}

int PowerupDummy::AddNextCard() {
    if (powerupOptions.empty() || freeQueue.empty()) return 0;
    // Taken by value, so the choice survives a listener that changes powerupOptions during the
    // spawn. The index moves on before spawning, so a choice is used up even when no cell takes
    // it.
    const PowerupSpec spec = powerupOptions[static_cast<size_t>(nextIndex)];
    nextIndex = (nextIndex + 1) % static_cast<int>(powerupOptions.size());
    const int spawned = spec.all ? SpawnOnAllFree(spec) : SpawnOnNextQueued(spec);
    UpdateAddButtonState();
    return spawned;
}

int PowerupDummy::AddCardToAll() {
    if (powerupOptions.empty()) return 0;
    const int n = static_cast<int>(powerupOptions.size());
    const PowerupSpec spec = powerupOptions[static_cast<size_t>(nextIndex % n)];
    nextIndex = (nextIndex + 1) % n;
    int spawned = 0;
    if (spec.all) {
        spawned = SpawnOnAllFree(spec);
    } else {
        // The choice read above only selects this branch; each cell then takes the one after it.
        // With three options and nextIndex 0, the cells receive options 1, 2, 0 and so on, one
        // card per cell whatever their all flag says.
        for (int i = 0; i < cells.count; ++i) {
            if (!CanReceive(i)) continue;
            const PowerupSpec next = powerupOptions[static_cast<size_t>(nextIndex % n)];
            nextIndex = (nextIndex + 1) % n;
            if (SpawnAndAttach(i, next)) ++spawned;
        }
    }
    UpdateAddButtonState();
    return spawned;
}

int PowerupDummy::FillCurrentEmpties() {
    int spawned = 0;
    // Locked cells stay queued, so the queue may never empty; stopping at the first round without
    // a spawn is what ends the loop.
    while (!freeQueue.empty() && !powerupOptions.empty()) {
        const int one = AddNextCard();
        if (one == 0) break;  // what is left cannot take a card now
        spawned += one;
    }
    UpdateAddButtonState();
    return spawned;
}

int PowerupDummy::ApplyPowerupSpec(const PowerupSpec& spec) {
    const int spawned = spec.all ? SpawnOnAllFree(spec) : SpawnOnNextQueued(spec);
    UpdateAddButtonState();
    return spawned;
}

std::pair<int, int> PowerupDummy::RollTwoDistinct() const {
    const int n = static_cast<int>(powerupOptions.size());
    // Two distinct indices need two options. The pair {0, 0} stands for "no roll", and with an
    // empty list not even index 0 exists.
    if (n < 2) return {0, 0};
    const int i = engine::Random::Range(0, n);
    int j = i;
    while (j == i)
        j = engine::Random::Range(0, n);
    return {i, j};
}

// ---- PowerupDataHolder

void PowerupDataHolder::Init(const PowerupSpec& a_spec, const std::string& iconSprite,
                             PowerupPopupManager* a_owner) {
    spec = a_spec;
    owner = a_owner;
    if (engine::Text* t = TypeText.Get())
        t->SetText(a_owner ? a_owner->TypeNameFor(a_spec)
                           : std::string(ToString(a_spec.buildingType)));
    if (engine::Text* t = levelText.Get()) t->SetText(fmt::format("Lv {0}", a_spec.level));
    if (engine::Image* i = icon.Get()) i->sprite = iconSprite;
    if (engine::GameObject* note = allCellsNote.Get()) note->SetActive(a_spec.all);
    if (engine::Button* b = button.Get()) {
        // Holders are initialised again for each pair shown; without clearing, one click would
        // also apply the choices shown earlier.
        b->onClick.RemoveAllListeners();
        engine::Ref<PowerupPopupManager> target(a_owner);
        // The listener keeps its own copy, so a click applies the choice that was displayed even
        // if the holder's spec changes later.
        const PowerupSpec picked = a_spec;
        b->onClick.AddListener([target, picked] {
            if (target) target->OnHolderClicked(picked);
        });
    }
}

// ---- PowerupPopupManager

bool PowerupPopupManager::isOpen() const {
    const engine::GameObject* r = root.Get();
    return r && r->activeSelf();
}

std::string PowerupPopupManager::IconFor(const BuildingData* definition, int level) {
    if (!definition || definition->buildingSprites.empty()) return {};
    return definition->GetBuildingSprite(level);
}

std::string PowerupPopupManager::BadgeFor(const BuildingData* definition) {
    const ItemData* troop = definition ? definition->spawnedItem : nullptr;
    if (!troop || troop->SkinDatas.empty()) return {};
    const SkinData& skin = troop->SkinDatas.front();
    // Only the first skin is looked at. When both names are empty, ShowNextPair hides the badge's
    // ring.
    return skin.weaponFront.empty() ? skin.weaponBehind : skin.weaponFront;
}

std::string PowerupPopupManager::TypeNameFor(const PowerupSpec& spec) const {
    const BuildingData* def = definitionFor ? definitionFor(spec) : nullptr;
    if (def && def->spawnedItem && !def->spawnedItem->troopName.empty())
        return def->spawnedItem->troopName;
    return std::string(ToString(spec.buildingType));
}

// Choices wrap around: with five options and two holders, successive calls show 0 and 1, 2 and 3,
// then 4 and 0, leaving currentIndex at 1. The early return on an empty list also keeps the modulo
// from dividing by zero.
void PowerupPopupManager::ShowNextPair() {
    PowerupDummy* d = dummy.Get();
    if (!d || d->powerupOptions.empty()) return;
    const int n = static_cast<int>(d->powerupOptions.size());
    if (engine::GameObject* r = root.Get()) {
        r->SetActive(true);
        // The popup's entrance: it grows in.
        engine::Tweens().KillTweens(r);
        // Set back on each showing, so the popup grows from the same size even if an earlier
        // entrance was cut short.
        r->transform().localScale = glm::vec3(0.85f);
        engine::Tweens()
            .Scale(r->transform(), glm::vec3(1.0f), 0.25f)
            .SetEase(engine::Ease::OutBack);
    }
    for (size_t i = 0; i < holders.size(); ++i) {
        PowerupDataHolder* h = holders[i].Get();
        if (!h) continue;
        const PowerupSpec& spec =
            d->powerupOptions[static_cast<size_t>((currentIndex + static_cast<int>(i)) % n)];
        h->gameObject().SetActive(true);
        const BuildingData* def = definitionFor ? definitionFor(spec) : nullptr;
        h->Init(spec, IconFor(def, spec.level), this);
        if (engine::Image* b = h->badge.Get()) {
            b->sprite = BadgeFor(def);
            // The badge's ring goes with it.
            engine::Transform* ring = b->transform().parent();
            (ring ? ring->gameObject() : b->gameObject()).SetActive(!b->sprite.empty());
        }
    }
    currentIndex = (currentIndex + static_cast<int>(holders.size())) % n;
}

void PowerupPopupManager::OnHolderClicked(const PowerupSpec& spec) {
    // The first pick hides the root, so a second click arriving before the next pair is shown
    // spawns nothing.
    if (!isOpen()) return;
    PowerupDummy* d = dummy.Get();
    const int spawned = d ? d->ApplyPowerupSpec(spec) : 0;
    // Hidden before the callbacks run, so onPicked may call ShowNextPair and the popup stays open.
    // onPicked is told about a pick that spawned nothing too; the sound needs at least one card.
    if (engine::GameObject* r = root.Get()) r->SetActive(false);
    if (spawned > 0 && onUpgradeSound) onUpgradeSound();
    if (onPicked) onPicked(spawned);
}

}  // namespace game
