/*
 * Scrolls the scenery by one tween per advance and recycles the background pieces when it ends.
 * MoveForward and SubWaveMove share Scroll, whose tween calls OnMovementDone on completion;
 * moving_ stays set between the two and keeps a second scroll from starting. Entries of grounds
 * and Backgrounds match by index, so the two lists have to be reordered together. Distances are
 * dot products with axis, which holds only while axis has length 1.
 */
#include "game/presentation/moveable_elements.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/combat/character_handler.h"
#include "game/match/game_manager.h"

namespace game {

namespace {

glm::vec2 Flat(const glm::vec3& v) {
    return {v.x, v.y};
}

// Along a mostly vertical axis the strip mirrors top to bottom, else left to right.
void Mirror(engine::SpriteRenderer& r, const glm::vec2& axis, bool mirrored) {
    if (std::fabs(axis.y) > std::fabs(axis.x))
        r.flipY = mirrored;
    else
        r.flipX = mirrored;
}

bool Mirrored(const engine::SpriteRenderer& r, const glm::vec2& axis) {
    return std::fabs(axis.y) > std::fabs(axis.x) ? r.flipY : r.flipX;
}

}  // namespace

void MoveableElements::Awake() {
    if (!mainCam) mainCam = engine::Camera::main();
}

void MoveableElements::Start() {
    // A post set beforehand wins. If no hero is found here the flag stays false, and Scroll leaves
    // out the walk back.
    if (!heroPostSet)
        if (engine::Transform* h = Hero()) {
            heroPost = h->position();
            heroPostSet = true;
        }
}

engine::Transform* MoveableElements::Hero() const {
    if (engine::Transform* h = hero.Get()) return h;
    GameManager* gm = GameManager::Instance();
    Combatant* c = gm ? gm->playerCH.Get() : nullptr;
    return c ? &c->transform() : nullptr;
}

void MoveableElements::MoveForward() {
    Scroll(true);
}

void MoveableElements::SubWaveMove() {
    Scroll(false);
}

void MoveableElements::ApplyScrollingBackgrounds() {
    if (backgroundsApplied_) return;
    // Must run once only: mirroring goes by index, and ShiftAllBackgrounds changes the indexes
    // later, so a second run could put two pieces of equal mirroring side by side.
    backgroundsApplied_ = true;
    for (size_t i = 0; i < grounds.size(); ++i) {
        engine::SpriteRenderer* g = grounds[i].Get();
        if (!g) continue;
        if (auto it = scrollingBackgrounds.find(g->sprite); it != scrollingBackgrounds.end())
            g->sprite = it->second;
        Mirror(*g, axis, i % 2 == 1);
    }
}

void MoveableElements::SetMarching(bool on) {
    engine::Scene* scene = gameObject().scene();
    if (!scene) return;
    // Switching on skips the dead, while switching off clears the flag on every unit found,
    // including one that died on the way.
    for (CharacterHandler* unit : scene->FindObjectsOfType<CharacterHandler>())
        unit->marching = on && unit->isAlive();
}

void MoveableElements::Scroll(bool endInArrange) {
    GameManager* gm = GameManager::Instance();
    if (moving_ || (gm && gm->gameOver)) return;
    moving_ = true;
    ApplyScrollingBackgrounds();
    if (engine::ParticleSystem* p = particles.Get()) p->Play();
    engine::TweenSystem& tw = engine::Tweens();
    const engine::Ease ease = endInArrange ? engine::Ease::InOutSine : engine::Ease::Linear;
    // The hero walks back to its post while the field goes by.
    if (engine::Transform* h = Hero(); h && heroPostSet) {
        const glm::vec3 from = h->position();
        const glm::vec3 to(heroPost.x, heroPost.y, from.z);
        // A hero already at its post's x keeps its facing, since a difference of 0 gives no
        // direction.
        if (auto* ch = h->gameObject().GetComponent<CharacterHandler>())
            if (to.x != from.x) ch->ForceFlip(to.x - from.x);
        tw.Move(*h, to, duration).SetEase(ease).SetTarget(&h->gameObject());
    }
    SetMarching(true);
    // The phase changes after moving_ is set, so a listener that asks for another scroll is turned
    // away at the top.
    if (endInArrange && gm) gm->SwitchGameState(GameState::Transitioning);
    const glm::vec3 start = transform().position();
    // With axis (1, 0) and DeltaX 120, scenery at x 0 ends at x -120.
    const glm::vec3 end = start - glm::vec3(axis * DeltaX, 0.0f);
    // The component may be gone by the time the tween completes, so the callback goes through a
    // reference.
    engine::Ref<MoveableElements> self(this);
    scroll_ = tw.Move(transform(), end, duration)
                  .SetEase(ease)
                  .SetTarget(&gameObject())
                  .OnComplete([self, endInArrange] {
                      if (self) self->OnMovementDone(endInArrange);
                  });
}

void MoveableElements::OnMovementDone(bool endInArrange) {
    // The flag is cleared and the strip put in order before the phase switch below, so a listener
    // there may start the next scroll straight away.
    moving_ = false;
    travelled_ += DeltaX;
    if (engine::ParticleSystem* p = particles.Get()) p->Stop();
    SetMarching(false);
    ShiftAllBackgrounds();
    GameManager* gm = GameManager::Instance();
    // A match that ended during the scroll keeps its phase.
    if (endInArrange && gm && !gm->gameOver) gm->SwitchGameState(GameState::CardsArrange);
}

bool MoveableElements::IsVisibleByCamera(const engine::Transform& background) const {
    std::vector<engine::Renderer*> renderers;
    const_cast<engine::GameObject&>(background.gameObject())
        .GetComponentsInChildren<engine::Renderer>(renderers, true);
    const engine::Camera* cam = mainCam.Get();
    if (renderers.empty() || !cam) return true;
    float far = -3.4e38f;
    for (const engine::Renderer* r : renderers) {
        const engine::Bounds b = r->bounds();
        // The extents weighted by the axis give the box's half size along it, so this is the
        // farthest point drawn by any renderer. With axis (1, 0), a box centred at -40 with extent
        // 20 ends at -20; a camera at 0 with half width 10 has its trailing edge at -10, so the
        // piece is gone.
        far = std::max(far, glm::dot(Flat(b.center), axis) + std::fabs(axis.x) * b.extents.x +
                                std::fabs(axis.y) * b.extents.y);
    }
    const glm::vec2 c = Flat(cam->transform().position());
    const float trailing = glm::dot(c, axis) - std::fabs(axis.x) * cam->orthographicHalfWidth() -
                           std::fabs(axis.y) * cam->orthographicSize;
    return !(trailing > far);
}

void MoveableElements::ShiftAllBackgrounds() {
    if (Backgrounds.size() < 2) return;
    const bool withGrounds = grounds.size() == Backgrounds.size();
    // Going down the indexes keeps the erase and append from disturbing pieces not yet visited.
    // With A, B, C, D where A and B are gone, B moves first and A goes behind it, giving C, D, B,
    // A. If D stands at 80 and the spacing is 40, B lands at 120 and A at 160.
    for (size_t i = Backgrounds.size(); i-- > 0;) {
        engine::Transform* t = Backgrounds[i].Get();
        engine::Transform* last = Backgrounds.back().Get();
        if (!t || !last || t == last || IsVisibleByCamera(*t)) continue;
        const glm::vec3 lp = last->position();
        const glm::vec3 p = t->position();
        // Along the axis it goes one spacing past the last one; across it, it stays.
        const float along = glm::dot(Flat(lp), axis) + BackgroundWidthDifference;
        const glm::vec2 across = Flat(p) - glm::dot(Flat(p), axis) * axis;
        const glm::vec2 np = across + along * axis;
        t->SetPosition({np.x, np.y, p.z});
        if (withGrounds) {
            engine::SpriteRenderer* g = grounds[i].Get();
            const engine::SpriteRenderer* lg = grounds.back().Get();
            // Has to come before the reorder below, while the last ground is still the neighbour
            // this piece is about to join; taking the opposite mirroring keeps the strip
            // alternating.
            if (g && lg) Mirror(*g, axis, !Mirrored(*lg, axis));
            auto gref = grounds[i];
            grounds.erase(grounds.begin() + static_cast<std::ptrdiff_t>(i));
            grounds.push_back(gref);
        }
        auto ref = Backgrounds[i];
        Backgrounds.erase(Backgrounds.begin() + static_cast<std::ptrdiff_t>(i));
        Backgrounds.push_back(ref);
    }
}

void MoveableElements::EvaluateDifference() {
    if (Backgrounds.size() < 2 || !Backgrounds[0] || !Backgrounds[1]) return;
    // The spacing of the first two pieces stands for the whole strip, so the pieces must be evenly
    // spaced. It is negative if the list runs against the axis.
    BackgroundWidthDifference = glm::dot(Flat(Backgrounds[1]->position()), axis) -
                                glm::dot(Flat(Backgrounds[0]->position()), axis);
}

}  // namespace game
