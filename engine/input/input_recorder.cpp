/*
 * Logs the input a run receives under step numbers, feeds such a log back into an input system,
 * and turns it into a compact byte string and back. The recorder appends to its log as the input
 * system's observer; the player walks a log with one forward cursor, so playback and encoding both
 * count on steps that do not decrease. Encoder and decoder run the same per-axis prediction over
 * the entries in the same order, so a change of layout on one side needs its twin on the other.
 * The bytes do not contain the entry count: the caller keeps it and passes it to the decoder.
 */
#include "engine/input/input_recorder.h"

#include <bit>
#include <cmath>
#include <limits>

#include "engine/core/byte_io.h"

namespace engine {

InputRecorder::InputRecorder(InputSystem& input) : input_(&input) {
    // An input system has one observer slot, so this replaces whichever observer was set before.
    input_->SetObserver(this);
}

InputRecorder::~InputRecorder() {
    Stop();
}

void InputRecorder::Stop() {
    if (input_) input_->SetObserver(nullptr);
    // Clearing the pointer makes a second call do nothing, so the destructor after an explicit
    // Stop neither touches an input that may be gone nor unseats a newer observer. The log stays
    // readable.
    input_ = nullptr;
}

void InputRecorder::OnInputApplied(const InputEvent& e) {
    RecordedInput r;
    r.step = step_;
    r.event = e;
    log_.push_back(r);
}

void InputRecorder::OnScreenSize(int width, int height) {
    RecordedInput r;
    r.step = step_;
    r.screen = true;
    r.size = {width, height};
    log_.push_back(r);
}

int InputPlayer::Deliver(InputSystem& input, uint32_t step) {
    // Entries of one step must be adjacent and steps must ascend. With steps 3, 3, 5, Deliver(4)
    // skips the first two and returns 0, then Deliver(5) returns 1. The cursor moves only forward,
    // so asking for an earlier step delivers nothing until Rewind.
    while (next_ < log_.size() && log_[next_].step < step)
        ++next_;
    int n = 0;
    for (; next_ < log_.size() && log_[next_].step == step; ++next_, ++n) {
        const RecordedInput& r = log_[next_];
        if (r.screen)
            input.SetScreenSize(r.size.x, r.size.y);
        else
            input.Inject(r.event);
    }
    return n;
}

uint32_t InputPlayer::nextStep() const {
    return done() ? std::numeric_limits<uint32_t>::max() : log_[next_].step;
}

// ---- the byte form -------------------------------------------------------------------------
//
// Entry: one header byte, low nibble the kind (the InputEvent kinds, then 8 for a screen size),
// high nibble the step gap to the previous entry (15: the gap minus 15 follows as a varint).
// Payload by kind:
//   MouseDown, MouseUp  button byte, position
//   MouseMove           position
//   Touch               phase byte, finger (zigzag varint), position
//   Key                 key | 0x80 when down
//   Wheel               two floats
//   ReleaseAll          nothing
//   Focus               0 or 1
//   screen size         width, height (varints)
// A position is x then y, each a varint v: an even v is a zigzag step of v/2 quarter pixels
// from the previous position's axis; v = 1 is followed by the float's 4 bytes as they are.

namespace {

// One past the last event kind, so 8; the header's low nibble leaves room up to 15.
constexpr int kScreenKind = InputEvent::kKindCount;
// As a nibble value this is the escape: gap 14 is stored inline, gap 15 as nibble 15 plus varint
// 0, gap 20 as nibble 15 plus varint 5.
constexpr uint32_t kInlineGap = 15;
constexpr double kQuarters = 4.0;
// Beyond this, quarter pixels need not fit the arithmetic; such values go as raw floats.
constexpr double kMaxQuantized = 1.0e9;

// Encoder and decoder both ask this, so they agree on which entries advance the axis prediction.
// Wheel also uses `v`, but its floats are written raw and must not count as a position.
bool HasPosition(InputEvent::Kind k) {
    using K = InputEvent::Kind;
    return k == K::MouseDown || k == K::MouseUp || k == K::MouseMove || k == K::Touch;
}

// Predicts one axis from its previous value, in quarter pixels. Writer and reader each start at 0
// and must update `prev_` identically, or every later delta decodes wrongly.
class AxisCodec {
  public:
    // From a fresh codec, 10.25 is q = 41, zigzag 82, written as 164; a following 10.0 is a step
    // of -1, zigzag 1, written as 2.
    void Write(ByteWriter& w, float x) {
        const double q = static_cast<double>(x) * kQuarters;
        if (std::isfinite(q) && std::fabs(q) < kMaxQuantized && std::trunc(q) == q) {
            const auto qi = static_cast<int64_t>(q);
            // Comparing bits rather than values sends -0.0 down the raw path, since the integer 0
            // would bring it back as +0.0 and the replay would no longer be exact.
            if (std::bit_cast<uint32_t>(static_cast<float>(static_cast<double>(qi) / kQuarters)) ==
                std::bit_cast<uint32_t>(x)) {
                w.Var(ZigZag(qi - prev_) << 1);
                prev_ = qi;
                return;
            }
        }
        w.Var(1);
        w.F32(x);
        Follow(x);
    }

    float Read(ByteReader& r) {
        const uint64_t v = r.Var();
        if (v == 1) {
            const float x = r.F32();
            Follow(x);
            return x;
        }
        // The writer's only odd value is 1, so any other odd one is malformed.
        if (v & 1) {
            r.Fail();
            return 0.0f;
        }
        // The shift leaves 63 bits, so the step is at most 2^62 in size and adding it to the small
        // `prev_` cannot overflow.
        const int64_t q = prev_ + UnZigZag(v >> 1);
        if (std::fabs(static_cast<double>(q)) >= kMaxQuantized) {
            r.Fail();
            return 0.0f;
        }
        prev_ = q;
        return static_cast<float>(static_cast<double>(q) / kQuarters);
    }

  private:
    // Keeps the prediction near a raw value so the next delta stays small: 10.1 is 40.4 quarters,
    // so `prev_` becomes 40. Non-finite or huge values leave it alone.
    void Follow(float x) {
        const double q = static_cast<double>(x) * kQuarters;
        if (std::isfinite(q) && std::fabs(q) < kMaxQuantized) prev_ = std::llround(q);
    }
    int64_t prev_ = 0;
};

}  // namespace

std::string EncodeInputLog(const std::vector<RecordedInput>& log) {
    ByteWriter w;
    // One pair serves all kinds of entry, so a touch is coded relative to the last mouse position
    // and the other way round.
    AxisCodec ax, ay;
    uint32_t prevStep = 0;
    for (const RecordedInput& r : log) {
        // A step lower than an earlier one gets gap 0 and so decodes as the highest step so far:
        // 7, 5 comes back as 7, 7.
        const uint32_t gap = r.step >= prevStep ? r.step - prevStep : 0;
        prevStep = std::max(prevStep, r.step);
        const int kind = r.screen ? kScreenKind : static_cast<int>(r.event.kind);
        const uint32_t inlineGap = gap < kInlineGap ? gap : kInlineGap;
        w.U8(static_cast<uint8_t>(kind | (inlineGap << 4)));
        if (inlineGap == kInlineGap) w.Var(gap - kInlineGap);
        if (r.screen) {
            // Without the clamp a negative side would convert to a huge unsigned number.
            w.Var(static_cast<uint64_t>(std::max(0, r.size.x)));
            w.Var(static_cast<uint64_t>(std::max(0, r.size.y)));
            continue;
        }
        const InputEvent& e = r.event;
        using K = InputEvent::Kind;
        switch (e.kind) {
            case K::MouseDown:
            case K::MouseUp:
            case K::Focus:
                w.U8(e.code);
                break;
            case K::Touch:
                w.U8(e.code);
                w.SVar(e.id);
                break;
            case K::Key:
                // The key takes the low seven bits and the down flag the top one: A (1) pressed is
                // 0x81, released 0x01.
                w.U8(static_cast<uint8_t>((e.code & 0x7f) | (e.id != 0 ? 0x80 : 0)));
                break;
            case K::Wheel:
                w.F32(e.v.x);
                w.F32(e.v.y);
                break;
            case K::MouseMove:
            case K::ReleaseAll:
                break;
        }
        if (HasPosition(e.kind)) {
            ax.Write(w, e.v.x);
            ay.Write(w, e.v.y);
        }
    }
    return w.Take();
}

bool DecodeInputLog(std::string_view bytes, size_t count, std::vector<RecordedInput>& out,
                    std::string& error) {
    out.clear();
    // Every entry takes at least its header byte.
    if (count > bytes.size()) {
        error = "the input log is shorter than its " + std::to_string(count) + " entries";
        return false;
    }
    out.reserve(count);
    ByteReader r(bytes);
    AxisCodec ax, ay;
    uint64_t step = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t header = r.U8();
        const int kind = header & 0x0f;
        uint64_t gap = header >> 4;
        if (gap == kInlineGap) gap += r.Var();
        step += gap;
        // A failed read is reported as a cut-short entry, not as an unknown kind made from a
        // meaningless header.
        if (!r.ok()) break;
        if (kind > kScreenKind) {
            error =
                "input entry " + std::to_string(i) + " has an unknown kind " + std::to_string(kind);
            return false;
        }
        if (step > std::numeric_limits<uint32_t>::max()) {
            error = "input entry " + std::to_string(i) + " lies beyond the last step";
            return false;
        }
        RecordedInput e;
        e.step = static_cast<uint32_t>(step);
        if (kind == kScreenKind) {
            e.screen = true;
            const uint64_t w = r.Var(), h = r.Var();
            constexpr uint64_t kMaxSide = 1u << 20;
            if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) r.Fail();
            e.size = {static_cast<int>(w), static_cast<int>(h)};
        } else {
            using K = InputEvent::Kind;
            e.event.kind = static_cast<K>(kind);
            switch (e.event.kind) {
                case K::MouseDown:
                case K::MouseUp:
                    e.event.code = r.U8();
                    if (e.event.code >= InputSystem::kMouseButtons) r.Fail();
                    break;
                case K::Focus:
                    e.event.code = r.U8();
                    if (e.event.code > 1) r.Fail();
                    break;
                case K::Touch: {
                    e.event.code = r.U8();
                    if (e.event.code > static_cast<uint8_t>(TouchPhase::Canceled)) r.Fail();
                    const int64_t id = r.SVar();
                    // Checked in 64 bits because the cast below would otherwise turn an id that
                    // does not fit into some other finger.
                    if (id < std::numeric_limits<int>::min() ||
                        id > std::numeric_limits<int>::max())
                        r.Fail();
                    e.event.id = static_cast<int>(id);
                    break;
                }
                case K::Key: {
                    const uint8_t b = r.U8();
                    e.event.code = b & 0x7f;
                    e.event.id = (b & 0x80) ? 1 : 0;
                    if (e.event.code >= static_cast<uint8_t>(Key::Count)) r.Fail();
                    break;
                }
                case K::Wheel:
                    e.event.v.x = r.F32();
                    e.event.v.y = r.F32();
                    break;
                case K::MouseMove:
                case K::ReleaseAll:
                    break;
            }
            if (HasPosition(e.event.kind)) {
                e.event.v.x = ax.Read(r);
                e.event.v.y = ay.Read(r);
            }
        }
        // Field checks above only mark the reader as failed; this one test then keeps the bad
        // entry out of `out`.
        if (!r.ok()) break;
        out.push_back(e);
    }
    if (!r.ok()) {
        // Each good entry was pushed, so the size of `out` is the index of the failing one. The
        // entries before it stay in `out` even though the result is false.
        error = "input entry " + std::to_string(out.size()) + " is cut short or malformed";
        return false;
    }
    if (!r.atEnd()) {
        error =
            "the input log has " + std::to_string(r.remaining()) + " bytes after its last entry";
        return false;
    }
    return true;
}

}  // namespace engine
