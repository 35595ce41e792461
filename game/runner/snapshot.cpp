/*
 * Turns the running game into one JSON object and a hash of it. BuildSnapshot reads the match and
 * the rewards once and passes those records to small builders, while other builders go straight to
 * the scenes, canvases and singletons. The object keeps its fields in insertion order and
 * StateHash walks them in that order, so reordering the assignments changes the hash. The hash is
 * taken when the other fields are in place, and the log is added after it. Missing values are
 * mostly written as null, and Lookup follows a dotted path through the result.
 */
#include "game/runner/snapshot.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "engine/core/present_hooks.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/combat/character_handler.h"
#include "game/core/troop_manager.h"
#include "game/match/game_manager.h"
#include "game/runner/combat_reader.h"
#include "game/runner/home_reader.h"
#include "game/runner/layout_check.h"
#include "game/runner/match_reader.h"
#include "game/runner/reward_reader.h"
#include "game/runner/tutorial_reader.h"

namespace game::runner {

namespace {

Json Opt(const std::optional<int>& v) {
    return v ? Json(*v) : Json(nullptr);
}

Json OptNumber(const std::optional<double>& v) {
    return v ? Number(*v) : Json(nullptr);
}

// An empty cell gives null, which keeps it apart from a card whose building name is empty: that
// one is still an object, with a null building.
Json CardJson(const std::optional<CardInfo>& card) {
    if (!card) return nullptr;
    Json c;
    c["building"] = card->building.empty() ? Json(nullptr) : Json(card->building);
    c["level"] = card->level;
    c["team"] = ToString(card->team);
    c["health"] = Number(card->health);
    c["totalHealth"] = Number(card->totalHealth);
    c["armour"] = card->armour;
    c["alive"] = card->alive;
    return c;
}

Json GridJson(const GridInfo& g) {
    Json cells = Json::array();
    for (const CellInfo& cell : g.cells) {
        Json c;
        c["index"] = cell.index;
        c["locked"] = cell.locked;
        c["lockAmount"] = cell.lockAmount;
        c["card"] = CardJson(cell.card);
        cells.push_back(std::move(c));
    }
    return cells;
}

Json ShapeJson(const GridInfo& g) {
    if (!g.present) return nullptr;
    Json s;
    s["columns"] = g.columns;
    s["rows"] = g.rows;
    return s;
}

Json ShopJson(const MatchInfo& m) {
    Json shop = Json::array();
    for (const ShopSlotInfo& s : m.shop) {
        Json o;
        o["slot"] = s.slot;
        o["building"] = s.building ? Json(*s.building) : Json(nullptr);
        o["level"] = Opt(s.level);
        o["price"] = s.price;
        o["bought"] = s.bought;
        shop.push_back(std::move(o));
    }
    return shop;
}

Json TrayJson(const MatchInfo& m) {
    Json tray = Json::array();
    for (const TrayInfo& t : m.tray) {
        Json o;
        o["index"] = t.index;
        o["building"] = t.building.empty() ? Json(nullptr) : Json(t.building);
        o["cost"] = t.cost;
        o["interactable"] = t.interactable;
        o["visible"] = t.visible;
        tray.push_back(std::move(o));
    }
    return tray;
}

// Looks only in the scene it is given. Without a scene the list is empty rather than null, so a
// reader can iterate it either way.
Json UnitsJson(engine::Scene* scene) {
    Json units = Json::array();
    if (!scene) return units;
    for (CharacterHandler* u : scene->FindObjectsOfType<CharacterHandler>()) {
        Json o;
        o["team"] = ToString(u->characterTeam);
        o["kind"] = ToString(u->CharacterType);
        o["level"] = u->buffsAndParams ? Json(u->buffsAndParams->level) : Json(nullptr);
        o["health"] = Number(u->CurrentHealth());
        const glm::vec3 p = u->transform().position();
        o["x"] = Number(p.x);
        o["y"] = Number(p.y);
        o["state"] = ToString(u->currentState);
        units.push_back(std::move(o));
    }
    return units;
}

// Null without a game manager or a hero. The hero is held as a Combatant, so health and buffs are
// reached through separate casts. A hero that is not an IDamagable keeps both health keys as null,
// while one that is not a CharacterHandler with parameters lacks the five buff keys altogether,
// and Lookup of "hero.attack" then finds nothing.
Json HeroJson() {
    GameManager* gm = GameManager::Instance();
    Combatant* hero = gm ? gm->playerCH.Get() : nullptr;
    if (!hero) return nullptr;
    Json h;
    if (auto* d = dynamic_cast<IDamagable*>(hero)) {
        h["health"] = Number(d->CurrentHealth());
        h["totalHealth"] = Number(d->TotalHealth());
    } else {
        h["health"] = nullptr;
        h["totalHealth"] = nullptr;
    }
    h["alive"] = hero->isAlive();
    // What the powerups change on the hero.
    if (auto* ch = dynamic_cast<CharacterHandler*>(hero); ch && ch->buffsAndParams) {
        const BuffsAndParams& b = *ch->buffsAndParams;
        h["attack"] = Number(b.AttacksDamage);
        h["armour"] = b.Armour;
        h["damageReduction"] = Number(b.DamageReductionPercent);
        h["missChance"] = Number(b.EnemyMissChancePercent);
        h["healthSteal"] = Number(b.HealthStealPercent);
    }
    return h;
}

// Needs an active component and, when there is a graphic, one that is enabled with an effective
// alpha above zero. A null graphic leaves the answer to the component alone. Position is not
// looked at, so something outside the screen can still count as visible.
bool Visible(const engine::Component& c, const engine::Graphic* g) {
    if (!c.isActiveAndEnabled() || c.gameObject().IsDestroyed()) return false;
    return !g || (g->isActiveAndEnabled() && g->EffectiveColor().w > 0.0f);
}

// Visits the persistent scene before the active one, which may be null. Callers must spell out T,
// because it cannot be deduced from a lambda passed as a std::function.
template <typename T>
void ForEachInScenes(engine::Runtime& rt, const std::function<void(T&)>& fn) {
    for (engine::Scene* scene : {&rt.scenes.persistentScene(), rt.scenes.activeScene()}) {
        if (!scene) continue;
        for (T* c : scene->FindObjectsOfType<T>(true))
            if (!c->gameObject().IsDestroyed()) fn(*c);
    }
}

Json ButtonsJson(engine::Runtime& rt) {
    Json buttons = Json::array();
    ForEachInScenes<engine::Button>(rt, [&](engine::Button& b) {
        Json o;
        o["name"] = b.gameObject().name;
        o["visible"] = Visible(b, b.targetGraphic());
        o["interactable"] = b.IsInteractable();
        buttons.push_back(std::move(o));
    });
    return buttons;
}

// Starts from root screen-space canvases instead of using ForEachInScenes, so a label outside such
// a canvas is left out. Nested canvases are skipped as starting points because the walk down from
// their root already covers their labels, which would otherwise be listed twice.
Json TextsJson(engine::Runtime& rt) {
    Json texts = Json::array();
    for (engine::Canvas* canvas : engine::Canvas::AllCanvases()) {
        if (!canvas->isRootCanvas() || canvas->renderMode != engine::CanvasRenderMode::ScreenSpace)
            continue;
        const engine::Scene* scene = canvas->gameObject().scene();
        if (scene != rt.scenes.activeScene() && scene != &rt.scenes.persistentScene()) continue;
        std::vector<engine::Text*> labels;
        canvas->gameObject().GetComponentsInChildren<engine::Text>(labels, true);
        for (engine::Text* t : labels) {
            if (t->gameObject().IsDestroyed()) continue;
            Json o;
            o["name"] = t->gameObject().name;
            o["text"] = t->text;
            o["visible"] = Visible(*t, t);
            texts.push_back(std::move(o));
        }
    }
    return texts;
}

// Running hash: each byte is xored into the state, which is then multiplied with unsigned
// wraparound. The result depends on the order of the input, so callers must feed values in a fixed
// order.
class Fnv {
  public:
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ull;
        }
    }
    // The closing zero byte marks where a string ends; without it "ab" then "c" would hash the
    // same as "a" then "bc".
    void Text(std::string_view s) {
        Bytes(s.data(), s.size());
        Bytes("\0", 1);
    }
    // Hashes the raw bytes, so T must be a plain type without padding. 0.0f and -0.0f hash
    // differently here although they compare equal.
    template <typename T>
    void Value(T v) {
        Bytes(&v, sizeof v);
    }
    uint64_t value() const { return h_; }

  private:
    uint64_t h_ = 1469598103934665603ull;
};

}  // namespace

// Whole values become integers, so 3.0 prints as 3 and -0.0 as 0. The bound of 9.0e15 lies just
// under 2^53, up to which a double holds every whole number, and keeps the cast well inside long
// long. NaN and infinities become null, as JSON has no number for them.
Json Number(double value) {
    if (!std::isfinite(value)) return nullptr;
    if (std::trunc(value) == value && std::fabs(value) < 9.0e15)
        return static_cast<long long>(value);
    return value;
}

Json Number(float value) {
    if (!std::isfinite(value)) return nullptr;
    if (std::trunc(value) == value && std::fabs(value) < 9.0e15)
        return static_cast<long long>(value);
    // Going through text drops the digits a plain widening would add: 93.3f is written as "93.3"
    // and read back as the double nearest to 93.3. One byte of the buffer is held back for the
    // terminator strtod needs.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, value);
    if (ec != std::errc()) return static_cast<double>(value);
    *end = '\0';
    return std::strtod(buf, nullptr);
}

// An indent of -1 keeps the output on one line, and non-ASCII text stays as UTF-8 instead of being
// escaped. With the library's default strict handler, invalid UTF-8 would throw, here and in
// StateHash.
std::string Dump(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Takes extras by value so that the log lines can be moved into the result instead of copied.
Json BuildSnapshot(engine::Runtime& rt, SnapshotExtras extras) {
    const MatchInfo m = ReadMatch(extras.shop);
    engine::Scene* scene = rt.scenes.activeScene();
    TroopManager* troops = TroopManager::Instance();

    Json s;
    s["scene"] = rt.scenes.activeBuildIndex();
    s["frame"] = rt.time.frameCount();
    // Rounded to microseconds to keep floating-point noise out of the text: 0.0166666675 becomes
    // 0.016667.
    s["time"] = Number(std::round(rt.time.time() * 1e6) / 1e6);
    s["phase"] = m.hasController ? Json(std::string(ToString(m.phase))) : Json(nullptr);
    s["gameOver"] = m.gameOver;
    s["result"] = m.result ? Json(*m.result) : Json(nullptr);
    // The 0-based level index (what --level takes) and its files' number NNN (index + 1).
    s["level"] = Opt(extras.level);
    s["levelNumber"] = extras.level ? Json(*extras.level + 1) : Json(nullptr);
    s["coins"] = OptNumber(m.coins);
    s["buildPoints"] = Opt(m.buildPoints);
    s["rerollPrice"] = Opt(m.rerollPrice);
    s["shop"] = ShopJson(m);
    s["tray"] = TrayJson(m);
    // The JSON library reads a braced list as an object when each item is a pair starting with a
    // string, so this gives the keys "player" and "enemy", not nested arrays.
    s["gridShape"] = {{"player", ShapeJson(m.player)}, {"enemy", ShapeJson(m.enemy)}};
    s["grids"] = {{"player", GridJson(m.player)}, {"enemy", GridJson(m.enemy)}};
    s["troops"] = {{"player", troops ? Json(troops->playerTroopCount()) : Json(nullptr)},
                   {"enemy", troops ? Json(troops->enemyTroopCount()) : Json(nullptr)}};
    s["units"] = UnitsJson(scene);
    s["hero"] = HeroJson();
    const RewardsInfo rewards = ReadRewards();
    s["panels"] = {{"win", m.winPanel},
                   {"fail", m.failPanel},
                   {"powerups", PowerupPanelJson(rewards)},
                   {"buildingPopup", BuildingPopupJson(rewards)}};
    s["wave"] = WaveJson(rewards);
    s["parameters"] = ParametersJson(rewards);
    s["tutorial"] = TutorialJson();
    s["shots"] = ShotsJson();
    s["enemyBuilder"] = EnemyBuilderJson();
    AddScreenState(rt, s);
    s["buttons"] = ButtonsJson(rt);
    s["texts"] = TextsJson(rt);
    s["home"] = HomeJson();
    s["savedMatch"] = SavedMatchJson();
    // A field assigned above this line is part of the hash. One that should count towards
    // comparing two runs must not be moved below it.
    s["stateHash"] = StateHash(rt, s);
    s["log"] = std::move(extras.log);
    return s;
}

std::string StateHash(engine::Runtime& rt, const Json& snapshot) {
    engine::RunPresentHooks();  // the scene as a drawn frame would show it
    Fnv h;
    for (auto it = snapshot.begin(); it != snapshot.end(); ++it) {
        // Skipping both keys lets a finished snapshot be hashed too: it feeds the same fields as
        // the unfinished one did while being built.
        if (it.key() == "log" || it.key() == "stateHash") continue;
        h.Text(it.key());
        h.Text(Dump(it.value()));
    }
    for (engine::Scene* scene : {&rt.scenes.persistentScene(), rt.scenes.activeScene()}) {
        if (!scene) continue;
        h.Value(static_cast<uint64_t>(scene->ObjectCount()));
        // Objects are fed by their index in the scene, so two runs match only if they hold the
        // same objects in the same order.
        for (size_t i = 0; i < scene->ObjectCount(); ++i) {
            const engine::GameObject* go = scene->ObjectAt(i);
            h.Text(go->name);
            h.Value(static_cast<uint8_t>(go->activeInHierarchy()));
            const glm::vec3 p = go->transform().position();
            h.Value(p.x);
            h.Value(p.y);
            h.Value(p.z);
        }
    }
    engine::Rng copy = engine::Random::Source();
    h.Value(copy.NextU64());
    char out[17];
    static const char* kHex = "0123456789abcdef";
    uint64_t v = h.value();
    // Fills from the right, lowest four bits first, so leading zeros are kept: 0x2a gives fourteen
    // zeros and then "2a".
    for (int i = 15; i >= 0; --i) {
        out[i] = kHex[v & 0xF];
        v >>= 4;
    }
    out[16] = '\0';
    return out;
}

// Takes one part of the path per turn. "grids.player.0.card" goes through two object keys, then
// element 0, then its "card". An empty path gives the root itself. The result points into root, so
// it holds only while root lives and is not changed.
const Json* Lookup(const Json& root, std::string_view path) {
    const Json* at = &root;
    while (!path.empty()) {
        const size_t dot = path.find('.');
        const std::string_view part = path.substr(0, dot);
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
        if (at->is_object()) {
            auto it = at->find(std::string(part));
            if (it == at->end()) return nullptr;
            at = &*it;
        } else if (at->is_array()) {
            size_t index = 0;
            auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
            // Only a part that is a number from end to end counts as an index, and one past the
            // end fails without trying names. A part such as "2x" falls through to the search by
            // name.
            if (ec == std::errc() && end == part.data() + part.size()) {
                if (index >= at->size()) return nullptr;
                at = &(*at)[index];
                continue;
            }
            const Json* named = nullptr;
            // The first match wins, so later elements with the same name can be reached only by
            // index.
            for (const Json& e : *at)
                if (!named && e.is_object() && e.contains("name") && e["name"] == part) named = &e;
            if (!named) return nullptr;
            at = named;
        } else {
            return nullptr;
        }
    }
    return at;
}

}  // namespace game::runner
