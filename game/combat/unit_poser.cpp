/*
 * Turns an animator's clip name and phase into offsets and angles, then writes them to the part
 * sprites as position, rotation, draw order and alpha. Enabled posers sit in a per-thread list
 * that the present hook walks. A pose depends on clip and phase alone, so nothing builds up
 * between frames and posing twice gives the same result.
 */
#include "game/combat/unit_poser.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/present_hooks.h"
#include "engine/render/sprite_renderer.h"
#include "game/combat/unit_animator.h"

namespace game {

namespace {

constexpr float kTau = 6.2831853f;

std::vector<UnitPoser*>& Enabled() {
    thread_local std::vector<UnitPoser*> list;
    return list;
}

float Smooth(float a, float b, float t) {
    // The clamp makes a segment hold its end values outside its interval, which the poses rely on
    // for late starts and early ends.
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * (t * t * (3 - 2 * t));
}

// Piecewise: from `a` to `b` over [t0, t1] of the phase.
float Seg(float p, float t0, float t1, float a, float b) {
    // The floor on the length avoids dividing by zero when t0 equals t1.
    return Smooth(a, b, (p - t0) / std::max(t1 - t0, 0.0001f));
}

// Positive degrees turn counter-clockwise with y up: (0, 1) turned by 90 gives (-1, 0).
glm::vec2 Turn(glm::vec2 v, float degrees) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace

UnitPoser::Pose UnitPoser::PoseFor(std::string_view clip, float p) {
    Pose pose;
    const float s = std::sin(kTau * p);
    if (clip == "walk" || clip == "walk_heavy") {
        const float heavy = clip == "walk_heavy" ? 0.6f : 1.0f;
        // The absolute value gives two bobs per cycle, one for each swing of the hands, which move
        // in opposite directions.
        const float bob = 0.04f * heavy * std::fabs(s);
        pose.body.y = bob;
        pose.head.y = bob * 1.2f;
        pose.front = {0.06f * s * heavy, bob};
        pose.back = {-0.06f * s * heavy, bob};
        pose.frontAngle = -25 + 15 * s;
        pose.backAngle = 20 - 15 * s;
        pose.bodyAngle = 3 * std::sin(2 * kTau * p) * heavy;
    } else if (clip == "attack_swing" || clip == "attack_smash") {
        const float lift = clip == "attack_smash" ? 100.0f : 70.0f;
        // Wind up over the head, strike forward, come back.
        pose.frontAngle = p < 0.4f   ? Seg(p, 0.0f, 0.4f, -20, lift)
                          : p < 0.7f ? Seg(p, 0.4f, 0.7f, lift, -110)
                                     : Seg(p, 0.7f, 1.0f, -110, -20);
        pose.front = {p < 0.7f ? Seg(p, 0.4f, 0.7f, 0.0f, 0.12f) : Seg(p, 0.7f, 1.0f, 0.12f, 0.0f),
                      p < 0.4f ? Seg(p, 0.0f, 0.4f, 0.0f, 0.1f) : Seg(p, 0.4f, 0.7f, 0.1f, 0.0f)};
        pose.bodyAngle = p < 0.4f ? Seg(p, 0.0f, 0.4f, 0, 6) : Seg(p, 0.4f, 0.8f, 6, -8);
    } else if (clip == "attack_bow") {
        // Bow held out front; the back hand draws, releases at the firing point.
        pose.front = {0.12f, 0.12f};
        pose.frontAngle = -90;
        // The draw pulls the hand from 0.3 ahead of its rest position back to the rest position at
        // phase 0.5, then returns it.
        pose.back = {p < 0.5f ? Seg(p, 0.1f, 0.5f, 0.3f, 0.0f) : Seg(p, 0.5f, 1.0f, 0.0f, 0.3f),
                     0.12f};
        pose.backAngle = 0;
    } else if (clip == "attack_throw") {
        // From phase 0.65 the strike segment holds at -100 and the added one climbs to 80, so the
        // clip ends at -20, the angle it began with.
        pose.frontAngle = p < 0.45f ? Seg(p, 0.0f, 0.45f, -20, 130)
                                    : Seg(p, 0.45f, 0.65f, 130, -100) +
                                          (p > 0.65f ? Seg(p, 0.65f, 1.0f, 0, 80) : 0.0f);
        pose.front = {
            p < 0.55f ? Seg(p, 0.3f, 0.55f, -0.05f, 0.14f) : Seg(p, 0.55f, 1.0f, 0.14f, 0.0f),
            0.08f};
        pose.bodyAngle = p < 0.45f ? Seg(p, 0.0f, 0.45f, 0, 8) : Seg(p, 0.45f, 0.8f, 8, -6);
    } else if (clip == "attack_cast") {
        pose.frontAngle = p < 0.5f ? Seg(p, 0.0f, 0.5f, -20, -70) : Seg(p, 0.5f, 1.0f, -70, -20);
        pose.front = {p < 0.5f ? Seg(p, 0.2f, 0.5f, 0.0f, 0.16f) : Seg(p, 0.5f, 1.0f, 0.16f, 0.0f),
                      0.1f};
    } else if (clip == "hit") {
        // The recoil is strongest on the first frame and fades linearly to nothing.
        const float k = 1.0f - p;
        pose.bodyAngle = 12 * k;
        pose.head.x = -0.03f * k;
        pose.front.x = -0.04f * k;
        pose.back.x = -0.04f * k;
    } else if (clip == "death") {
        // The fall is complete at phase 0.4, since 0.4 * 2.5 is 1; the body then lies still until
        // it fades out between 0.6 and 1.
        const float fall = std::clamp(p * 2.5f, 0.0f, 1.0f);
        pose.bodyAngle = 90 * fall;
        pose.body.y = -0.3f * fall;
        pose.head = {-0.5f * fall, -0.8f * fall};
        pose.front = {-0.1f * fall, -0.3f * fall};
        pose.back = {0.1f * fall, -0.3f * fall};
        pose.alpha = 1.0f - std::clamp((p - 0.6f) / 0.4f, 0.0f, 1.0f);
    } else {  // idle
        pose.body.y = 0.015f * s;
        pose.head.y = 0.02f * s;
        pose.front.y = pose.back.y = 0.01f * std::sin(kTau * p + 1.0f);
        pose.frontAngle = -20 + 4 * s;
    }
    return pose;
}

void UnitPoser::Apply(const Pose& pose) {
    // Art space (facing +x, in body sides) of every part: centre and turn.
    const glm::vec2 back = kBackRest + pose.back, front = kFrontRest + pose.front;
    const glm::vec2 head = kHeadRest + pose.head;
    // Entries follow the Part enum, which is also the draw order. A weapon's centre lies kGrip
    // from its hand along the turned weapon, so it pivots about the hand: at -90 degrees the
    // offset (0, 0.323) becomes (0.323, 0), straight ahead.
    const glm::vec2 at[kPartCount] = {
        back, back + Turn({0.0f, kGrip}, pose.backAngle),   pose.body, pose.body, head,
        head, front + Turn({0.0f, kGrip}, pose.frontAngle), front,
    };
    const float turn[kPartCount] = {pose.backAngle,  pose.backAngle,        pose.bodyAngle,
                                    pose.bodyAngle,  pose.bodyAngle * 0.5f, pose.bodyAngle * 0.5f,
                                    pose.frontAngle, pose.frontAngle};
    // Lower on the screen draws in front; 16 orders per unit, parts back to front.
    const float y = transform().position().y;
    // A y of 1.25 gives -192 and 1.15 gives -176, so the lower unit is in front. Units within the
    // same tenth of a world unit share a base. The parts use base to base + 7, which stays inside
    // the 16 reserved.
    const int base = -static_cast<int>(std::floor(y * 10.0f)) * 16;
    const float k = bodySide;
    for (int i = 0; i < kPartCount; ++i) {
        engine::SpriteRenderer* r = parts[static_cast<size_t>(i)].Get();
        if (!r) continue;
        engine::Transform& t = r->transform();
        // Mirrored into the rig.
        t.localPosition = glm::vec3(-at[i].x * k, (at[i].y + kBodyHeight) * k, 0.0f);
        // The angle is negated along with x and the sprite is flipped; all three must change
        // together or the weapons would leave the hands.
        t.localRotation = glm::angleAxis(glm::radians(-turn[i]), glm::vec3(0, 0, 1));
        r->flipX = true;
        r->sortingLayer = sortingLayer;
        r->sortingOrder = base + i;
        r->color.w = pose.alpha;
    }
}

void UnitPoser::OnEnable() {
    engine::AddPresentHook(&UnitPoser::PoseAll);
    auto& list = Enabled();
    slot_ = list.size();
    list.push_back(this);
}

void UnitPoser::OnDisable() {
    auto& list = Enabled();
    if (slot_ < list.size() && list[slot_] == this) {
        // The last poser moves into the freed slot and learns its new index, so removal needs no
        // search. The check above makes a call without a matching entry do nothing.
        list[slot_] = list.back();
        list[slot_]->slot_ = slot_;
        list.pop_back();
    }
}

void UnitPoser::PoseAll() {
    // Posing must not enable or disable a poser, as that would change the list being walked.
    for (UnitPoser* p : Enabled())
        p->PoseNow();
}

void UnitPoser::PoseNow() {
    const UnitAnimator* a = animator.Get();
    if (!a || !a->animator.HasController()) {
        // The neutral pose also restores full alpha and draw order, so parts without an animation
        // are still placed.
        Apply(Pose{});
        return;
    }
    Apply(PoseFor(a->animator.CurrentClip(), a->animator.CurrentStatePhase()));
}

}  // namespace game
