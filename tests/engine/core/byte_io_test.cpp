/*
 * Writes values with ByteWriter and reads them back with ByteReader in the same order, then does
 * the same kind of round trip for the state of a Time. A read that fails yields zero or an empty
 * string and leaves the reader failed for the reads after it.
 */
#include "engine/core/byte_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/time.h"

namespace engine {
namespace {

TEST(ByteIo, NumbersAndTextComeBackAndAShortReadFailsForGood) {
    ByteWriter w;
    // 127 is the last value that fits the seven payload bits of one varint byte; 128 is the first
    // to need two.
    const uint64_t vars[] = {0, 1, 127, 128, 300, std::numeric_limits<uint64_t>::max()};
    const int64_t svars[] = {0, -1, 1, std::numeric_limits<int64_t>::min(),
                             std::numeric_limits<int64_t>::max()};
    for (uint64_t v : vars)
        w.Var(v);
    for (int64_t v : svars)
        w.SVar(v);
    w.U16(0xBEEF);
    w.F64(-0.0);
    w.Str("fort");
    ByteReader r(w.bytes());
    for (uint64_t v : vars)
        EXPECT_EQ(r.Var(), v);
    for (int64_t v : svars)
        EXPECT_EQ(r.SVar(), v);
    EXPECT_EQ(r.U16(), 0xBEEF);
    // -0.0 equals 0.0, so the sign bit has to be checked by itself.
    EXPECT_TRUE(std::signbit(r.F64()));
    EXPECT_EQ(r.Str(), "fort");
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.U8(), 0);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.Var(), 0u);  // and stays failed

    // A length beyond what is there, a varint that never ends.
    ByteWriter bad;
    bad.Var(10);
    bad.Bytes("abc");
    ByteReader s(bad.bytes());
    EXPECT_EQ(s.Str(), "");
    EXPECT_FALSE(s.ok());
    // Ten bytes of seven bits cover 64 bits; here the eleventh still announces another.
    const std::string endless(11, '\xff');
    ByteReader t(endless);
    t.Var();
    EXPECT_FALSE(t.ok());
}

TEST(TimeState, AClockPutBackGoesOnExactlyAsTheOriginal) {
    Time a;
    a.SetTimeScale(0.5f);
    for (int i = 0; i < 1000; ++i)
        a.Advance(Time::kFixedStep);
    Time b;
    b.SetState(a.state());
    EXPECT_EQ(b.state(), a.state());
    for (int i = 0; i < 1000; ++i) {
        a.Advance(Time::kFixedStep);
        b.Advance(Time::kFixedStep);
    }
    EXPECT_EQ(b.time(), a.time());
    EXPECT_EQ(b.frameCount(), a.frameCount());
    EXPECT_EQ(b.timeScale(), 0.5f);
}

}  // namespace
}  // namespace engine
