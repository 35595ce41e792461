/*
 * Copies a running match into a saved record and puts such a record back into the scene. The phase
 * event only raises a flag; LateUpdate does the work once per arranging phase, first applying a
 * pending record, then capturing and saving the match. Capture and Apply mirror each other field
 * by field, so a field added to one needs its partner in the other. Comparing the hash of the
 * applied record with that of the fresh capture shows whether the round trip was exact.
 */
#include "game/match/saved_match_keeper.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/board/draggable_item.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"
#include "game/content/building_data.h"
#include "game/core/coins_manager.h"
#include "game/core/match_phase.h"
#include "game/economy/building_loader.h"
#include "game/economy/card_pool_access.h"
#include "game/economy/enemy_ai_grid_controller.h"
#include "game/economy/gear_selector_manager.h"
#include "game/economy/ui_gear_purchase.h"
#include "game/match/match_loop.h"
#include "game/match/wave_manager.h"
#include "game/powerups/parameters_manager.h"
#include "game/powerups/powerups_manager.h"

namespace game {

namespace {

// Adds one entry per holder, even for a reference that is gone, because RestoreGrid and Fits match
// cells by index and count. Dead cards and cards without building data are saved as empty cells.
std::vector<SavedCell> CaptureGrid(const GridParent* grid) {
    std::vector<SavedCell> cells;
    if (!grid) return cells;
    for (const auto& ref : grid->gridHolders) {
        SavedCell c;
        if (const GridHolder* cell = ref.Get()) {
            // Restoring locks a cell only for an amount above 0, so a locked cell whose amount is
            // 0 is saved as 1 to stay locked. An unlocked cell is saved as 0 whatever its amount
            // says.
            c.lockAmount = cell->isLocked ? std::max(1, cell->lockAmount) : 0;
            const FortInstance* card = cell->AttachedCard.Get();
            if (card && card->IsCharacterAlive && card->buildingData)
                c.card = SavedCard{card->buildingData->id, card->cardLevel, card->currentHealth};
        }
        cells.push_back(std::move(c));
    }
    return cells;
}

// Hands the attached cards back to the pool before RestoreGrid draws from that pool and fills the
// same cells.
void ClearGrid(GridParent* grid) {
    if (!grid) return;
    for (const auto& ref : grid->gridHolders)
        if (GridHolder* cell = ref.Get())
            if (FortInstance* card = cell->AttachedCard.Get()) ReturnPooledCard(card);
}

// A card that cannot be placed makes the result false, but the remaining cells are still restored.
// Without a grid, only an empty cell list counts as success.
bool RestoreGrid(GridParent* grid, const std::vector<SavedCell>& cells,
                 const BuildingsDataAll& buildings, CharacterTeam team) {
    if (!grid) return cells.empty();
    bool ok = true;
    for (size_t i = 0; i < cells.size() && i < grid->gridHolders.size(); ++i) {
        GridHolder* cell = grid->gridHolders[i].Get();
        if (!cell) continue;
        const SavedCell& saved = cells[i];
        // The lock is set before the test for a card, so that empty cells get theirs too.
        cell->lockAmount = saved.lockAmount;
        cell->SetLocked(saved.lockAmount > 0);
        if (!saved.card) continue;
        const BuildingData* def = buildings.FindDefinition(saved.card->building);
        // An unknown building skips the pool altogether, so no card is taken that would then have
        // to be returned.
        FortInstance* card = def ? TakePooledCard(HolderSeatPosition(*cell)) : nullptr;
        if (!card) {
            ok = false;
            continue;
        }
        if (DraggableItem* drag = card->draggableItem.Get()) {
            drag->card = card;
            drag->isPurchased = true;
            drag->isLocked = false;
            drag->isBeingDragged = false;
        }
        // InitBuilding runs before the saved values are written, so nothing it sets can replace
        // them. RefreshVisuals follows the level and health so that it draws from the restored
        // numbers.
        card->InitBuilding(def);
        card->characterTeam = team;
        card->cardLevel = saved.card->level;
        // Full health is not in the record; it is worked out again from the definition at the
        // saved level, while the current health comes from the record.
        card->totalHealth = std::max(0.0f, def->GetHealthAtLevel(saved.card->level));
        card->currentHealth = saved.card->health;
        card->RefreshVisuals();
        card->transform().SetPosition(HolderSeatPosition(*cell));
        // A refused card goes back to the pool, otherwise it would stay in the scene without a
        // cell.
        if (!cell->AttachCard(card)) {
            ReturnPooledCard(card);
            ok = false;
            continue;
        }
        SetCardProbes(*card, cell);
    }
    return ok;
}

}  // namespace

void SavedMatchKeeper::Start() {
    // A token already held means the handler is subscribed; subscribing again would lose the first
    // token and with it the means to unsubscribe.
    if (phaseToken_) return;
    if (MatchPhase* phase = MatchPhase::Current()) {
        phase_ = phase;
        // The handler holds a Ref and tests it, so an event arriving after this component is gone
        // does nothing.
        engine::Ref<SavedMatchKeeper> self(this);
        phaseToken_ = phase->onGameStateChanged.Subscribe([self](GameState s) {
            if (self) self->OnPhase(s);
        });
        // The match may already be arranging (it opens in that phase).
        if (phase->state == GameState::CardsArrange && phase->gameStarted) arrangeStarted_ = true;
    }
}

void SavedMatchKeeper::OnDestroy() {
    if (MatchPhase* phase = phase_.Get(); phase && phaseToken_)
        phase->onGameStateChanged.Unsubscribe(phaseToken_);
    phaseToken_ = 0;
}

// Saving here would catch the match in the middle of the phase change, before the other listeners
// have run. The flag puts it off to LateUpdate.
void SavedMatchKeeper::OnPhase(GameState state) {
    if (state == GameState::CardsArrange) arrangeStarted_ = true;
}

// An unloading scene is left alone, so its half-dismantled grids never overwrite the record. The
// game-over test comes before saving, so a finished match cannot be written again after it was
// cleared.
void SavedMatchKeeper::LateUpdate() {
    MatchPhase* phase = phase_.Get();
    if (!phase) return;
    engine::Scene* scene = gameObject().scene();
    if (scene && scene->unloading()) return;
    if (phase->gameOver) {
        // A finished match is never continued.
        if (!cleared_) {
            cleared_ = true;
            arrangeStarted_ = false;
            saved_match::Clear();
        }
        return;
    }
    if (!arrangeStarted_) return;
    // Lowered before the state test: if the phase has already moved on, this save is dropped and
    // the next arranging phase raises the flag again.
    arrangeStarted_ = false;
    if (phase->state != GameState::CardsArrange) return;
    std::string applied;
    if (restore) {
        // The record is moved out and restore emptied before Apply, so a record that does not fit
        // is tried once and not again in each later phase.
        SavedMatchRecord record = std::move(*restore);
        restore.reset();
        if (Apply(record)) {
            applied = record.Hash();
            engine::Log::Info(fmt::format("[Save] continued level {} at wave {}", record.level + 1,
                                          record.waveIndex + 1));
        }
    }
    // Captured after any restore. When the record did not fit, the match as it stands is what gets
    // saved over it.
    const SavedMatchRecord now = Capture();
    if (!applied.empty()) {
        continuedFrom_ = applied;
        restoredExactly_ = now.Hash() == applied;
        if (!restoredExactly_)
            engine::Log::Warn("[Save] the continued match differs from the one saved");
    }
    if (saved_match::Save(now)) {
        lastHash_ = now.Hash();
        ++saves_;
    }
}

// Parts that are absent leave their fields at the defaults, which for the parameter and powerup
// lists means empty; Fits accepts those as nothing to compare.
SavedMatchRecord SavedMatchKeeper::Capture() const {
    SavedMatchRecord r;
    r.dataVersion = dataVersion;
    r.level = level;
    if (const WaveManager* w = waves.Get()) r.waveIndex = w->NextWaveIndex();
    if (const MatchLoop* l = loop.Get()) r.wavesFought = l->wavesFought();
    r.playerCells = CaptureGrid(playerGrid.Get());
    r.enemyCells = CaptureGrid(enemyGrid.Get());
    if (const CoinsManager* c = coins.Get()) r.coins = c->coins;
    if (const BuildingLoader* t = tray.Get()) {
        r.buildPoints = t->MeatCount;
        r.buildPointProgress = t->sharedElapsed;
    }
    if (const ParametersManager* p = parameters.Get())
        for (const PowerupParameter& param : p->powerupParameters)
            r.parameterValues.push_back(param.currentValue);
    if (const PowerupsManager* m = powerups.Get())
        for (const PowerupDefinition& d : m->powerupDataArray) {
            r.powerupLevels.push_back(d.level);
            r.powerupPrices.push_back(d.price);
        }
    if (const UIGearPurchase* s = shop.Get()) {
        // An empty slot is kept as "" so that the later offers stay on their own slots.
        for (const BuildingData* b : s->selectedBuildingType)
            r.shopOffer.push_back(b ? b->id : std::string());
        r.rerollPrice = s->RerollPrice;
        r.rerollLevel = s->RerollLevel;
    }
    if (const EnemyAIGridController* e = enemyBuilder.Get())
        r.enemyBuildPoints = e->enemyBuildPoints;
    r.random = engine::Random::Source().state();
    return r;
}

// Checks everything that could stop a restore before Apply touches the scene. A missing grid
// counts as 0 cells, so it fits only a record that has none for it.
bool SavedMatchKeeper::Fits(const SavedMatchRecord& r, std::string& why) const {
    auto cellsOf = [](const engine::Ref<GridParent>& g) {
        return g ? g->gridHolders.size() : size_t{0};
    };
    if (r.playerCells.size() != cellsOf(playerGrid) || r.enemyCells.size() != cellsOf(enemyGrid)) {
        why = "its grids have another number of cells";
        return false;
    }
    if (!buildings) {
        why = "the match has no building catalogue";
        return false;
    }
    // The empty id passes because it marks an empty shop slot.
    auto known = [&](const std::string& id) { return id.empty() || buildings->FindDefinition(id); };
    for (const auto* cells : {&r.playerCells, &r.enemyCells})
        for (const SavedCell& c : *cells)
            if (c.card && !known(c.card->building)) {
                why = "it names an unknown building \"" + c.card->building + "\"";
                return false;
            }
    for (const std::string& id : r.shopOffer)
        if (!known(id)) {
            why = "its shop offers an unknown building \"" + id + "\"";
            return false;
        }
    if (const ParametersManager* p = parameters.Get();
        p && !r.parameterValues.empty() &&
        r.parameterValues.size() != p->powerupParameters.size()) {
        why = "it has another number of player parameters";
        return false;
    }
    if (const PowerupsManager* m = powerups.Get();
        m && !r.powerupLevels.empty() && r.powerupLevels.size() != m->powerupDataArray.size()) {
        why = "it has another number of powerups";
        return false;
    }
    return true;
}

// Fits has to come first, since the cards now on the grids are given up right after it.
bool SavedMatchKeeper::Apply(const SavedMatchRecord& r) {
    std::string why;
    if (!Fits(r, why)) {
        engine::Log::Warn("[Save] the saved match does not fit this match: " + why +
                          "; it is played from the start");
        return false;
    }
    ClearGrid(playerGrid.Get());
    ClearGrid(enemyGrid.Get());
    bool ok = RestoreGrid(playerGrid.Get(), r.playerCells, *buildings, CharacterTeam::Player);
    // The call stands left of && so that the enemy grid is restored even when the player grid
    // reported a failure.
    ok = RestoreGrid(enemyGrid.Get(), r.enemyCells, *buildings, CharacterTeam::Enemy) && ok;
    if (CoinsManager* c = coins.Get()) {
        c->coins = r.coins;
        c->OnmoneyValueChanged.Invoke();
    }
    if (BuildingLoader* t = tray.Get()) {
        // The values are written directly, so the text, the bar and the listeners have to be
        // brought up to date by hand afterwards.
        t->MeatCount = r.buildPoints;
        t->sharedElapsed = r.buildPointProgress;
        t->UpdateMeatText();
        t->UpdateProgressBar();
        t->OnMeatModified.Invoke(t->MeatCount);
    }
    if (ParametersManager* p = parameters.Get())
        for (size_t i = 0; i < r.parameterValues.size() && i < p->powerupParameters.size(); ++i)
            p->powerupParameters[i].currentValue = r.parameterValues[i];
    if (UIGearPurchase* s = shop.Get()) {
        // The offer is rebuilt slot by slot, with null for "", before the gears are spawned from
        // it. The reroll price and level are set after the spawn and before the button is
        // refreshed from them.
        s->selectedBuildingType.clear();
        for (const std::string& id : r.shopOffer)
            s->selectedBuildingType.push_back(id.empty() ? nullptr : buildings->FindDefinition(id));
        s->SpawnGearsAtOptionPosition();
        s->RerollPrice = r.rerollPrice;
        s->RerollLevel = r.rerollLevel;
        s->RefreshRerollIntractiblity();
        // The next roll must not repeat the offer on the slots now.
        if (GearSelectorManager* g = selector.Get()) {
            g->lastRollSelections.clear();
            for (const BuildingData* b : s->selectedBuildingType)
                if (b) g->lastRollSelections.push_back(b);
        }
    }
    if (EnemyAIGridController* e = enemyBuilder.Get()) e->enemyBuildPoints = r.enemyBuildPoints;
    if (PowerupsManager* m = powerups.Get())
        for (size_t i = 0; i < r.powerupLevels.size() && i < m->powerupDataArray.size(); ++i) {
            // One index serves both lists; FromJson has made sure that they are equally long.
            m->powerupDataArray[i].level = r.powerupLevels[i];
            m->powerupDataArray[i].price = r.powerupPrices[i];
        }
    if (WaveManager* w = waves.Get()) w->ResumeAt(r.waveIndex);
    if (MatchLoop* l = loop.Get()) l->ResumeAfterWaves(r.wavesFought);
    // Set last, so that random numbers drawn by the steps above do not shift the restored
    // sequence.
    engine::Random::Source().SetState(r.random);
    if (!ok) engine::Log::Warn("[Save] some saved cards could not be put back");
    return ok;
}

}  // namespace game
