/*
 * Lends fort cards out of the pool manager's generic card pool and takes them back. The pool is
 * looked up again on each use through CardPool, so no pointer to it is kept between calls and a
 * missing manager simply reads as no pool. TakeOwnedCard adds the drag flags on top of
 * TakePooledCard, and ReturnPooledCard undoes a card's seat before the pool gets it.
 */
#include "game/economy/card_pool_access.h"

#include "game/board/draggable_item.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/raycast_pointers.h"
#include "game/core/pool_manager.h"

namespace game {

namespace {

PoolManager::ObjectPool* CardPool() {
    PoolManager* pools = PoolManager::Instance();
    return pools ? pools->GenericCardPool.get() : nullptr;
}

}  // namespace

bool HasCardPool() {
    return CardPool() != nullptr;
}

FortInstance* TakePooledCard(const glm::vec3& position) {
    PoolManager::ObjectPool* pool = CardPool();
    if (!pool) return nullptr;
    engine::GameObject* go = pool->Get(position);
    if (!go) return nullptr;
    auto* card = go->GetComponent<FortInstance>();
    if (!card) {
        pool->Return(go);
        return nullptr;
    }
    return card;
}

FortInstance* TakeOwnedCard(const glm::vec3& position) {
    FortInstance* card = TakePooledCard(position);
    if (!card) return nullptr;
    if (DraggableItem* drag = card->draggableItem.Get()) {
        drag->card = card;
        drag->isBeingDragged = false;
        drag->isLocked = false;
        drag->isPurchased = true;
    }
    return card;
}

void ReturnPooledCard(FortInstance* card) {
    if (!card) return;
    // The card's link to its holder can be out of date. Without the comparison, giving back one
    // card would empty a cell that by now holds another.
    if (GridHolder* holder = card->attachedHolder.Get())
        if (holder->AttachedCard.Get() == card) holder->DetachCard();
    // Cleared even when the holder did not match, so a card that is reused does not start out
    // linked to an old cell.
    card->attachedHolder.Reset();
    if (PoolManager::ObjectPool* pool = CardPool())
        pool->Return(&card->gameObject());
    else
        card->gameObject().SetActive(false);
}

glm::vec3 HolderSeatPosition(const GridHolder& holder) {
    if (const engine::Transform* v = holder.gridvisual.Get()) return v->position();
    return holder.transform().position();
}

void SetCardProbes(FortInstance& card, GridHolder* current) {
    DraggableItem* drag = card.draggableItem.Get();
    if (!drag) return;
    for (const auto& p : drag->RaycastPoints)
        if (RaycastPointers* probe = p.Get()) {
            probe->CurrentGrid = current;
            probe->AssumedGrid.Reset();
        }
}

}  // namespace game
