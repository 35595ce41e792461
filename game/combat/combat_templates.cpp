/*
 * Assembles the objects of combat in code: small helpers make sprites, particle systems and UI
 * parts, the templates and builders join them into units, projectiles, effects and castles, and
 * BuildCombatWorld hands the templates to the pools. Templates and the castle builder create their
 * root inactive, wire the references, and activate it last. Content arrives by two routes: the
 * current CombatContent, read each time a unit is built, and a shared pointer kept by the
 * projectile callbacks. InstallCombat runs the whole sequence for a scene, with the world first
 * and the hero last.
 */
#include "game/combat/combat_templates.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/board/ux_manager.h"
#include "game/combat/bullet_base_class.h"
#include "game/combat/character_canvas.h"
#include "game/combat/combat_step_system.h"
#include "game/combat/fire_patch.h"
#include "game/combat/floating_text_manager.h"
#include "game/combat/guns_handler.h"
#include "game/combat/nav_agent.h"
#include "game/combat/skin_manager.h"
#include "game/combat/unified_character_handler.h"
#include "game/combat/unit_animator.h"
#include "game/combat/unit_poser.h"
#include "game/content/item_data.h"
#include "game/core/character_handler_pool.h"
#include "game/core/data_handler.h"
#include "game/core/pool_manager.h"
#include "game/powerups/parameters_manager.h"
#include "game/powerups/perks_visualizer.h"

namespace game {

namespace {

// The position is local to the parent, so offsets given by callers scale and move with it.
engine::GameObject* Child(const char* name, engine::Transform& parent,
                          glm::vec3 at = glm::vec3(0.0f)) {
    engine::GameObject* go = engine::CreateObject(name, &parent);
    go->transform().localPosition = at;
    return go;
}

// Returns the renderer, not the object; callers that need to hide or reference the object go
// through gameObject().
engine::SpriteRenderer* Sprite(const char* name, engine::Transform& parent, glm::vec3 at,
                               glm::vec2 size, int layer = engine::SortingLayer::Units) {
    engine::GameObject* go = Child(name, parent, at);
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->size = size;
    sr->sortingLayer = layer;
    return sr;
}

// A one-shot burst of sprite particles that waits to be played (several may share an object).
engine::ParticleSystem* Burst(engine::GameObject* go, const char* sprite, glm::vec4 color,
                              int count, float speed, float size, float lifetime = 0.5f) {
    auto* p = go->AddComponent<engine::ParticleSystem>();
    p->playOnAwake = false;
    p->loop = false;
    p->duration = lifetime;
    p->rateOverTime = 0;
    p->bursts = {engine::ParticleBurst{0.0f, count, 1, 0.01f}};
    p->shape = engine::ParticleShape::Circle;
    p->shapeRadius = 0.2f;
    // Speed, size and lifetime are upper bounds, with the lower ones derived from them: a speed of
    // 3 gives 1.5 to 3, a size of 0.35 gives 0.21 to 0.35, and a lifetime of 0.5 gives 0.3 to 0.5.
    p->startSpeedMin = speed * 0.5f;
    p->startSpeedMax = speed;
    p->startSizeMin = size * 0.6f;
    p->startSizeMax = size;
    p->startLifetimeMin = lifetime * 0.6f;
    p->startLifetimeMax = lifetime;
    p->startColor = p->startColorAlt = color;
    p->colorOverLifetime = true;
    p->sprite = sprite;
    // Leaves room for a second burst while the first is still alive, so a count of 6 allows 12
    // particles. A count of 0 allows none, which is why Stream sets its own limit.
    p->maxParticles = count * 2;
    p->sortingLayer = engine::SortingLayer::Effects;
    return p;
}

// A looping emitter (trails, poison, stun) that waits to be played.
engine::ParticleSystem* Stream(engine::GameObject* go, const char* sprite, glm::vec4 color,
                               float rate, float size) {
    // Borrows the look and ranges of a burst with a count of 0, then replaces what that count made
    // useless: the burst list and the particle limit. Lifetimes run from 0.36 to 0.6 seconds, so
    // even a rate of 14 keeps fewer than ten particles alive, well under 32.
    engine::ParticleSystem* p = Burst(go, sprite, color, 0, 1.0f, size, 0.6f);
    p->bursts.clear();
    p->loop = true;
    p->rateOverTime = rate;
    p->maxParticles = 32;
    return p;
}

// Both anchors sit on one point, so the size is given outright and does not stretch with the
// parent. An existing RectTransform is reused, which lets a caller lay out an object that already
// has one. The position comes last, once the anchor, pivot and size are set.
engine::RectTransform* Rect(engine::GameObject* go, glm::vec2 anchor, glm::vec2 pivot,
                            glm::vec2 pos, glm::vec2 size) {
    auto* r = go->GetComponent<engine::RectTransform>();
    if (!r) r = go->AddComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = pivot;
    r->sizeDelta = size;
    r->SetAnchoredPosition(pos);
    return r;
}

// Centred on the parent, with pos as the offset from its middle. The text itself is left for the
// caller or a later component to fill in, and it takes no raycasts, so it does not get in the way
// of input.
engine::Text* Label(const char* name, engine::Transform& parent, glm::vec2 pos, glm::vec2 size,
                    float fontSize, glm::vec4 color) {
    engine::GameObject* go = Child(name, parent);
    Rect(go, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto* t = go->AddComponent<engine::Text>();
    t->fontSize = fontSize;
    t->color = color;
    t->bold = true;
    t->outline = true;
    t->wrap = false;
    t->raycastTarget = false;
    return t;
}

// The overhead canvas: bar (background, fill, value), armour badge, boss marker, perk texts.
CharacterCanvas* BuildCanvasTree(engine::Transform& parent, float height, float scale,
                                 const GameData* gameData = nullptr) {
    engine::GameObject* root = Child("Canvas", parent, {0.0f, height, 0.0f});
    root->transform().localScale = glm::vec3(scale);
    Rect(root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, height}, {120.0f, 60.0f});
    // Rect has just written a position of its own; this later write is the one that holds and puts
    // the canvas `height` above the parent's origin.
    root->transform().localPosition = {0.0f, height, 0.0f};
    auto* canvas = root->AddComponent<engine::Canvas>(engine::CanvasRenderMode::WorldSpace);
    canvas->sortingLayer = engine::SortingLayer::Effects;

    engine::GameObject* bar = Child("Slider", root->transform());
    Rect(bar, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 16.0f});
    auto* bg = bar->AddComponent<engine::Image>();
    bg->sprite = "bar_bg";
    bg->raycastTarget = false;
    engine::GameObject* fillGo = Child("Fill", bar->transform());
    Rect(fillGo, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {96.0f, 12.0f});
    auto* fill = fillGo->AddComponent<engine::Image>();
    fill->sprite = "bar_health_player";
    // Filled from the left, so a falling fill amount shortens the bar toward its left end without
    // resizing the rect. The fill is 4 units smaller than the background each way, which leaves a
    // border 2 units wide.
    fill->type = engine::ImageType::Filled;
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->fillOrigin = engine::FillOrigin::Left;
    fill->raycastTarget = false;
    engine::Text* value =
        Label("Value", bar->transform(), {0.0f, 0.0f}, {100.0f, 16.0f}, 14.0f, glm::vec4(1.0f));

    engine::GameObject* badge = Child("Armour", bar->transform());
    // Anchored to the bar's left end by the badge's own right edge, then moved 2 units out. The
    // bar spans -50 to 50, so the badge covers -70 to -52 and never overlaps the fill.
    Rect(badge, {0.0f, 0.5f}, {1.0f, 0.5f}, {-2.0f, 0.0f}, {18.0f, 18.0f});
    auto* badgeImage = badge->AddComponent<engine::Image>();
    badgeImage->sprite = "bar_armor";
    badgeImage->raycastTarget = false;
    engine::Text* armourText =
        Label("Text", badge->transform(), {0.0f, 0.0f}, {18.0f, 18.0f}, 10.0f, glm::vec4(1.0f));
    badge->SetActive(false);

    engine::GameObject* boss = Child("Boss", root->transform());
    Rect(boss, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 16.0f}, {16.0f, 16.0f});
    auto* bossImage = boss->AddComponent<engine::Image>();
    bossImage->sprite = "ui_star";
    bossImage->raycastTarget = false;
    boss->SetActive(false);

    // The perk texts on their own object: it undoes the unit's scale (CompensateScale), which
    // must not reach the canvas scale of the bar.
    engine::GameObject* perkRoot = Child("Perks", root->transform());
    Rect(perkRoot, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 60.0f});
    auto* perks = perkRoot->AddComponent<PerksVisualizer>();
    // The rows are centred at 44, 74 and 104. The lowest box reaches down to 26, just clear of the
    // boss star, whose top is at 24. Each text starts hidden.
    for (int i = 0; i < 3; ++i) {
        engine::Text* t =
            Label("PerkText", perkRoot->transform(), {0.0f, 44.0f + 30.0f * static_cast<float>(i)},
                  {200.0f, 36.0f}, 32.0f, glm::vec4(1.0f));
        perks->TextsArray.emplace_back(t);
        t->gameObject().SetActive(false);
    }
    perks->styles = {
        {glm::vec4(1.0f, 0.2f, 0.2f, 1.0f), "Critical!"},
        {glm::vec4(0.8f, 0.8f, 0.8f, 1.0f), "Miss"},
        {glm::vec4(0.3f, 0.7f, 1.0f, 1.0f), "Double!"},
        {glm::vec4(0.3f, 1.0f, 0.4f, 1.0f), "+HP"},
    };

    auto* cc = root->AddComponent<CharacterCanvas>();
    cc->healthPanel = bar;
    cc->fillBarImage = fill;
    cc->HealthText = value;
    cc->armourPanel = badge;
    cc->ArmourText = armourText;
    cc->bossIcon = boss;
    cc->perkVisualizer = perks;
    cc->gamedata = gameData;
    // Fill, value and armour badge are children of the bar and disappear with it. The boss star
    // and perk texts hang from the canvas root, so a perk text can show while the bar is hidden.
    bar->SetActive(false);
    return cc;
}

// Per projectile sprite: drawn size (the art points right).
glm::vec2 ProjectileSize(const std::string& sprite) {
    // Width comes first, so an arrow is four times as long as it is high. A sprite not named here
    // gets a 1 by 1 square; new art with another shape needs its own entry.
    if (sprite == "proj_arrow") return {2.6f, 0.65f};
    if (sprite == "proj_rocket") return {2.2f, 1.1f};
    if (sprite == "proj_iceball" || sprite == "proj_boomerang") return {1.5f, 1.5f};
    return {1.0f, 1.0f};
}

}  // namespace

// Gives other files access to the canvas builder, which is private to this one. The scale applies
// to the whole canvas, whose bar is 100 units wide: a scale of 0.01 makes it one world unit.
CharacterCanvas* BuildCombatCanvas(engine::Transform& parent, float height, float scale,
                                   const GameData* gameData) {
    return BuildCanvasTree(parent, height, scale, gameData);
}

engine::Template UnitTemplate(UnitTemplateOptions o) {
    // The options are captured by copy, so the template can outlive the caller's struct, and
    // changing that struct later has no effect on units built afterwards. Each call builds a
    // complete new tree.
    return [o](engine::Transform* parent) -> engine::GameObject* {
        // Built inactive: every component wakes with the whole tree in place.
        engine::GameObject* go = engine::CreateObject("Unit", parent);
        go->SetActive(false);
        engine::Transform& root = go->transform();
        // The drawn size, used for sprites, effects and the canvas. Collider offset and muzzle use
        // hitSide instead, so the art can be resized without changing how fights play out.
        const float k = o.bodySide;

        // BuildCombatWorld does this too; repeating it here lets the template work on its own,
        // with the navigation system in place before the agent is added.
        CombatStepSystem::Install();
        auto* agent = go->AddComponent<NavAgent>();
        agent->radius = o.agentRadius;
        agent->speed = o.agentSpeed;
        agent->acceleration = o.agentAcceleration;
        agent->stoppingDistance = 0.1f;
        auto* body = go->AddComponent<engine::CircleCollider2D>();
        body->radius = o.colliderRadius;
        // Hit geometry stays at the size the troops were balanced with, whatever the drawn size.
        body->offset = {0.0f, 0.3f * o.hitSide};
        auto* skins = go->AddComponent<SkinManager>();
        auto* ux = go->AddComponent<UXmanager>();
        auto* unit = go->AddComponent<UnifiedCharacterHandler>();
        unit->troops = o.troops;
        unit->playerBonus = o.playerBonus;
        auto* entity = go->AddComponent<CharacterHandlerEntity>();
        entity->owner = unit;
        auto* anim = go->AddComponent<UnitAnimator>();
        // Looked up when the unit is built, not when the template is made, so the content must be
        // current before the first unit is instantiated. Without content no controller is set
        // here.
        if (const CombatContent* content = CombatContent::Current())
            anim->SetController(content->unitController);
        auto* gun = go->AddComponent<GunsHandler>();
        auto* poser = go->AddComponent<UnitPoser>();

        // The rig: flipped to face the walking direction and punched on hits; the poser lays
        // the part sprites out under it.
        engine::GameObject* visual = Child("Visual", root);
        engine::Transform& v = visual->transform();
        // The order must match UnitPoser's part indices, because the sprites made from this list
        // are picked out below by those indices. The sides array runs in parallel: with a body
        // side of 2, hands are drawn at 0.72 and weapons at 1.9.
        const char* names[UnitPoser::kPartCount] = {"BackHand",    "WeaponBehind", "Body",
                                                    "BodyArmor",   "Head",         "HeadArmor",
                                                    "WeaponFront", "FrontHand"};
        const float sides[UnitPoser::kPartCount] = {0.36f, 0.95f, 1, 1, 1, 1, 0.95f, 0.36f};
        engine::SpriteRenderer* parts[UnitPoser::kPartCount];
        for (int i = 0; i < UnitPoser::kPartCount; ++i)
            parts[i] = Sprite(names[i], v, {}, glm::vec2(sides[i] * k));
        // Body and head get a picture to start with; the other parts are given none here and
        // depend on a skin.
        parts[UnitPoser::Body]->sprite = "unit_knight_body";
        parts[UnitPoser::Head]->sprite = "unit_knight_head";
        skins->behindHand = parts[UnitPoser::BackHand];
        skins->weaponBehind = parts[UnitPoser::WeaponBehind];
        skins->body = parts[UnitPoser::Body];
        skins->bodyArmor = parts[UnitPoser::BodyArmor];
        skins->head = parts[UnitPoser::Head];
        skins->headArmor = parts[UnitPoser::HeadArmor];
        skins->weaponFront = parts[UnitPoser::WeaponFront];
        skins->hand = parts[UnitPoser::FrontHand];
        poser->animator = anim;
        poser->bodySide = k;
        for (int i = 0; i < UnitPoser::kPartCount; ++i)
            poser->parts[static_cast<size_t>(i)] = parts[i];
        // Every part was created at the rig's origin, so a default pose is applied to lay them out
        // before any animation has run. It needs the parts and the body side assigned just above.
        poser->Apply(UnitPoser::Pose{});

        // Parented to the root, not to the rig, so flipping or punching the rig does not disturb
        // the ice. It stays hidden until something activates the object.
        engine::SpriteRenderer* ice = Sprite("Ice", root, {0.0f, 0.6f * k, 0.0f},
                                             glm::vec2(1.3f * k), engine::SortingLayer::Effects);
        ice->sprite = "fx_freeze";
        ice->color = {0.8f, 0.95f, 1.0f, 0.75f};
        ice->gameObject().SetActive(false);

        // Every effect on one object at the drawn chest; shots leave from the hit geometry's
        // chest, so a tall drawing does not move the shot toward one side of the field.
        engine::GameObject* fx = Child("Effects", root, {0.0f, 0.6f * k, 0.0f});
        engine::GameObject* muzzle = Child("Muzzle", root, {0.0f, 0.6f * o.hitSide, 0.0f});
        ux->Blood = Burst(fx, "fx_blood", {1, 1, 1, 1}, 6, 3.0f, 0.35f);
        ux->Fire = Burst(fx, "fx_hit", {1, 1, 1, 1}, 1, 0.1f, 0.7f, 0.2f);
        ux->Upgrade = Burst(fx, "fx_upgrade", {1, 1, 1, 1}, 3, 1.5f, 0.6f, 0.8f);
        ux->SnowBrust = Burst(fx, "fx_snow", {1, 1, 1, 1}, 8, 3.0f, 0.4f, 0.7f);
        ux->Poison = Stream(fx, "fx_poison", {1, 1, 1, 1}, 6, 0.35f);
        ux->RocketTrail = Stream(fx, "fx_smoke", {1, 1, 1, 0.8f}, 10, 0.4f);
        ux->FreezeTrail = Stream(fx, "fx_snow", {1, 1, 1, 0.8f}, 10, 0.3f);
        engine::ParticleSystem* stun = Stream(fx, "fx_sparkle", {1, 1, 0.4f, 1}, 4, 0.3f);

        // Also on the root, outside the rig: a unit that turns around would otherwise mirror its
        // own texts. The height follows the drawn size, so a larger drawing pushes the bar up with
        // it.
        CharacterCanvas* canvas = BuildCanvasTree(root, 1.65f * k, o.canvasScale, o.gameData);

        unit->agent = agent;
        unit->characterCollider = body;
        unit->animator = anim;
        unit->Uxeffects = ux;
        unit->gunHandler = gun;
        unit->characterCanvas = canvas;
        unit->VisualTransform = &visual->transform();
        unit->iceSprite = &ice->gameObject();
        // The same emitter as the one in the effects manager, so playing or stopping it through
        // either reference affects both. The stun emitter has no such twin and is reachable
        // through the unit alone.
        unit->poisonParticle = ux->Poison;
        unit->stunParticle = stun;
        unit->SkinsManager = skins;
        gun->anim = anim;
        gun->characterHandler = unit;
        gun->bulletSpawnPos = &muzzle->transform();
        go->SetActive(true);
        return go;
    };
}

engine::Template BulletTemplate() {
    return [](engine::Transform* parent) -> engine::GameObject* {
        engine::GameObject* go = engine::CreateObject("Bullet", parent);
        go->SetActive(false);
        auto* body = go->AddComponent<engine::Rigidbody2D>();
        body->mass = 0.1f;
        auto* col = go->AddComponent<engine::CircleCollider2D>();
        col->isTrigger = true;
        col->radius = 0.3f;
        auto* bullet = go->AddComponent<TrajectoryBullet2D>();
        // Sprite and trail sit on a child, so the picture can be turned or shifted without moving
        // the body and collider that decide the hits.
        engine::GameObject* visual = Child("Visual", go->transform());
        auto* sr = visual->AddComponent<engine::SpriteRenderer>();
        sr->sortingLayer = engine::SortingLayer::Effects;
        // A starting size only; preparing a shot replaces it with the one for the weapon's sprite.
        sr->size = {0.6f, 0.6f};
        auto* trail = visual->AddComponent<engine::TrailRenderer>();
        trail->time = 0.25f;
        trail->startWidth = 0.25f;
        trail->startColor = {1, 1, 1, 0.6f};
        trail->sortingLayer = engine::SortingLayer::Effects;
        bullet->rb = body;
        // Two pairs of fields share one component each: both collider fields name this circle, and
        // both sprite fields name the same renderer. A change through one is seen through the
        // other.
        bullet->bulletCollider = col;
        bullet->col = col;
        bullet->Sprite = sr;
        bullet->bulletSprite = sr;
        bullet->bulletTrail = trail;
        bullet->bulletVisual = &visual->transform();
        go->SetActive(true);
        return go;
    };
}

engine::Template ExplosionTemplate() {
    return [](engine::Transform* parent) -> engine::GameObject* {
        engine::GameObject* go = engine::CreateObject("Explosion", parent);
        go->SetActive(false);
        // Six particles of 1.32 to 2.2 units flying at 2 to 4 units per second, gone after 0.6
        // seconds at the latest.
        engine::ParticleSystem* p = Burst(go, "fx_explosion", {1, 1, 1, 1}, 6, 4.0f, 2.2f, 0.6f);
        p->playOnAwake = true;  // plays whenever the pool hands it out
        go->SetActive(true);
        return go;
    };
}

// A thrown bottle's fire: flames rising from a disc of embers (sized when it is lit).
engine::Template FireTemplate() {
    return [](engine::Transform* parent) -> engine::GameObject* {
        engine::GameObject* go = engine::CreateObject("Fire", parent);
        go->SetActive(false);
        auto* fire = go->AddComponent<FirePatch>();
        engine::SpriteRenderer* glow = Sprite("Embers", go->transform(), glm::vec3(0.0f),
                                              glm::vec2(1.0f), engine::SortingLayer::Effects);
        glow->sprite = "fx_embers";
        // Switches off the renderer, not the object, so lighting the fire means enabling the
        // component; activating the object would not be enough.
        glow->SetEnabled(false);
        fire->glow = glow;
        engine::ParticleSystem* p = Stream(go, "fx_fire", {1, 1, 1, 1}, 14, 1.6f);
        p->shape = engine::ParticleShape::Circle;
        // Widens the speed range from the 0.5 to 1 that Stream leaves, so slow and fast flames
        // mix.
        p->startSpeedMin = 0.4f;
        p->startSpeedMax = 1.2f;
        fire->flames = p;
        go->SetActive(true);
        return go;
    };
}

UnifiedCharacterHandler* BuildHero(engine::Transform* parent, const ItemData* definition,
                                   const glm::vec3& position, UnitTemplateOptions options) {
    // A missing definition gives no hero, and the caller has to cope with null, as InstallCombat
    // does.
    if (!definition) return nullptr;
    engine::GameObject* go = engine::Instantiate(UnitTemplate(options), parent);
    if (!go) return nullptr;
    go->name = "Hero";
    go->transform().SetPosition(position);
    auto* hero = go->GetComponent<UnifiedCharacterHandler>();
    // The template has already activated the tree by now, so code that runs when the unit wakes
    // may not find the definition, team or initOnStart. Whatever depends on them has to run later.
    hero->characterData = definition;
    hero->characterTeam = hero->characterData->CharacterTeam;
    hero->initOnStart = true;
    // Dresses the hero for level 0 straight away. If the definition has no skin for that level,
    // the template's default body and head stay.
    if (const SkinData* skin = UnifiedCharacterHandler::SkinForLevel(*hero->characterData, 0))
        if (SkinManager* skins = hero->SkinsManager.Get()) skins->InitializeSkin(*skin);
    if (CharacterCanvas* bars = hero->characterCanvas.Get()) {
        bars->forceVisibility = true;
        // Multiplies the scale the template already gave the canvas: 0.01 with a hero factor of
        // 1.5 ends at 0.015.
        bars->transform().localScale *= options.heroCanvasScale;
    }
    return hero;
}

CastleHandler* BuildCastle(engine::Transform* parent, CharacterTeam team, const glm::vec3& position,
                           CastleOptions o) {
    engine::GameObject* go = engine::CreateObject(
        team == CharacterTeam::Player ? "Player Castle" : "Enemy Castle", parent);
    go->SetActive(false);
    go->transform().SetPosition(position);
    // Layer and tag both follow from the team, so they must be set together with characterTeam
    // below or the castle would give different answers about its side.
    go->layer = team == CharacterTeam::Player ? engine::Layers::kPlayer : engine::Layers::kEnemy;
    go->tag = std::string(ToString(team));
    engine::SpriteRenderer* sr =
        Sprite("Picture", go->transform(), {0.0f, 0.0f, 0.0f}, {o.size * 1.2f, o.size});
    // An authored sprite wins over the team's default picture.
    sr->sprite = !o.sprite.empty()               ? o.sprite
                 : team == CharacterTeam::Player ? "castle_player"
                                                 : "castle_enemy";
    auto* col = go->AddComponent<engine::CircleCollider2D>();
    // The circle is a little smaller than the picture. At size 4 the picture is 4.8 wide and 4
    // high, and the radius is 1.8.
    col->radius = o.size * 0.45f;
    auto* castle = go->AddComponent<CastleHandler>();
    castle->characterTeam = team;
    castle->totalHealth = castle->currentHealth = o.totalHealth;
    castle->armour = o.armour;
    castle->failOnDeath = o.failOnDeath;
    castle->winOnDeath = o.winOnDeath;
    // At size 4 the gate lies 1.4 below the centre, inside the 1.8 radius and above the picture's
    // lower edge at 2. Without this option the target point is left at its default.
    if (o.gateTarget) {
        // The picture stands on its lower edge; the gate is just above it, inside the collider
        // so that shots aimed there hit.
        engine::GameObject* gate = Child("Gate", go->transform(), {0.0f, -0.35f * o.size, 0.0f});
        castle->attackTargetPoint = &gate->transform();
    }
    // The bar spans most of the picture's width across its wall: above the picture it would run
    // under the top bar of the screen.
    CharacterCanvas* bars =
        BuildCanvasTree(go->transform(), -0.12f * o.size, o.size * 0.009f, o.gameData);
    // The canvas scale grows with the castle: the 100-unit bar becomes 0.9 times the size, three
    // quarters of the picture's width. At size 4 that is 3.6 of 4.8.
    bars->forceVisibility = true;
    castle->characterCanvas = bars;
    // A fallen castle stays as a ruin.
    engine::Ref<engine::SpriteRenderer> picture(sr);
    // Captures a Ref and tests it on use, so a picture destroyed before the castle falls is
    // skipped. The castle object itself is not removed here.
    castle->OnDied.Subscribe([picture](Combatant*) {
        if (picture) picture->color = {0.45f, 0.45f, 0.45f, 1.0f};
    });
    go->SetActive(true);
    return castle;
}

CastleHandler* BuildLevelCastle(engine::Transform* parent, const LevelCastle& c,
                                const glm::vec3& behindEnemyGrid, const GameData* gameData) {
    // Level castles belong to the enemy and have a gate as their target; the remaining values come
    // from the level. The position passed in is a fallback, used when the level gives none.
    CastleOptions o;
    o.gameData = gameData;
    o.totalHealth = c.health;
    o.armour = c.armour;
    o.failOnDeath = c.failOnDeath;
    o.winOnDeath = c.winOnDeath;
    o.size = c.size;
    o.sprite = c.sprite;
    o.gateTarget = true;
    return BuildCastle(parent, CharacterTeam::Enemy, c.position.value_or(behindEnemyGrid), o);
}

glm::vec3 CastlePositionBehindGrid(const BoardLayout& board, float castleSize) {
    const BoardGridLayout& grid = board.enemy;
    // Points from the player's grid toward the enemy's, so the castle lands on the far side
    // whichever grid is higher. Equal heights count as up.
    const float away = grid.position.y >= board.player.position.y ? 1.0f : -1.0f;
    // On screen the grid's `columns` rows stand `yGap` apart.
    const float rows = static_cast<float>(std::max(grid.columns, 1));
    // Half the distance between the first and last row plus half a cell. Four rows 2 apart with
    // cells 2 high give 3 + 1 = 4; a castle of size 6 is then centred 7 from the grid's middle,
    // its near edge touching the grid's outer edge.
    const float halfDepth =
        grid.yGap * (rows - 1.0f) / 2.0f + board.cellSize.y * grid.cellScale.y / 2.0f;
    return grid.position + glm::vec3(0.0f, away * (halfDepth + castleSize / 2.0f), 0.0f);
}

void BindProjectilePool(PoolManager& pools, std::shared_ptr<const CombatContent> content) {
    // The callbacks below that need the content each hold a share of it, so it stays alive as long
    // as the pools keep them, even after the caller lets go.
    std::shared_ptr<const CombatContent> shared = std::move(content);
    pools.weaponDefined = [shared](int weaponType) {
        return shared && shared->weapons &&
               shared->weapons->HasWeaponData(static_cast<WeaponType>(weaponType));
    };
    pools.prepareTrajectoryBullet = [shared](engine::GameObject& go, int weaponType,
                                             int bulletSpeed) {
        auto* bullet = go.GetComponent<TrajectoryBullet2D>();
        // False tells the pool that this object is not a bullet it can shoot.
        if (!bullet) return false;
        // Runs before the sprite and speed are written, so those writes hold whatever it sets.
        bullet->InitPoolObj();
        // A missing weapon table or entry is not a failure: the sprite and size stay as they are
        // and the shot still goes ahead. The pool can ask weaponDefined beforehand.
        if (shared && shared->weapons)
            if (const WeaponData* w =
                    shared->weapons->GetWeaponData(static_cast<WeaponType>(weaponType)))
                if (engine::SpriteRenderer* sr = bullet->bulletSprite.Get()) {
                    sr->sprite = w->currentWeaponSprite(1);
                    sr->size = ProjectileSize(sr->sprite);
                }
        // A reused bullet has jumped from where its last flight ended; without clearing, the trail
        // could draw a streak across the field to the new muzzle.
        if (engine::TrailRenderer* trail = bullet->bulletTrail.Get()) trail->Clear();
        bullet->bulletSpeed = static_cast<float>(bulletSpeed);
        return true;
    };
    pools.killBullet = [](engine::GameObject& go) {
        // Asks for the base class, so it does not depend on the trajectory type. Objects without a
        // bullet component are ignored.
        if (auto* bullet = go.GetComponent<BulletBaseClass>()) bullet->OnKill();
    };
}

void BuildCombatWorld(PoolManager& pools, CharacterHandlerPool* unitPool,
                      std::shared_ptr<const CombatContent> content, glm::vec2 walkableMin,
                      glm::vec2 walkableMax, const UnitTemplateOptions& unit) {
    // Comes before any unit can be built from the template, since that is where the animation
    // controller is looked up. Null content leaves the current one untouched.
    if (content) CombatContent::SetCurrent(content);
    CombatStepSystem::Install();
    // Must follow Install, which adds the navigation system. With no runtime there is none, and
    // the walkable area is skipped.
    if (engine::NavSystem* nav = engine::NavSystem::Get())
        nav->SetWalkableArea(engine::NavMesh::Rectangle(walkableMin, walkableMax));
    if (unitPool) unitPool->UnifiedCH = UnitTemplate(unit);
    pools.Bullet = BulletTemplate();
    pools.ExplosionParticle = ExplosionTemplate();
    pools.fireEffectTemplate = FireTemplate();
    // The last use of content, so it can be moved; moving it any earlier would leave the steps
    // above with null.
    BindProjectilePool(pools, std::move(content));
}

CombatScene InstallCombat(engine::Scene& scene, engine::Transform& world, PoolManager& pools,
                          CharacterHandlerPool& unitPool, const CombatSetup& setup) {
    CombatScene out;
    // A plain pointer is enough here, because setup keeps the content alive for the whole call.
    const CombatContent* content = setup.content.get();
    BuildCombatWorld(pools, &unitPool, setup.content, setup.walkableMin, setup.walkableMax,
                     setup.unit);
    out.navigation = engine::NavSystem::Get();

    const ItemData* heroDef = setup.heroDefinition;
    engine::GameObject* paramsGo = scene.CreateObject("ParametersManager");
    out.parameters = paramsGo->AddComponent<ParametersManager>();
    if (content) out.parameters->powerupParameters = content->parameters;
    out.parameters->PlayerItemData = heroDef;

    engine::GameObject* texts = scene.CreateObject("FloatingTextManager");
    auto* ftm = texts->AddComponent<FloatingTextManager>();
    // The texts are made up front and parked inactive in the manager's list, so
    // setup.floatingTexts decides how many are available from here.
    for (int i = 0; i < setup.floatingTexts; ++i) {
        engine::GameObject* item = engine::CreateObject("FloatingText", &texts->transform());
        auto* canvas = item->AddComponent<engine::Canvas>(engine::CanvasRenderMode::WorldSpace);
        canvas->sortingLayer = engine::SortingLayer::Foreground;
        // Shrinks UI units to world units: the 200 by 40 label covers 6 by 1.2, and its 28-point
        // text is about 0.84 high.
        item->transform().localScale = glm::vec3(0.03f);
        auto* tet = item->AddComponent<FloatingTet>();
        tet->text =
            Label("Text", item->transform(), {0.0f, 0.0f}, {200.0f, 40.0f}, 28.0f, glm::vec4(1.0f));
        ftm->floatingtextsDefined.emplace_back(tet);
        item->SetActive(false);
    }

    // Built after the content, walkable area and ParametersManager are in place. It uses the same
    // unit options as the pooled troops, so changes to setup.unit reach both.
    out.hero = BuildHero(&world, heroDef, setup.heroPosition, setup.unit);

    // Without a hero, playerch keeps its default and the returned scene carries a null hero; the
    // rest of combat is still installed.
    if (out.hero) out.parameters->playerch = out.hero;
    return out;
}

}  // namespace game
