// Sections, in order: helpers; records (a tween's state, sequence items); system plumbing
// (lookup, the pooled table, the frame); kill and control; options; creation; values (reading
// and writing what a tween animates); timelines (delays, loops, callbacks, sequence playback);
// sequences (building them).
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas_group.h"

namespace engine {

// ---- Helpers --------------------------------------------------------------------------------

namespace {

// Float frame deltas sum to a hair off whole seconds; a 1 s tween must still end on step 60.
constexpr double kTimeEpsilon = 1e-5;
// Records live in blocks of 256 that do not move when the table grows, so a Record reference held
// across a callback stays valid even if the callback creates tweens. Index 300 is block 1, slot
// 44.
constexpr uint32_t kChunkBits = 8;
constexpr uint32_t kChunkSize = 1u << kChunkBits;

// The order matters: IsTransformKind treats everything from kPosition on as animating a Transform,
// so a kind that does not must come before it.
enum Kind : uint8_t {
    kSequence,
    kPointer,
    kAccessor,
    kPosition,
    kLocalPosition,
    kScale,
    kLocalEuler,
    kPunchScale,
    kPunchLocalPosition,
};

bool IsTransformKind(uint8_t k) {
    return k >= kPosition;
}
bool IsPunch(uint8_t k) {
    return k == kPunchScale || k == kPunchLocalPosition;
}

// Generations are unique across every system of the thread, so a handle kept from an earlier
// runtime never matches a tween of a later one.
thread_local uint32_t gLastGeneration = 0;
// Skips 0 when the counter wraps, because 0 is the generation of a record that has not been
// allocated.
uint32_t NextGeneration() {
    if (++gLastGeneration == 0) ++gLastGeneration;
    return gLastGeneration;
}

// Null for an object that is none of these types, which then matches no scene being unloaded.
Scene* SceneOf(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) return go->scene();
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().scene();
    if (auto* t = dynamic_cast<Transform*>(o)) return t->gameObject().scene();
    return nullptr;
}

void Refuse(const char* what) {
    Log::Warn("Tween", what);
}

}  // namespace

// ---- Records --------------------------------------------------------------------------------

struct SequenceItem {
    // Start in seconds on the sequence's timeline, counted after the sequence's own delay.
    double at = 0.0;
    uint32_t child = 0;    // 0: a callback
    bool reached = false;  // the head is past a callback
    std::function<void()> callback;
};

// One pooled slot, used for single tweens and sequences alike. The defaults below are also the
// reset state: Compact assigns a fresh Record to a released slot, and Allocate sets just a few
// fields, so a new field needs a default that suits a new tween.
struct TweenSystem::Record {
    // Hot part first: what every step of a running tween reads.
    double time = 0.0;  // on its own timeline, delay included; -1 after a sequence rewind
    float delay = 0.0f;
    float duration = 0.0f;  // one loop; a sequence's timeline length
    // -1 repeats forever, which is possible only outside a sequence.
    int loops = 1;
    Ease ease = Ease::Linear;
    LoopType loopType = LoopType::Restart;
    uint8_t kind = kPointer;
    uint8_t dims = 1;
    uint8_t mask = 0x1;  // components animated; the others are left as they are
    bool alive = false;
    bool playing = true;
    // Set when the time first gets past the delay. From then on delay, from value, relative mode
    // and a sequence's items can no longer be changed.
    bool started = false;
    // Set on reaching the end and cleared on moving back from it, so onComplete runs once per
    // arrival. Update kills a top-level tween that has it set.
    bool completeFired = false;
    bool unscaled = false;
    bool relative = false;
    bool hasFrom = false;
    bool killing = false;  // being killed: a callback asking again changes nothing
    int vibrato = 10;
    float elasticity = 1.0f;
    uint32_t generation = 0;
    uint32_t parent = 0;  // the sequence driving it
    // The object the tween belongs to: KillTweens searches by it and its death ends the tween.
    // Index 0 means none.
    Handle target;
    // The Transform being written. It is kept apart from target, which starts as the GameObject
    // and can be changed by SetTarget.
    Handle transform;
    // Captured with end when the tween starts, not when it is created, so it begins from whatever
    // value the object has once the delay is over.
    glm::vec4 start{0.0f};
    glm::vec4 end{0.0f};
    glm::vec4 endParam{0.0f};  // as given: absolute, relative, or the punch amount
    glm::vec4 from{0.0f};
    void* pointer = nullptr;
    Getter getter;
    Setter setter;
    std::function<void()> onUpdate;
    std::function<void()> onStart;
    std::function<void()> onComplete;
    std::function<void()> onKill;
    // Sequences.
    std::vector<SequenceItem> items;
    double head = 0.0;  // position in the current pass
    // The loop that head belongs to. MoveSequence changes it one step at a time.
    int pass = 0;
    // Start time of the latest appended tween, which a joined one shares.
    double lastAppendAt = 0.0;
};

// ---- System plumbing ------------------------------------------------------------------------

TweenSystem::TweenSystem() {
    chunks_.push_back(std::make_unique<Record[]>(kChunkSize));
    active_.reserve(256);
}

TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Get() {
    // Find returns null only when there is a current runtime that lacks a tween system, so
    // Current() is not null on the next line.
    if (TweenSystem* s = Find()) return *s;
    return *Runtime::Current()->AddSystem(std::make_unique<TweenSystem>());
}

TweenSystem* TweenSystem::Find() {
    Runtime* rt = Runtime::Current();
    if (!rt) {
        // Gives code that runs without a runtime a system to create tweens in. It is not added to
        // any runtime, so its tweens move only when Update is called on it directly.
        thread_local TweenSystem spare;
        return &spare;
    }
    return rt->GetSystem<TweenSystem>();
}

void TweenSystem::Tick(Runtime& rt, SystemStage stage) {
    // Acting in a single stage keeps each tween to one advance per step.
    if (stage != SystemStage::AfterRoutines) return;
    Update(rt.time.deltaTime(), rt.time.unscaledDeltaTime());
}

TweenSystem::Record& TweenSystem::At(uint32_t index) const {
    return chunks_[index >> kChunkBits][index & (kChunkSize - 1)];
}

TweenSystem::Record* TweenSystem::Live(TweenId id) const {
    // Index 0 stands for no tween. A reused slot gets a new generation, so an old id with the same
    // index is turned away below.
    if (id.index == 0 || id.index >= count_) return nullptr;
    Record& r = At(id.index);
    return r.alive && r.generation == id.generation ? &r : nullptr;
}

// A tween inside a sequence is driven by its parent, so killing, pausing, playing or inserting it
// elsewhere goes through this lookup and is refused.
TweenSystem::Record* TweenSystem::LiveTopLevel(TweenId id) const {
    Record* r = Live(id);
    return r && r->parent == 0 ? r : nullptr;
}

uint32_t TweenSystem::Allocate(uint8_t kind) {
    uint32_t index;
    if (!free_.empty()) {
        // A slot from the free list was already reset by Compact, so it starts from the same
        // defaults as a new one.
        index = free_.back();
        free_.pop_back();
    } else {
        index = count_++;
        if ((index >> kChunkBits) >= chunks_.size())
            chunks_.push_back(std::make_unique<Record[]>(kChunkSize));
    }
    Record& r = At(index);
    r.kind = kind;
    r.alive = true;
    r.generation = NextGeneration();
    // A sequence applies its ease to the whole timeline, so taking the default ease would distort
    // the timing of its children.
    r.ease = kind == kSequence ? Ease::Linear : defaultEase;
    active_.push_back(index);
    return index;
}

void TweenSystem::Compact() {
    // Must run only when no Update is in progress: it shifts entries of active_ and resets records
    // that a callback further up the stack may still be using.
    if (!needsCompact_ && pendingRelease_.empty()) return;
    // Tweens that joined a sequence leave the list as well, since the sequence moves them. Their
    // slots stay taken until the sequence is killed.
    std::erase_if(active_, [this](uint32_t i) {
        const Record& r = At(i);
        return !r.alive || r.parent != 0;
    });
    for (uint32_t i : pendingRelease_) {
        // The slot's item list keeps its memory for the next sequence that takes the slot.
        Record& r = At(i);
        std::vector<SequenceItem> items = std::move(r.items);
        items.clear();
        r = Record{};
        r.items = std::move(items);
        free_.push_back(i);
    }
    pendingRelease_.clear();
    needsCompact_ = false;
}

bool TweenSystem::TargetDead(const Record& r) const {
    // A pointer or accessor tween without a target does not count as dead here, so whoever owns
    // the animated value must kill the tween before the value goes away.
    if (r.target.index != 0 && !Object::Lookup(r.target)) return true;
    return IsTransformKind(r.kind) && !Object::Lookup(r.transform);
}

void TweenSystem::Update(float scaledDt, float unscaledDt) {
    if (depth_ == 0) Compact();
    // Counts nested updates, in case a callback steps the system again; the compaction is left to
    // the outermost one.
    ++depth_;
    // Tweens created by callbacks during this pass first move on the next one.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t index = active_[i];
        Record& r = At(index);
        // A callback earlier in this pass may have killed this tween or put it into a sequence;
        // its entry stays in the list until the next Compact.
        if (!r.alive || r.parent != 0) continue;
        if (TargetDead(r)) {
            KillIndex(index, KillMode::Silent);
            continue;
        }
        if (!r.playing) continue;
        // Completion callbacks run inside this call, so onComplete comes before the onKill fired
        // by the kill below.
        Goto(index, r.time + (r.unscaled ? unscaledDt : scaledDt), false);
        if (r.alive && r.completeFired) KillIndex(index, KillMode::Normal);
    }
    --depth_;
    if (depth_ == 0) Compact();
}

void TweenSystem::OnSceneUnloading(Scene& scene) {
    // Kills without writing end values or calling onKill, since the objects are about to go.
    // Tweens whose target and Transform are alive in other scenes carry on, as do those with no
    // target.
    for (size_t i = 0, n = active_.size(); i < n; ++i) {
        const uint32_t index = active_[i];
        Record& r = At(index);
        if (!r.alive || r.parent != 0) continue;
        Object* target = r.target.index ? Object::Lookup(r.target) : nullptr;
        Object* moved = IsTransformKind(r.kind) ? Object::Lookup(r.transform) : nullptr;
        if ((target && SceneOf(target) == &scene) || (moved && SceneOf(moved) == &scene) ||
            TargetDead(r))
            KillIndex(index, KillMode::Silent);
    }
}

// ---- Kill and control -----------------------------------------------------------------------

void TweenSystem::MarkChildrenDead(Record& r) {
    // Recurses because a child can itself be a sequence. Children are released without their
    // onKill; only the tween that was killed directly gets that call.
    for (auto& item : r.items) {
        if (item.child == 0) continue;
        Record& c = At(item.child);
        if (!c.alive) continue;
        c.alive = false;
        pendingRelease_.push_back(item.child);
        MarkChildrenDead(c);
    }
}

void TweenSystem::KillIndex(uint32_t index, KillMode mode) {
    Record& r = At(index);
    if (!r.alive || r.killing) return;
    // Set before the jump to the end, whose callbacks may ask to kill this same tween.
    r.killing = true;
    // Completing writes end values; a tween of a dead object must not touch it.
    if (mode != KillMode::Silent && TargetDead(r)) mode = KillMode::Silent;
    if (mode == KillMode::Complete && !r.completeFired) {
        // Writes the end value and runs onComplete. A tween that repeats forever goes to the end
        // of its current loop.
        Goto(index, r.time, true);
        if (!r.alive) return;  // a callback killed it already
    }
    // The tween is dead before onKill runs, so the callback sees it as inactive and cannot kill it
    // twice. The slot is only queued, not reset, because callers still hold references to the
    // record.
    r.alive = false;
    r.playing = false;
    MarkChildrenDead(r);
    pendingRelease_.push_back(index);
    needsCompact_ = true;
    if (mode != KillMode::Silent && r.onKill) {
        // Moved to a local, so the function does not depend on the record while it runs.
        auto fn = std::move(r.onKill);
        r.onKill = nullptr;
        fn();
    }
}

bool TweenSystem::Kill(TweenId id, bool complete) {
    if (!LiveTopLevel(id)) return false;
    KillIndex(id.index, complete ? KillMode::Complete : KillMode::Normal);
    return true;
}

int TweenSystem::KillTweens(uint64_t targetInstanceId, bool complete) {
    // The instance id holds the handle's index in the low 32 bits and its other half in the high
    // 32. An id of 0x0000000300000007 means index 7 with 3 as the second part.
    const Handle target{uint32_t(targetInstanceId & 0xffffffffu), uint32_t(targetInstanceId >> 32)};
    // Without this, an empty id could match tweens that have no target.
    if (target.index == 0) return 0;
    int killed = 0;
    // The count is taken first, so tweens created by the callbacks of this loop are spared.
    for (size_t i = 0, n = active_.size(); i < n; ++i) {
        const uint32_t index = active_[i];
        const Record& r = At(index);
        if (!r.alive || r.parent != 0 || !(r.target == target)) continue;
        KillIndex(index, complete ? KillMode::Complete : KillMode::Normal);
        ++killed;
    }
    return killed;
}

int TweenSystem::KillTweens(const Object* target, bool complete) {
    // Transform tweens carry the GameObject as their target, so a Transform is swapped for its
    // object before the search.
    if (auto* t = dynamic_cast<const Transform*>(target)) target = &t->gameObject();
    return target ? KillTweens(target->instanceId(), complete) : 0;
}

int TweenSystem::KillAll(bool complete) {
    int killed = 0;
    for (size_t i = 0, n = active_.size(); i < n; ++i) {
        const uint32_t index = active_[i];
        const Record& r = At(index);
        if (!r.alive || r.parent != 0) continue;
        KillIndex(index, complete ? KillMode::Complete : KillMode::Normal);
        ++killed;
    }
    return killed;
}

bool TweenSystem::IsActive(TweenId id) const {
    return Live(id) != nullptr;
}

bool TweenSystem::IsPlaying(TweenId id) const {
    const Record* r = Live(id);
    // Only the outermost sequence's flag counts, because Pause and Play do not act on children.
    while (r && r->parent != 0)
        r = &At(r->parent);
    return r && r->playing;
}

void TweenSystem::Pause(TweenId id) {
    if (Record* r = LiveTopLevel(id)) r->playing = false;
}

void TweenSystem::Play(TweenId id) {
    if (Record* r = LiveTopLevel(id)) r->playing = true;
}

float TweenSystem::Elapsed(TweenId id) const {
    const Record* r = Live(id);
    // Counts across loops: with a delay of 0.5 and a time of 2 it gives 1.5, even for 1 s loops.
    // The max covers the delay and the -1 left by a rewind.
    return r ? static_cast<float>(std::max(0.0, r->time - r->delay)) : 0.0f;
}

float TweenSystem::Duration(TweenId id) const {
    const Record* r = Live(id);
    // The length of one loop, without delay or repeats.
    return r ? r->duration : 0.0f;
}

int TweenSystem::ActiveCount() const {
    int n = 0;
    for (uint32_t i : active_) {
        const Record& r = At(i);
        if (r.alive && r.parent == 0) ++n;
    }
    return n;
}

// ---- Options --------------------------------------------------------------------------------

void TweenSystem::SetEase(TweenId id, Ease ease) {
    if (Record* r = Live(id)) r->ease = ease;
}

void TweenSystem::SetDelay(TweenId id, float seconds) {
    if (Record* r = Live(id); r && !r->started) r->delay = std::max(0.0f, seconds);
}

void TweenSystem::SetLoops(TweenId id, int count, LoopType type) {
    Record* r = Live(id);
    if (!r) return;
    // Zero is taken as one loop and any negative count as endless.
    if (count == 0) count = 1;
    if (count < 0) count = r->parent != 0 ? 1 : -1;  // a sequence needs a finite length
    r->loops = count;
    r->loopType = type;
}

void TweenSystem::SetUpdate(TweenId id, bool unscaled) {
    if (Record* r = Live(id)) r->unscaled = unscaled;
}

void TweenSystem::SetTarget(TweenId id, Handle target) {
    if (Record* r = Live(id)) r->target = target;
}

void TweenSystem::SetRelative(TweenId id, bool relative) {
    if (Record* r = Live(id); r && !r->started) r->relative = relative;
}

void TweenSystem::SetFrom(TweenId id, const glm::vec4& value, int dims) {
    Record* r = Live(id);
    // A sequence has no value of its own, and a punch returns to the value it captures, so neither
    // takes a start.
    if (!r || r->started || r->kind == kSequence || IsPunch(r->kind)) return;
    // MoveY has mask 0x2, whose lowest set bit is 1, so a lone start value in value.x goes to
    // from.y. For RotateZ, mask 0x4 sends it to from.z.
    if (dims == 1 && r->dims > 1 && std::popcount(r->mask) == 1) {
        // A single-axis tween (MoveX) takes its start as that axis alone.
        r->from[std::countr_zero(r->mask)] = value.x;
    } else {
        r->from = value;
    }
    r->hasFrom = true;
    // Written at once, so the object shows its start value during the delay instead of jumping
    // when the delay ends.
    if (!TargetDead(*r)) Write(*r, r->from);
}

void TweenSystem::SetOnStart(TweenId id, std::function<void()> fn) {
    if (Record* r = Live(id)) r->onStart = std::move(fn);
}

void TweenSystem::SetOnUpdate(TweenId id, std::function<void()> fn) {
    if (Record* r = Live(id)) r->onUpdate = std::move(fn);
}

void TweenSystem::SetOnComplete(TweenId id, std::function<void()> fn) {
    if (Record* r = Live(id)) r->onComplete = std::move(fn);
}

void TweenSystem::SetOnKill(TweenId id, std::function<void()> fn) {
    if (Record* r = Live(id)) r->onKill = std::move(fn);
}

// ---- Creation -------------------------------------------------------------------------------

TweenHandle TweenSystem::CreatePointer(void* value, int dims, const glm::vec4& end,
                                       float duration) {
    if (!value) {
        Refuse("no value to animate");
        return {};
    }
    const uint32_t i = Allocate(kPointer);
    Record& r = At(i);
    // Read and written as dims consecutive floats, so the memory must have that layout and stay in
    // place for as long as the tween lives.
    r.pointer = value;
    r.dims = static_cast<uint8_t>(dims);
    // One bit per component: 3 dims give 0x7.
    r.mask = static_cast<uint8_t>((1u << dims) - 1);
    r.endParam = end;
    r.duration = std::max(0.0f, duration);
    return TweenHandle({i, r.generation});
}

TweenHandle TweenSystem::CreateAccessor(Getter getter, Setter setter, int dims,
                                        const glm::vec4& end, float duration) {
    const uint32_t i = Allocate(kAccessor);
    Record& r = At(i);
    r.getter = std::move(getter);
    r.setter = std::move(setter);
    r.dims = static_cast<uint8_t>(dims);
    r.mask = static_cast<uint8_t>((1u << dims) - 1);
    r.endParam = end;
    r.duration = std::max(0.0f, duration);
    return TweenHandle({i, r.generation});
}

TweenHandle TweenSystem::Virtual(float from, float to, float duration,
                                 std::function<void(float)> onValue) {
    TweenHandle h =
        CreateAccessor(Getter{}, Setter{std::move(onValue)}, 1, {to, 0, 0, 0}, duration);
    // There is no getter to ask, so the start value comes from here. Unlike SetFrom this writes
    // nothing yet; onValue is first called when the tween starts.
    Record& r = At(h.id().index);
    r.from = {from, 0, 0, 0};
    r.hasFrom = true;
    return h;
}

TweenHandle TweenSystem::Fade(CanvasGroup& group, float end, float duration,
                              std::optional<Ease> ease) {
    Ref<CanvasGroup> ref(&group);
    // Both functions test the reference first, so once the group is gone a read gives 0 and a
    // write does nothing.
    TweenHandle h = To<float>([ref] { return ref ? ref->alpha : 0.0f; },
                              [ref](float a) {
                                  if (ref) ref->alpha = a;
                              },
                              end, duration)
                        .SetTarget(&group);
    if (ease) h.SetEase(*ease);
    return h;
}

TweenHandle TweenSystem::CreateTransform(uint8_t kind, Transform& t, const glm::vec4& end,
                                         uint8_t mask, float duration) {
    const uint32_t i = Allocate(kind);
    Record& r = At(i);
    r.transform = t.handle();
    r.target = t.gameObject().handle();
    r.dims = 3;
    r.mask = mask;
    r.endParam = end;
    r.duration = std::max(0.0f, duration);
    // A punch shapes its own swings; the default ease would bunch them up in time. SetEase can
    // still change this afterwards.
    if (IsPunch(kind)) r.ease = Ease::Linear;
    return TweenHandle({i, r.generation});
}

TweenHandle TweenSystem::Move(Transform& t, const glm::vec3& end, float duration) {
    return CreateTransform(kPosition, t, {end, 0}, 0x7, duration);
}
// The zeros are placeholders: the mask limits the tween to x, and Write puts back the current y
// and z.
TweenHandle TweenSystem::MoveX(Transform& t, float end, float duration) {
    return CreateTransform(kPosition, t, {end, 0, 0, 0}, 0x1, duration);
}
TweenHandle TweenSystem::MoveY(Transform& t, float end, float duration) {
    return CreateTransform(kPosition, t, {0, end, 0, 0}, 0x2, duration);
}
TweenHandle TweenSystem::LocalMove(Transform& t, const glm::vec3& end, float duration) {
    return CreateTransform(kLocalPosition, t, {end, 0}, 0x7, duration);
}
TweenHandle TweenSystem::LocalMoveX(Transform& t, float end, float duration) {
    return CreateTransform(kLocalPosition, t, {end, 0, 0, 0}, 0x1, duration);
}
TweenHandle TweenSystem::LocalMoveY(Transform& t, float end, float duration) {
    return CreateTransform(kLocalPosition, t, {0, end, 0, 0}, 0x2, duration);
}
TweenHandle TweenSystem::Scale(Transform& t, const glm::vec3& end, float duration) {
    return CreateTransform(kScale, t, {end, 0}, 0x7, duration);
}
TweenHandle TweenSystem::Scale(Transform& t, float uniformEnd, float duration) {
    return CreateTransform(kScale, t, glm::vec4(uniformEnd), 0x7, duration);
}
// The angle is blended as a plain number and does not take the shorter way round: from a read
// angle of 350 to an end of 10 it turns back through 180.
TweenHandle TweenSystem::RotateZ(Transform& t, float degrees, float duration) {
    return CreateTransform(kLocalEuler, t, {0, 0, degrees, 0}, 0x4, duration);
}

TweenHandle TweenSystem::PunchScale(Transform& t, const glm::vec3& amount, float duration,
                                    int vibrato, float elasticity) {
    TweenHandle h = CreateTransform(kPunchScale, t, {amount, 0}, 0x7, duration);
    Record& r = At(h.id().index);
    // With a vibrato of 0 the sine would stay at 0 and nothing would move.
    r.vibrato = std::max(1, vibrato);
    r.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return h;
}

TweenHandle TweenSystem::PunchPosition(Transform& t, const glm::vec3& amount, float duration,
                                       int vibrato, float elasticity) {
    TweenHandle h = CreateTransform(kPunchLocalPosition, t, {amount, 0}, 0x7, duration);
    Record& r = At(h.id().index);
    r.vibrato = std::max(1, vibrato);
    r.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return h;
}

Sequence TweenSystem::NewSequence() {
    const uint32_t i = Allocate(kSequence);
    return Sequence({i, At(i).generation});
}

// ---- Values ---------------------------------------------------------------------------------

glm::vec4 TweenSystem::Read(const Record& r) const {
    glm::vec4 v(0.0f);
    switch (r.kind) {
        case kPointer:
            std::memcpy(&v, r.pointer, sizeof(float) * r.dims);
            return v;
        case kAccessor:
            switch (r.getter.index()) {
                case 1:
                    return {std::get<1>(r.getter)(), 0, 0, 0};
                case 2:
                    return {std::get<2>(r.getter)(), 0, 0};
                case 3:
                    return {std::get<3>(r.getter)(), 0};
                case 4:
                    return std::get<4>(r.getter)();
                default:
                    // No getter, as in Virtual: the from value stands in for the current one.
                    return r.from;
            }
        default:
            break;
    }
    // Transform kinds get this handle from a Transform in CreateTransform, which the cast relies
    // on. After the object is destroyed the lookup gives null and the read is all zeros.
    auto* t = static_cast<Transform*>(Object::Lookup(r.transform));
    if (!t) return v;
    switch (r.kind) {
        case kPosition:
            return {t->position(), 0};
        case kLocalPosition:
        case kPunchLocalPosition:
            return {t->localPosition, 0};
        case kScale:
        case kPunchScale:
            return {t->localScale, 0};
        case kLocalEuler:
            return {t->localEulerAngles(), 0};
        default:
            return v;
    }
}

void TweenSystem::Write(const Record& r, const glm::vec4& v) const {
    switch (r.kind) {
        case kPointer:
            std::memcpy(r.pointer, &v, sizeof(float) * r.dims);
            return;
        case kAccessor:
            switch (r.setter.index()) {
                case 1:
                    std::get<1>(r.setter)(v.x);
                    return;
                case 2:
                    std::get<2>(r.setter)(glm::vec2(v));
                    return;
                case 3:
                    std::get<3>(r.setter)(glm::vec3(v));
                    return;
                case 4:
                    std::get<4>(r.setter)(v);
                    return;
                default:
                    return;
            }
        default:
            break;
    }
    auto* t = static_cast<Transform*>(Object::Lookup(r.transform));
    if (!t) return;
    glm::vec3 nv(v);
    if (r.mask != 0x7) {
        // Axis tweens leave the other axes to whoever else moves them.
        const glm::vec3 cur(Read(r));
        for (int i = 0; i < 3; ++i)
            if (!(r.mask & (1u << i))) nv[i] = cur[i];
    }
    switch (r.kind) {
        case kPosition:
            t->SetPosition(nv);
            return;
        case kLocalPosition:
        case kPunchLocalPosition:
            t->localPosition = nv;
            return;
        case kScale:
        case kPunchScale:
            t->localScale = nv;
            return;
        case kLocalEuler:
            t->SetLocalEulerAngles(nv);
            return;
        default:
            return;
    }
}

void TweenSystem::Capture(Record& r) {
    r.start = Read(r);
    // The from value replaces the start only on the animated components; the others keep what was
    // read.
    if (r.hasFrom)
        for (int i = 0; i < 4; ++i)
            if (r.mask & (1u << i)) r.start[i] = r.from[i];
    // Components outside the mask keep end equal to start, so they stand still. A punch stops
    // here, because it ends where it began.
    r.end = r.start;
    if (IsPunch(r.kind)) return;
    // With a start of 2 and a given value of 3, a relative tween ends at 5 and an absolute one at
    // 3.
    for (int i = 0; i < 4; ++i)
        if (r.mask & (1u << i)) r.end[i] = r.relative ? r.start[i] + r.endParam[i] : r.endParam[i];
}

void TweenSystem::Apply(const Record& r, int loop, float frac) const {
    float t = frac;
    // Odd loops of a yoyo run from the end back to the start.
    if (r.loopType == LoopType::Yoyo && (loop & 1)) t = 1.0f - t;
    // The ends bypass the curve, so rounding inside an ease cannot leave the value slightly off
    // its start or end.
    const float e = t >= 1.0f ? 1.0f : (t <= 0.0f ? 0.0f : EvaluateEase(r.ease, t));
    glm::vec4 v;
    if (IsPunch(r.kind)) {
        v = r.start + r.endParam * PunchCurve(e, r.vibrato, r.elasticity);
    } else if (r.loopType == LoopType::Incremental && loop > 0) {
        // Each loop continues from where the last one ended: from 0 to 10, loop 2 at half progress
        // gives 25.
        v = r.start + (r.end - r.start) * (e + static_cast<float>(loop));
    } else if (e == 1.0f) {
        v = r.end;  // exactly, not start + (end - start)
    } else if (e == 0.0f) {
        v = r.start;
    } else {
        v = r.start + (r.end - r.start) * e;
    }
    Write(r, v);
}

// ---- Timelines ------------------------------------------------------------------------------

namespace {

// Which loop a local time falls in and how far through it; true once the last loop ended.
// toEnd asks for the end of the timeline (of the current loop when it repeats forever).
bool LocateLoop(double local, double length, int loops, bool toEnd, int& loop, double& frac) {
    // With 1 s loops played 3 times, a local time of 2.999995 is within the tolerance of 3 and
    // counts as the end of loop 2. Later times stay there too.
    if (loops > 0 && (toEnd || local >= length * loops - kTimeEpsilon)) {
        loop = loops - 1;
        frac = 1.0;
        return true;
    }
    // Reached only by endless loops, as finite ones returned above. It avoids a division by zero
    // and holds the end value without ever finishing by itself.
    if (length <= 0.0) {
        loop = 0;
        frac = 1.0;
        return toEnd;
    }
    const double x = local / length;
    // A length of 2 and a local time of 5 give 2.5: loop 2, halfway through.
    loop = static_cast<int>(std::floor(x));
    frac = toEnd ? 1.0 : x - loop;
    return toEnd;
}

double Span(double delay, double length, int loops) {
    // The delay is paid once, not per loop: delay 0.5, length 2 and 3 loops take 6.5. An endless
    // count is measured as one loop.
    return delay + length * std::max(loops, 1);
}

}  // namespace

void TweenSystem::Goto(uint32_t index, double time, bool toEnd) {
    if (At(index).kind == kSequence)
        GotoSequence(index, time, toEnd);
    else
        GotoTween(index, time, toEnd);
}

bool TweenSystem::Finish(Record& r, bool done) {
    // onUpdate comes before onComplete, and may kill the tween, in which case onComplete is
    // skipped.
    if (r.onUpdate && !Quiet()) {
        r.onUpdate();
        if (!r.alive) return false;
    }
    if (!done) {
        r.completeFired = false;
        return true;
    }
    if (!r.completeFired) {
        // Set even when callbacks are suppressed, so an end reached silently is not announced by a
        // later move that stays at the end.
        r.completeFired = true;
        if (r.onComplete && !Quiet()) r.onComplete();
    }
    return r.alive;
}

void TweenSystem::GotoTween(uint32_t index, double time, bool toEnd) {
    Record& r = At(index);
    if (r.parent != 0 && TargetDead(r)) return;  // inert inside its sequence
    const double prev = r.time;
    r.time = time;
    if (!toEnd && time < r.delay - kTimeEpsilon) {
        if (r.started && time < prev) {  // played backwards into its delay
            Apply(r, 0, 0.0f);
            r.completeFired = false;
        }
        return;
    }
    if (!r.started) {
        r.started = true;
        // Captured before onStart, so a callback that moves the object does not alter the tween's
        // path.
        Capture(r);
        if (r.onStart && !Quiet()) {
            r.onStart();
            if (!r.alive) return;
        }
    }
    int loop;
    double frac;
    const bool done =
        LocateLoop(std::max(0.0, time - r.delay), r.duration, r.loops, toEnd, loop, frac);
    // The value is written before onUpdate and onComplete run, so both see the new one.
    Apply(r, loop, static_cast<float>(frac));
    Finish(r, done);
}

void TweenSystem::GotoSequence(uint32_t index, double time, bool toEnd) {
    Record& s = At(index);
    const double prev = s.time;
    s.time = time;
    if (!toEnd && time < s.delay - kTimeEpsilon) {
        // Played backwards into its delay: the children return to the start of the first pass.
        if (s.started && time < prev) MoveSequence(index, 0, 0.0);
        return;
    }
    if (!s.started) {
        s.started = true;
        // Stable, by insertion: a sequence has a handful of items, mostly appended in time
        // order, and std::stable_sort would take a heap buffer for them.
        auto& items = s.items;
        // The strict comparison keeps items with equal times in the order they were added. Advance
        // depends on the sorted order, as it stops at the first item that lies ahead.
        for (size_t i = 1; i < items.size(); ++i)
            for (size_t j = i; j > 0 && items[j].at < items[j - 1].at; --j)
                std::swap(items[j], items[j - 1]);
        if (s.onStart && !Quiet()) {
            s.onStart();
            if (!s.alive) return;
        }
    }
    int loop;
    double frac;
    const bool done =
        LocateLoop(std::max(0.0, time - s.delay), s.duration, s.loops, toEnd, loop, frac);
    double t = frac;
    if (s.loopType == LoopType::Yoyo && (loop & 1)) t = 1.0 - t;
    // The ease moves the playhead, not the children's values: in a 4 s sequence with InQuad, half
    // the time puts the head at 1 s.
    const double e = t >= 1.0 ? 1.0 : (t <= 0.0 ? 0.0 : EvaluateEase(s.ease, float(t)));
    MoveSequence(index, loop, s.duration * e);
    if (!s.alive) return;
    Finish(s, done);
}

void TweenSystem::MoveSequence(uint32_t index, int loop, double head) {
    Record& s = At(index);
    const bool yoyo = s.loopType == LoopType::Yoyo;
    // Odd passes of a yoyo run from the end to the start. Other loop types, Incremental included,
    // run every pass from the start.
    auto forward = [yoyo](int pass) { return !yoyo || pass % 2 == 0; };
    // Goes through the passes one by one, so a step that spans several loops still runs each pass
    // to its end, with its callbacks.
    while (s.pass < loop) {
        Advance(index, forward(s.pass) ? s.duration : 0.0);
        if (!s.alive) return;
        ++s.pass;
        // A yoyo skips the rewind because its next pass begins where this one ended.
        if (!yoyo) Rewind(index);
    }
    // Happens when an enclosing sequence plays backwards and takes this one to an earlier loop.
    while (s.pass > loop) {
        Advance(index, forward(s.pass) ? 0.0 : s.duration);
        if (!s.alive) return;
        --s.pass;
        if (!yoyo) {
            // Back into the previous pass, seen from its end.
            ++suppress_;
            Advance(index, s.duration);
            --suppress_;
        }
    }
    Advance(index, head);
}

void TweenSystem::Advance(uint32_t index, double head) {
    Record& s = At(index);
    const double from = s.head;
    s.head = head;
    auto& items = s.items;  // fixed once the sequence started
    // Equal counts as forward, so a callback at time 0 fires on the first move, when head and from
    // are both 0.
    if (head >= from) {
        for (size_t i = 0; i < items.size() && s.alive; ++i) {
            SequenceItem& it = items[i];
            if (it.at > head + kTimeEpsilon) break;
            if (it.child == 0) {
                if (!it.reached) {
                    it.reached = true;
                    if (it.callback && !Quiet()) it.callback();
                }
                continue;
            }
            Record& c = At(it.child);
            const double span = Span(c.delay, c.duration, c.loops);
            // For a 1 s child placed at 1, a head of 2.5 gives 1.5, clamped to 1: the child is
            // taken exactly to its end even if the step jumped past it.
            const double local = std::clamp(head - it.at, 0.0, span);
            // A child already at its end is left alone, so it does not keep overwriting a later
            // item that animates the same value. One that has not started is moved even at local
            // 0, so that it captures its start.
            if (!c.started || local > c.time) Goto(it.child, local, false);
        }
    } else {
        // Backwards through the list, so where several items animate the same value the earliest
        // writes last and its start value remains.
        for (size_t i = items.size(); i-- > 0 && s.alive;) {
            SequenceItem& it = items[i];
            if (it.child == 0) {
                // Clearing the flag lets the callback fire again the next time the head passes
                // forward over it.
                if (it.reached && it.at >= head - kTimeEpsilon) {
                    it.reached = false;
                    if (it.callback && !Quiet()) it.callback();
                }
                continue;
            }
            Record& c = At(it.child);
            // A child that has not started has captured no values, so there is nothing to put
            // back.
            if (!c.started) continue;
            const double span = Span(c.delay, c.duration, c.loops);
            const double local = std::clamp(head - it.at, 0.0, span);
            if (local < c.time) Goto(it.child, local, false);
        }
    }
}

void TweenSystem::Rewind(uint32_t index) {
    // A restarting sequence puts everything back to its start values, silently, and replays.
    ++suppress_;
    Record& s = At(index);
    // Last item first, for the same reason as when playing backwards: the earliest start value has
    // to win.
    for (size_t i = s.items.size(); i-- > 0 && s.alive;) {
        SequenceItem& it = s.items[i];
        if (it.child == 0) {
            it.reached = false;
            continue;
        }
        Record& c = At(it.child);
        if (!c.started) continue;
        Goto(it.child, 0.0, false);
        c.time = -1.0;  // before its start, so the next pass plays its first instant again
        c.completeFired = false;
    }
    // Set directly, not through Advance, so going back to the start counts as no movement.
    s.head = 0.0;
    --suppress_;
}

// ---- Sequences ------------------------------------------------------------------------------

bool TweenSystem::SequenceInsert(TweenId seq, double at, TweenId child, bool join) {
    Record* s = LiveTopLevel(seq);
    if (!s || s->kind != kSequence) return false;
    if (s->started) {
        Refuse("a sequence cannot change once it has started");
        return false;
    }
    Record* c = LiveTopLevel(child);
    if (!c || child == seq) {
        Refuse("only a live tween outside any sequence can join a sequence");
        return false;
    }
    // A started tween has captured its start value and run part of its time, which would not fit
    // its place on the timeline.
    if (c->started) {
        Refuse("a tween that already started cannot join a sequence");
        return false;
    }
    if (c->loops < 0) c->loops = 1;
    // A negative time means placement by order. Append A (1 s), then B (2 s): B starts at 1. Join
    // C (1 s) and it starts at 1 too; the next append starts at 3.
    if (at < 0.0) {
        at = join ? s->lastAppendAt : s->duration;
        s->lastAppendAt = at;
    }
    // From here on Update skips the tween and top-level calls refuse it; the sequence alone moves
    // it.
    c->parent = seq.index;
    needsCompact_ = true;
    s->items.push_back({at, child.index, false, {}});
    // The child is measured now, so its delay and loops need to be set before it is inserted.
    s->duration = static_cast<float>(
        std::max<double>(s->duration, at + Span(c->delay, c->duration, c->loops)));
    // Takes the first target a child brings, so KillTweens on that object finds the whole
    // sequence, and the sequence ends when the object dies.
    if (s->target.index == 0) s->target = c->target;
    return true;
}

bool TweenSystem::SequenceAppendInterval(TweenId seq, float seconds) {
    Record* s = LiveTopLevel(seq);
    if (!s || s->kind != kSequence || s->started) return false;
    // A gap is not an item: it only lengthens the timeline, and the next append starts after it.
    s->duration += std::max(0.0f, seconds);
    return true;
}

bool TweenSystem::SequencePrependInterval(TweenId seq, float seconds) {
    Record* s = LiveTopLevel(seq);
    if (!s || s->kind != kSequence || s->started) return false;
    seconds = std::max(0.0f, seconds);
    for (auto& it : s->items)
        it.at += seconds;
    // Moved along with the items, so a later join still lines up with the last appended tween.
    s->lastAppendAt += seconds;
    s->duration += seconds;
    return true;
}

bool TweenSystem::SequenceInsertCallback(TweenId seq, double at, std::function<void()> fn) {
    Record* s = LiveTopLevel(seq);
    if (!s || s->kind != kSequence || s->started) return false;
    // A negative time puts the callback at the current end. lastAppendAt is left alone, so a join
    // after it still pairs with the last appended tween.
    if (at < 0.0) at = s->duration;
    s->items.push_back({at, 0, false, std::move(fn)});
    s->duration = static_cast<float>(std::max<double>(s->duration, at));
    return true;
}

Sequence Sequence::Append(TweenHandle tween) const {
    // The result is dropped here, as in the other builders, so a refused change leaves the
    // sequence as it was and the chain of calls continues.
    if (auto* s = TweenSystem::Find()) s->SequenceAppend(id_, tween.id());
    return *this;
}

Sequence Sequence::Join(TweenHandle tween) const {
    if (auto* s = TweenSystem::Find()) s->SequenceJoin(id_, tween.id());
    return *this;
}

Sequence Sequence::Insert(float atSeconds, TweenHandle tween) const {
    // Clamped to 0 because a negative time would be taken as an append.
    if (auto* s = TweenSystem::Find())
        s->SequenceInsert(id_, std::max(0.0f, atSeconds), tween.id(), false);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (auto* s = TweenSystem::Find()) s->SequenceAppendInterval(id_, seconds);
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
    if (auto* s = TweenSystem::Find()) s->SequencePrependInterval(id_, seconds);
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> fn) const {
    // The -1 asks for the current end of the sequence.
    if (auto* s = TweenSystem::Find()) s->SequenceInsertCallback(id_, -1.0, std::move(fn));
    return *this;
}

Sequence Sequence::InsertCallback(float atSeconds, std::function<void()> fn) const {
    if (auto* s = TweenSystem::Find())
        s->SequenceInsertCallback(id_, std::max(0.0f, atSeconds), std::move(fn));
    return *this;
}

}  // namespace engine
