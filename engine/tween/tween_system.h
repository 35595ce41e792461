// Tweens: values animated over time with an easing curve, delays, loops and sequences, stepped
// once per frame after routines. Tweens live in a pooled table and are addressed by
// generation-checked handles, so a handle to a finished tween is simply inactive.
//
// Sections, in order: handles (TweenHandle, Sequence and the controls they share); value packing;
// TweenSystem; the Tweens() shorthand; the inline bodies of the controls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/tween/ease.h"

namespace engine {

// ---- Handles --------------------------------------------------------------------------------

// Restart jumps back to the start each loop, Yoyo plays every other loop backwards, Incremental
// carries on from where the previous loop ended (a sequence treats it as Restart).
enum class LoopType : uint8_t { Restart, Yoyo, Incremental };

struct TweenId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const TweenId&) const = default;
};

class CanvasGroup;
class TweenSystem;
class TweenHandle;

// Options and controls shared by tweens and sequences. Every call on a handle whose tween is
// gone (finished, killed, or from an earlier run) does nothing.
template <typename Self>
class TweenControls {
  public:
    TweenId id() const { return id_; }
    // So the system's Kill/IsActive/... take handles and sequences alike.
    operator TweenId() const { return id_; }
    // Non-null; the tween may still have finished since: see IsActive.
    explicit operator bool() const { return id_.index != 0; }
    bool operator==(const TweenControls& o) const { return id_ == o.id_; }

    Self SetEase(Ease ease) const;
    Self SetDelay(float seconds) const;
    // count is the number of plays (1: no repeat); -1 repeats forever.
    Self SetLoops(int count, LoopType type = LoopType::Restart) const;
    // Unscaled time ignores the time scale (menus while the game is paused).
    Self SetUpdate(bool unscaled) const;
    // The object the tween belongs to: it dies with it and KillTweens(target) finds it.
    Self SetTarget(uint64_t instanceId) const;
    Self SetTarget(const Object* target) const;
    template <typename T>
    Self SetTarget(const Ref<T>& target) const {
        if (T* p = target.Get()) return SetTarget(static_cast<const Object*>(p));
        const Handle h = target.handle();
        return SetTarget((uint64_t(h.generation) << 32) | h.index);
    }
    // The end value is an offset from the start value.
    Self SetRelative(bool relative = true) const;
    // Starts from this value instead of the current one; it is applied at once.
    Self From(float value) const;
    Self From(const glm::vec2& value) const;
    Self From(const glm::vec3& value) const;
    Self From(const glm::vec4& value) const;
    Self OnStart(std::function<void()> fn) const;
    Self OnUpdate(std::function<void()> fn) const;
    Self OnComplete(std::function<void()> fn) const;
    Self OnKill(std::function<void()> fn) const;

    bool IsActive() const;
    bool IsPlaying() const;
    // Seconds played, loops included, delay excluded.
    float Elapsed() const;
    // One loop, delay excluded.
    float Duration() const;
    void Kill(bool complete = false) const;
    void Complete() const;
    void Pause() const;
    void Play() const;

  protected:
    TweenControls() = default;
    explicit TweenControls(TweenId id) : id_(id) {}
    TweenId id_;
};

class TweenHandle : public TweenControls<TweenHandle> {
  public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : TweenControls(id) {}
};

// A timeline of tweens, intervals and callbacks. Tweens placed in a sequence are driven by it
// (not on their own) and share its fate; build a sequence before its first step. A sequence
// takes the target of the first tween placed in it that has one: give a sequence of intervals
// and callbacks its own target, or it outlives its scene.
class Sequence : public TweenControls<Sequence> {
  public:
    Sequence() = default;
    explicit Sequence(TweenId id) : TweenControls(id) {}
    operator TweenHandle() const { return TweenHandle(id_); }

    // After everything placed so far.
    Sequence Append(TweenHandle tween) const;
    // Alongside the last appended tween.
    Sequence Join(TweenHandle tween) const;
    Sequence Insert(float atSeconds, TweenHandle tween) const;
    Sequence AppendInterval(float seconds) const;
    // Shifts everything placed so far later.
    Sequence PrependInterval(float seconds) const;
    Sequence AppendCallback(std::function<void()> fn) const;
    Sequence InsertCallback(float atSeconds, std::function<void()> fn) const;
};

// ---- Value packing --------------------------------------------------------------------------

template <typename T>
struct TweenValue;
template <>
struct TweenValue<float> {
    static constexpr int kDims = 1;
    static glm::vec4 Pack(float v) { return {v, 0.0f, 0.0f, 0.0f}; }
};
template <>
struct TweenValue<glm::vec2> {
    static constexpr int kDims = 2;
    static glm::vec4 Pack(const glm::vec2& v) { return {v, 0.0f, 0.0f}; }
};
template <>
struct TweenValue<glm::vec3> {
    static constexpr int kDims = 3;
    static glm::vec4 Pack(const glm::vec3& v) { return {v, 0.0f}; }
};
template <>
struct TweenValue<glm::vec4> {
    static constexpr int kDims = 4;
    static glm::vec4 Pack(const glm::vec4& v) { return v; }
};

// ---- TweenSystem ----------------------------------------------------------------------------

class TweenSystem final : public System {
  public:
    using Getter = std::variant<std::monostate, std::function<float()>, std::function<glm::vec2()>,
                                std::function<glm::vec3()>, std::function<glm::vec4()>>;
    using Setter =
        std::variant<std::monostate, std::function<void(float)>, std::function<void(glm::vec2)>,
                     std::function<void(glm::vec3)>, std::function<void(glm::vec4)>>;

    TweenSystem();
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The current runtime's tween system, added to it on first use. Without a runtime: a spare
    // system that is never stepped, so calls stay harmless.
    static TweenSystem& Get();
    // Like Get, but never adds one to the runtime.
    static TweenSystem* Find();

    void Tick(Runtime& rt, SystemStage stage) override;
    // Tweens of the scene's objects stop silently (no completion or kill callbacks).
    void OnSceneUnloading(Scene& scene) override;
    // Advances every running tween; Tick calls it with the frame's deltas.
    void Update(float scaledDt, float unscaledDt);

    // Ease of new tweens (punches use Linear).
    Ease defaultEase = Ease::OutQuad;

    // ---- Creation. Transform tweens target the transform's object.
    template <typename T>
    TweenHandle To(T* value, const T& end, float duration) {
        return CreatePointer(value, TweenValue<T>::kDims, TweenValue<T>::Pack(end), duration);
    }
    template <typename T, typename G, typename S>
    TweenHandle To(G&& getter, S&& setter, const T& end, float duration) {
        Getter g{std::in_place_type<std::function<T()>>, std::forward<G>(getter)};
        Setter s{std::in_place_type<std::function<void(T)>>, std::forward<S>(setter)};
        return CreateAccessor(std::move(g), std::move(s), TweenValue<T>::kDims,
                              TweenValue<T>::Pack(end), duration);
    }
    // Drives onValue from `from` to `to`; animates nothing else.
    TweenHandle Virtual(float from, float to, float duration, std::function<void(float)> onValue);
    // Alpha of anything with a getter and setter (canvas groups, sprite colours).
    template <typename G, typename S>
    TweenHandle Fade(G&& getter, S&& setter, float end, float duration) {
        return To<float>(std::forward<G>(getter), std::forward<S>(setter), end, duration);
    }
    // A canvas group's alpha, targeting the group (it stops when the group goes, and
    // KillTweens(&group) finds it); the default ease unless one is given.
    TweenHandle Fade(CanvasGroup& group, float end, float duration,
                     std::optional<Ease> ease = std::nullopt);
    // Anchored position of a UI rectangle.
    template <typename G, typename S>
    TweenHandle AnchorMove(G&& getter, S&& setter, const glm::vec2& end, float duration) {
        return To<glm::vec2>(std::forward<G>(getter), std::forward<S>(setter), end, duration);
    }
    template <typename G, typename S>
    TweenHandle Color(G&& getter, S&& setter, const glm::vec4& end, float duration) {
        return To<glm::vec4>(std::forward<G>(getter), std::forward<S>(setter), end, duration);
    }
    // World position.
    TweenHandle Move(Transform& t, const glm::vec3& end, float duration);
    TweenHandle MoveX(Transform& t, float end, float duration);
    TweenHandle MoveY(Transform& t, float end, float duration);
    TweenHandle LocalMove(Transform& t, const glm::vec3& end, float duration);
    TweenHandle LocalMoveX(Transform& t, float end, float duration);
    TweenHandle LocalMoveY(Transform& t, float end, float duration);
    TweenHandle Scale(Transform& t, const glm::vec3& end, float duration);
    TweenHandle Scale(Transform& t, float uniformEnd, float duration);
    // Local rotation about z, in degrees; x and y rotations are kept.
    TweenHandle RotateZ(Transform& t, float degrees, float duration);
    // Swings around the current value and ends exactly on it. Position punches move the local
    // position.
    TweenHandle PunchScale(Transform& t, const glm::vec3& amount, float duration, int vibrato = 10,
                           float elasticity = 1.0f);
    TweenHandle PunchPosition(Transform& t, const glm::vec3& amount, float duration,
                              int vibrato = 10, float elasticity = 1.0f);
    Sequence NewSequence();

    // ---- Control. complete = true jumps to the end values and fires OnComplete before OnKill.
    // A tween inside a sequence is controlled through its sequence: these ignore it.
    bool Kill(TweenId id, bool complete = false);
    bool Complete(TweenId id) { return Kill(id, true); }
    int KillTweens(uint64_t targetInstanceId, bool complete = false);
    int KillTweens(const Object* target, bool complete = false);
    template <typename T>
    int KillTweens(const Ref<T>& target, bool complete = false) {
        if (T* p = target.Get()) return KillTweens(static_cast<const Object*>(p), complete);
        return 0;
    }
    int KillAll(bool complete = false);
    bool IsActive(TweenId id) const;
    bool IsPlaying(TweenId id) const;
    void Pause(TweenId id);
    void Play(TweenId id);
    float Elapsed(TweenId id) const;
    float Duration(TweenId id) const;
    // Live tweens not inside a sequence.
    int ActiveCount() const;

    // ---- Options (what the handles call).
    void SetEase(TweenId id, Ease ease);
    void SetDelay(TweenId id, float seconds);
    void SetLoops(TweenId id, int count, LoopType type);
    void SetUpdate(TweenId id, bool unscaled);
    void SetTarget(TweenId id, Handle target);
    void SetRelative(TweenId id, bool relative);
    void SetFrom(TweenId id, const glm::vec4& value, int dims);
    void SetOnStart(TweenId id, std::function<void()> fn);
    void SetOnUpdate(TweenId id, std::function<void()> fn);
    void SetOnComplete(TweenId id, std::function<void()> fn);
    void SetOnKill(TweenId id, std::function<void()> fn);

    // ---- Sequence building (what Sequence calls); false when refused (logged).
    bool SequenceInsert(TweenId seq, double at, TweenId child, bool join);
    bool SequenceAppend(TweenId seq, TweenId child) {
        return SequenceInsert(seq, -1.0, child, false);
    }
    bool SequenceJoin(TweenId seq, TweenId child) { return SequenceInsert(seq, -1.0, child, true); }
    bool SequenceAppendInterval(TweenId seq, float seconds);
    bool SequencePrependInterval(TweenId seq, float seconds);
    bool SequenceInsertCallback(TweenId seq, double at, std::function<void()> fn);

  private:
    struct Record;
    enum class KillMode : uint8_t { Silent, Normal, Complete };

    TweenHandle CreatePointer(void* value, int dims, const glm::vec4& end, float duration);
    TweenHandle CreateAccessor(Getter getter, Setter setter, int dims, const glm::vec4& end,
                               float duration);
    TweenHandle CreateTransform(uint8_t kind, Transform& t, const glm::vec4& end, uint8_t mask,
                                float duration);
    uint32_t Allocate(uint8_t kind);
    Record& At(uint32_t index) const;
    Record* Live(TweenId id) const;
    Record* LiveTopLevel(TweenId id) const;
    bool TargetDead(const Record& r) const;
    void KillIndex(uint32_t index, KillMode mode);
    void MarkChildrenDead(Record& r);
    void Compact();
    // Puts a tween at time T of its own timeline (delay included) and fires what it passes.
    void Goto(uint32_t index, double time, bool toEnd);
    void GotoTween(uint32_t index, double time, bool toEnd);
    void GotoSequence(uint32_t index, double time, bool toEnd);
    void MoveSequence(uint32_t index, int loop, double head);
    void Advance(uint32_t index, double head);
    void Rewind(uint32_t index);
    void Capture(Record& r);
    glm::vec4 Read(const Record& r) const;
    void Write(const Record& r, const glm::vec4& v) const;
    void Apply(const Record& r, int loop, float frac) const;
    bool Finish(Record& r, bool done);
    bool Quiet() const { return suppress_ > 0; }

    // Records sit in fixed-size chunks so their addresses survive growth while callbacks run.
    std::vector<std::unique_ptr<Record[]>> chunks_;
    uint32_t count_ = 1;  // slot 0 is never used: a default handle is null
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;  // top-level tweens in creation order
    std::vector<uint32_t> pendingRelease_;
    bool needsCompact_ = false;
    int depth_ = 0;     // nested Update calls
    int suppress_ = 0;  // callbacks muted while a sequence rewinds
};

// ---- Shorthand ------------------------------------------------------------------------------

// Shorthand for game code: Tweens().Scale(t, 1.1f, 0.15f).SetEase(Ease::OutBack).
inline TweenSystem& Tweens() {
    return TweenSystem::Get();
}

// ---- Controls (inline bodies) ---------------------------------------------------------------

template <typename Self>
Self TweenControls<Self>::SetEase(Ease ease) const {
    if (auto* s = TweenSystem::Find()) s->SetEase(id_, ease);
    return Self(id_);
}
template <typename Self>
Self TweenControls<Self>::SetDelay(float seconds) const {
    if (auto* s = TweenSystem::Find()) s->SetDelay(id_, seconds);
    return Self(id_);
}
template <typename Self>
Self TweenControls<Self>::SetLoops(int count, LoopType type) const {
    if (auto* s = TweenSystem::Find()) s->SetLoops(id_, count, type);
    return Self(id_);
}
template <typename Self>
Self TweenControls<Self>::SetUpdate(bool unscaled) const {
    if (auto* s = TweenSystem::Find()) s->SetUpdate(id_, unscaled);
    return Self(id_);
}
template <typename Self>
Self TweenControls<Self>::SetTarget(uint64_t instanceId) const {
    if (auto* s = TweenSystem::Find())
        s->SetTarget(id_, Handle{uint32_t(instanceId & 0xffffffffu), uint32_t(instanceId >> 32)});
    return Self(id_);
}
template <typename Self>
Self TweenControls<Self>::SetTarget(const Object* target) const {
    // A transform stands for its object, the default target of transform tweens.
    if (auto* t = dynamic_cast<const Transform*>(target)) target = &t->gameObject();
    if (auto* s = TweenSystem::Find()) s->SetTarget(id_, target ? target->handle() : Handle{});
    return Self(id_);
}
template <typename Self>
Self TweenControls<Self>::SetRelative(bool relative) const {
    if (auto* s = TweenSystem::Find()) s->SetRelative(id_, relative);
    return Self(id_);
}
template <typename Self>
Self TweenControls<Self>::From(float value) const {
    if (auto* s = TweenSystem::Find()) s->SetFrom(id_, TweenValue<float>::Pack(value), 1);
    return Self(id_);
}
template <typename Self>
Self TweenControls<Self>::From(const glm::vec2& value) const {
    if (auto* s = TweenSystem::Find()) s->SetFrom(id_, TweenValue<glm::vec2>::Pack(value), 2);
    return Self(id_);
}
template <typename Self>
Self TweenControls<Self>::From(const glm::vec3& value) const {
    if (auto* s = TweenSystem::Find()) s->SetFrom(id_, TweenValue<glm::vec3>::Pack(value), 3);
    return Self(id_);
}
template <typename Self>
Self TweenControls<Self>::From(const glm::vec4& value) const {
    if (auto* s = TweenSystem::Find()) s->SetFrom(id_, value, 4);
    return Self(id_);
}
template <typename Self>
Self TweenControls<Self>::OnStart(std::function<void()> fn) const {
    if (auto* s = TweenSystem::Find()) s->SetOnStart(id_, std::move(fn));
    return Self(id_);
}
template <typename Self>
Self TweenControls<Self>::OnUpdate(std::function<void()> fn) const {
    if (auto* s = TweenSystem::Find()) s->SetOnUpdate(id_, std::move(fn));
    return Self(id_);
}
template <typename Self>
Self TweenControls<Self>::OnComplete(std::function<void()> fn) const {
    if (auto* s = TweenSystem::Find()) s->SetOnComplete(id_, std::move(fn));
    return Self(id_);
}
template <typename Self>
Self TweenControls<Self>::OnKill(std::function<void()> fn) const {
    if (auto* s = TweenSystem::Find()) s->SetOnKill(id_, std::move(fn));
    return Self(id_);
}
template <typename Self>
bool TweenControls<Self>::IsActive() const {
    auto* s = TweenSystem::Find();
    return s && s->IsActive(id_);
}
template <typename Self>
bool TweenControls<Self>::IsPlaying() const {
    auto* s = TweenSystem::Find();
    return s && s->IsPlaying(id_);
}
template <typename Self>
float TweenControls<Self>::Elapsed() const {
    auto* s = TweenSystem::Find();
    return s ? s->Elapsed(id_) : 0.0f;
}
template <typename Self>
float TweenControls<Self>::Duration() const {
    auto* s = TweenSystem::Find();
    return s ? s->Duration(id_) : 0.0f;
}
template <typename Self>
void TweenControls<Self>::Kill(bool complete) const {
    if (auto* s = TweenSystem::Find()) s->Kill(id_, complete);
}
template <typename Self>
void TweenControls<Self>::Complete() const {
    if (auto* s = TweenSystem::Find()) s->Complete(id_);
}
template <typename Self>
void TweenControls<Self>::Pause() const {
    if (auto* s = TweenSystem::Find()) s->Pause(id_);
}
template <typename Self>
void TweenControls<Self>::Play() const {
    if (auto* s = TweenSystem::Find()) s->Play(id_);
}

}  // namespace engine
