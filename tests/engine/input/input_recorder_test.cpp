/*
 * Checks that recorded input survives being turned into bytes and being played back. One path runs
 * a list of entries through EncodeInputLog and DecodeInputLog, which must be told the entry count
 * because the caller passes it beside the bytes. The other lets an InputRecorder collect what one
 * InputSystem applies, then has an InputPlayer deliver that log to a second system in its own
 * Runtime. Both sides work in steps: the recorder is given the step number before the runtime
 * steps, and the player delivers a step's entries before that step runs. Held state, detached
 * systems and the merging of queued moves are checked too.
 */
#include "engine/input/input_recorder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>

namespace engine {
namespace {

// The meaning of code and id depends on the kind: in Sample a touch puts its phase in code and its
// finger in id, while a key puts the Key in code.
InputEvent Event(InputEvent::Kind kind, glm::vec2 v = {}, uint8_t code = 0, int id = 0) {
    InputEvent e;
    e.kind = kind;
    e.v = v;
    e.code = code;
    e.id = id;
    return e;
}

RecordedInput At(uint32_t step, InputEvent e) {
    RecordedInput r;
    r.step = step;
    r.event = e;
    return r;
}

// A size entry leaves event at its defaults. The round trip compares those fields as well, so
// decoding must hand back a default event here.
RecordedInput Screen(uint32_t step, int w, int h) {
    RecordedInput r;
    r.step = step;
    r.screen = true;
    r.size = {w, h};
    return r;
}

using K = InputEvent::Kind;

// Every kind, positions the quarter-pixel form holds and ones it must pass through as they are
// (a fraction from a drag's interpolation, a huge value, negative zero), gaps inline and long.
std::vector<RecordedInput> Sample() {
    // Steps never go down, and the gaps between them run from 0 up to 69500 (500 to 70000). As
    // quarter pixels 270.25 is exactly 1081, but 271.33333 has no whole count, and -0.0 would come
    // back as plain 0 if it went through an integer.
    return {
        Screen(0, 540, 960),
        At(0, Event(K::MouseMove, {270.0f, 480.0f})),
        At(0, Event(K::MouseDown, {270.25f, 480.5f}, 0)),
        At(1, Event(K::MouseMove, {271.33333f, 479.123f})),
        At(14, Event(K::MouseMove, {-0.0f, 3.0e9f})),
        At(15, Event(K::MouseUp, {12.0f, 7.75f}, 2)),
        At(400, Event(K::Touch, {100.0f, 200.0f}, static_cast<uint8_t>(TouchPhase::Began), 3)),
        At(401, Event(K::Touch, {101.5f, 198.0f}, static_cast<uint8_t>(TouchPhase::Moved), 3)),
        At(402, Event(K::Touch, {101.5f, 198.0f}, static_cast<uint8_t>(TouchPhase::Ended), 3)),
        At(402, Event(K::Key, {}, static_cast<uint8_t>(Key::Escape), 1)),
        At(403, Event(K::Key, {}, static_cast<uint8_t>(Key::Escape), 0)),
        At(500, Event(K::Wheel, {0.0f, -1.25f})),
        At(70000, Event(K::Focus, {}, 0)),
        At(70000, Event(K::ReleaseAll)),
        Screen(70001, 600, 900),
        At(70002, Event(K::Focus, {}, 1)),
    };
}

TEST(InputLog, EveryKindComesBackBitForBit) {
    const std::vector<RecordedInput> log = Sample();
    const std::string bytes = EncodeInputLog(log);
    std::vector<RecordedInput> back;
    std::string error;
    ASSERT_TRUE(DecodeInputLog(bytes, log.size(), back, error)) << error;
    // The loop below indexes back by the positions of log, so a size mismatch has to end the test
    // here.
    ASSERT_EQ(back.size(), log.size());
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(back[i].step, log[i].step) << i;
        EXPECT_EQ(back[i].screen, log[i].screen) << i;
        EXPECT_EQ(back[i].size, log[i].size) << i;
        EXPECT_EQ(back[i].event.kind, log[i].event.kind) << i;
        EXPECT_EQ(back[i].event.code, log[i].event.code) << i;
        EXPECT_EQ(back[i].event.id, log[i].event.id) << i;
        // Bits, not values: -0 and 0 must not be confused.
        EXPECT_EQ(std::bit_cast<uint32_t>(back[i].event.v.x),
                  std::bit_cast<uint32_t>(log[i].event.v.x))
            << i;
        EXPECT_EQ(std::bit_cast<uint32_t>(back[i].event.v.y),
                  std::bit_cast<uint32_t>(log[i].event.v.y))
            << i;
    }
}

// The pointer moves by 1 pixel on each axis, except where the patterns wrap: x falls by 6 and y
// rises by 4. The limit is 3 * 600 + 8 = 1808 bytes, so only 8 bytes in total may go beyond three
// an event.
TEST(InputLog, APointerMovingByWholePixelsTakesThreeBytesAnEvent) {
    std::vector<RecordedInput> log;
    for (uint32_t i = 0; i < 600; ++i)
        log.push_back(At(i, Event(K::MouseMove, {200.0f + static_cast<float>(i % 7),
                                                 400.0f - static_cast<float>(i % 5)})));
    EXPECT_LE(EncodeInputLog(log).size(), 3 * log.size() + 8);
}

TEST(InputLog, BytesThatAreNotAWholeLogAreRefused) {
    const std::vector<RecordedInput> log = Sample();
    const std::string bytes = EncodeInputLog(log);
    std::vector<RecordedInput> out;
    std::string error;
    // Cut anywhere: never read as a log of that many entries.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        EXPECT_FALSE(DecodeInputLog(std::string_view(bytes).substr(0, cut), log.size(), out, error))
            << cut;
    }
    // A std::string keeps the added zero byte as content, so this is a whole log with one byte
    // left over. Decoding must use up its input exactly.
    EXPECT_FALSE(DecodeInputLog(bytes + '\0', log.size(), out, error));
    EXPECT_NE(error.find("after its last entry"), std::string::npos) << error;
    std::string badKind = bytes;
    // The first entry's kind is read from the first byte, so this log already fails at its first
    // entry.
    badKind[0] = static_cast<char>(0x0f);
    EXPECT_FALSE(DecodeInputLog(badKind, log.size(), out, error));
    EXPECT_NE(error.find("unknown kind"), std::string::npos) << error;
}

// The runtime owns the system and in only borrows it. rt must stay declared first, because the
// initializer of in uses it.
struct RecorderTest : ::testing::Test {
    Runtime rt;
    InputSystem* in = rt.AddSystem(std::make_unique<InputSystem>());
};

TEST_F(RecorderTest, TakesWhatEachStepAppliedAndPlaysItBackAtTheSameSteps) {
    std::vector<RecordedInput> log;
    {
        // Entries are stamped with step 0 until SetStep is called, which is why the first press
        // needs no call.
        InputRecorder rec(*in);
        in->InjectPointerDown({10, 20});
        rt.Step();
        rec.SetStep(1);
        rt.Step();  // nothing
        rec.SetStep(2);
        // The size changes at the call, while the key and the pointer wait for the step, so it
        // comes ahead of them as entry 1.
        in->SetScreenSize(300, 600);
        in->InjectKey(Key::A, true);
        in->InjectPointerUp({11, 21});
        rt.Step();
        rec.SetStep(3);
        // The recorder dies at the end of this scope, so the log is moved out to the outer
        // variable first.
        log = rec.TakeLog();
    }
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].step, 0u);
    EXPECT_EQ(log[0].event.kind, K::MouseDown);
    EXPECT_TRUE(log[1].screen);
    EXPECT_EQ(log[1].step, 2u);
    EXPECT_EQ(log[2].event.kind, K::Key);
    EXPECT_EQ(log[3].event.kind, K::MouseUp);

    Runtime other;
    InputSystem* again = other.AddSystem(std::make_unique<InputSystem>());
    InputPlayer player(log);
    EXPECT_EQ(player.nextStep(), 0u);
    // Deliver returns how many entries it handed over: 1, 0 and 3 for steps 0, 1 and 2. That uses
    // up all four, so done() holds at the end.
    EXPECT_EQ(player.Deliver(*again, 0), 1);
    other.Step();
    EXPECT_TRUE(again->pointerPressed());
    EXPECT_EQ(player.Deliver(*again, 1), 0);
    other.Step();
    EXPECT_EQ(player.Deliver(*again, 2), 3);
    EXPECT_EQ(again->screenWidth(), 300);  // at once, before the step
    other.Step();
    EXPECT_TRUE(again->pointerReleased());
    EXPECT_TRUE(again->GetKeyDown(Key::A));
    EXPECT_TRUE(player.done());
}

TEST_F(RecorderTest, AHeldStateComesBackWithoutAnyEvent) {
    in->SetScreenSize(540, 960);
    in->InjectPointerDown({40, 50});
    in->InjectKey(Key::LeftShift, true);
    in->InjectTouch(2, TouchPhase::Began, {7, 8});
    rt.Step();
    in->InjectTouch(2, TouchPhase::Moved, {9, 8});
    // Losing focus lets go of nothing: the button, the key and the touch are all still held in the
    // captured state.
    in->InjectFocus(false);
    rt.Step();
    const InputSystem::State held = in->CaptureState();

    Runtime other;
    InputSystem* again = other.AddSystem(std::make_unique<InputSystem>());
    again->InjectPointerDown({1, 1});  // queued before: dropped by the restore
    again->RestoreState(held);
    // Compared before stepping, since a step ages one-frame values such as a touch's Moved phase.
    EXPECT_EQ(again->CaptureState(), held);
    // Had the queued press survived, this step would report pointerPressed.
    other.Step();
    EXPECT_TRUE(again->pointerHeld());
    EXPECT_FALSE(again->pointerPressed());
    EXPECT_EQ(again->pointerPosition(), in->pointerPosition());  // the touch took the pointer
    EXPECT_TRUE(again->GetKey(Key::LeftShift));
    EXPECT_FALSE(again->hasFocus());
    ASSERT_EQ(again->touchCount(), 1);
    EXPECT_EQ(again->GetTouch(0).position, glm::vec2(9, 8));
    EXPECT_EQ(again->screenWidth(), 540);
}

TEST(DetachedInput, NeverBecomesTheInputTheGameReads) {
    Runtime rt;
    InputSystem* game = rt.AddSystem(std::make_unique<InputSystem>());
    {
        InputSystem viewer(InputSystem::Registration::Detached);
        EXPECT_EQ(InputSystem::Current(), game);
        viewer.InjectPointerDown({3, 3});
        // The viewer belongs to no runtime, so nothing steps it. Its queue has to be applied by
        // hand, here with a frame time of 1/60 second.
        viewer.ApplyQueued(1.0f / 60.0f);
        EXPECT_TRUE(viewer.pointerPressed());
        EXPECT_FALSE(Input::GetMouseButton(0));
    }
    // Destroying the detached system must leave the current one in place as well.
    EXPECT_EQ(InputSystem::Current(), game);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A fast mouse sends many moves a frame: back to back they are one, so a frame's pointer is
// where the last one put it and a recording holds one move a frame.
TEST(InputQueue, MovesBackToBackCollapseAndEverythingElseKeepsItsOrder) {
    // Eleven injected events become eight entries. (1, 1) gives way to (2, 2), (3, 3) to (4, 4),
    // and finger 1's (6, 6) to (7, 7). Its later move to (10, 10) stays separate because finger
    // 2's events lie between, and merging across them would change the order.
    Runtime rt;
    InputSystem* in = rt.AddSystem(std::make_unique<InputSystem>());
    in->InjectPointerMove({1, 1});
    in->InjectPointerMove({2, 2});
    in->InjectPointerDown({2, 2});
    in->InjectPointerMove({3, 3});
    in->InjectPointerMove({4, 4});
    in->InjectTouch(1, TouchPhase::Began, {5, 5});
    in->InjectTouch(1, TouchPhase::Moved, {6, 6});
    in->InjectTouch(1, TouchPhase::Moved, {7, 7});
    in->InjectTouch(2, TouchPhase::Began, {8, 8});
    in->InjectTouch(2, TouchPhase::Moved, {9, 9});
    in->InjectTouch(1, TouchPhase::Moved, {10, 10});
    // Attached after the events were queued, yet it sees them all: recording happens when the step
    // applies events, not when they are injected.
    InputRecorder rec(*in);
    rt.Step();
    std::vector<glm::vec2> at;
    for (const RecordedInput& r : rec.log())
        at.push_back(r.event.v);
    EXPECT_EQ(at, (std::vector<glm::vec2>{
                      {2, 2}, {2, 2}, {4, 4}, {5, 5}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}));
    EXPECT_EQ(in->GetTouch(0).position, glm::vec2(10, 10));
}

}  // namespace
}  // namespace engine
