/*
 * Copies the state of the between-wave screens into plain structs, then turns those into JSON.
 * ReadRewards looks through the active scene and the parameters singleton and fills in only what
 * it finds; the Json functions work on that result alone and give null for an absent part. A
 * RewardsInfo is a copy of one moment and does not follow later changes in the scene.
 */
#include "game/runner/reward_reader.h"

#include "engine/core/runtime.h"
#include "engine/ui/selectable.h"
#include "game/core/coins_manager.h"
#include "game/match/wave_manager.h"
#include "game/powerups/parameters_manager.h"
#include "game/powerups/power_up_container.h"
#include "game/powerups/powerup_popup.h"

namespace game::runner {

namespace {

engine::Scene* ActiveScene() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? rt->scenes.activeScene() : nullptr;
}

}  // namespace

RewardsInfo ReadRewards() {
    RewardsInfo r;
    engine::Scene* scene = ActiveScene();
    // Without a scene everything stays absent, the parameters included, although they come from a
    // singleton and not from the scene.
    if (!scene) return r;
    if (const PowerUpContainer* panel = scene->FindObjectOfType<PowerUpContainer>(true);
        panel && panel->isOpen()) {
        PowerupPanelInfo p;
        const int coins = PowerUpContainer::Coins();
        for (size_t i = 0; i < panel->powerupCards.size(); ++i) {
            const PowerupCard* card = panel->powerupCards[i].Get();
            if (!card || !card->gameObject().activeSelf() || !card->upgradeData) continue;
            const PowerupDefinition& d = *card->upgradeData;
            PowerupOfferInfo o;
            // Keeps the index in powerupCards, not the position in the offer: with card 1 inactive
            // the offer has slots 0 and 2, and the ui name built from a slot still fits its card.
            o.slot = static_cast<int>(i);
            o.name = d.name;
            o.kind = std::string(ToString(d.upgradeType));
            o.price = d.price;
            o.level = d.level;
            o.maxLevel = d.maxLevel;
            // A price equal to the coins is affordable (50 coins, price 50), but a maxed powerup
            // is not, whatever the coins.
            o.affordable = coins >= d.price && !d.IsMaxed();
            p.offer.push_back(std::move(o));
        }
        p.shufflePrice = panel->initialPrice;
        const engine::Button* shuffle = panel->ShuffleButton.Get();
        // A missing button reads as unable to shuffle.
        p.canShuffle = shuffle && shuffle->IsInteractable();
        p.closing = panel->closing();
        r.panel = std::move(p);
    }
    if (const PowerupPopupManager* popup = scene->FindObjectOfType<PowerupPopupManager>(true);
        popup && popup->isOpen()) {
        // An open popup without active holders gives an empty list, which stays distinct from the
        // absent value of a closed one.
        std::vector<PopupChoiceInfo> choices;
        for (size_t i = 0; i < popup->holders.size(); ++i) {
            const PowerupDataHolder* h = popup->holders[i].Get();
            if (!h || !h->gameObject().activeSelf()) continue;
            PopupChoiceInfo c;
            c.slot = static_cast<int>(i);
            c.name = h->spec.name;
            c.building = h->spec.building;
            c.type = popup->TypeNameFor(h->spec);
            c.level = h->spec.level;
            c.all = h->spec.all;
            choices.push_back(std::move(c));
        }
        r.popup = std::move(choices);
    }
    // A schedule with no waves counts as absent, so WaveJson gives null for it instead of a count
    // of 0.
    if (const WaveManager* waves = scene->FindObjectOfType<WaveManager>(true);
        waves && waves->GetTotalWaves() > 0) {
        WaveInfo w;
        w.index = waves->GetCurrentWaveIndex();
        w.count = waves->GetTotalWaves();
        // True for a cleared current wave and also once the whole schedule is completed.
        w.cleared = waves->waveCleared() || waves->AreAllWavesCompleted();
        r.wave = w;
    }
    if (const ParametersManager* params = ParametersManager::Instance())
        for (const PowerupParameter& p : params->powerupParameters)
            r.parameters.emplace_back(std::string(ToString(p.type)), p.currentValue);
    return r;
}

Json PowerupPanelJson(const RewardsInfo& r) {
    if (!r.panel) return nullptr;
    Json offer = Json::array();
    for (const PowerupOfferInfo& o : r.panel->offer) {
        Json e;
        e["slot"] = o.slot;
        e["name"] = o.name;
        e["kind"] = o.kind;
        e["price"] = o.price;
        e["level"] = o.level;
        e["maxLevel"] = o.maxLevel;
        e["affordable"] = o.affordable;
        offer.push_back(std::move(e));
    }
    Json p;
    p["offer"] = std::move(offer);
    p["shufflePrice"] = r.panel->shufflePrice;
    p["canShuffle"] = r.panel->canShuffle;
    p["closing"] = r.panel->closing;
    return p;
}

Json BuildingPopupJson(const RewardsInfo& r) {
    if (!r.popup) return nullptr;
    Json choices = Json::array();
    for (const PopupChoiceInfo& c : *r.popup) {
        Json e;
        e["slot"] = c.slot;
        e["name"] = c.name;
        // An empty building name is written as null, so readers need not treat the empty string as
        // a special case.
        e["building"] = c.building.empty() ? Json(nullptr) : Json(c.building);
        e["type"] = c.type;
        e["level"] = c.level;
        e["all"] = c.all;
        choices.push_back(std::move(e));
    }
    Json p;
    p["choices"] = std::move(choices);
    return p;
}

Json WaveJson(const RewardsInfo& r) {
    if (!r.wave) return nullptr;
    Json w;
    w["index"] = r.wave->index;
    w["count"] = r.wave->count;
    w["cleared"] = r.wave->cleared;
    return w;
}

// An empty list gives null, not an empty object. The kind is the key, so if a kind occurred twice
// the later value would replace the earlier one.
Json ParametersJson(const RewardsInfo& r) {
    if (r.parameters.empty()) return nullptr;
    Json p = Json::object();
    for (const auto& [kind, value] : r.parameters)
        p[kind] = Number(value);
    return p;
}

}  // namespace game::runner
