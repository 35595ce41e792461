// Little-endian byte writing and bounds-checked reading for the small binary files the game
// keeps (replays): fixed-width numbers, LEB128 varints, zigzag for signed ones, and
// length-prefixed strings. A reader never reads past its end; a failed read sets `ok` false and
// every later read returns zero, so a parser checks once at the end (or where it must branch).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace engine {

inline uint64_t ZigZag(int64_t v) {
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
inline int64_t UnZigZag(uint64_t v) {
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}

class ByteWriter {
  public:
    void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void Fixed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U16(uint16_t v) { Fixed(v, 2); }
    void U32(uint32_t v) { Fixed(v, 4); }
    void U64(uint64_t v) { Fixed(v, 8); }
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    void F64(double v) { U64(std::bit_cast<uint64_t>(v)); }
    void Var(uint64_t v) {
        while (v >= 0x80) {
            U8(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<uint8_t>(v));
    }
    void SVar(int64_t v) { Var(ZigZag(v)); }
    void Bytes(std::string_view b) { out_.append(b); }
    void Str(std::string_view s) {
        Var(s.size());
        Bytes(s);
    }

    const std::string& bytes() const { return out_; }
    std::string Take() { return std::move(out_); }
    size_t size() const { return out_.size(); }

  private:
    std::string out_;
};

class ByteReader {
  public:
    explicit ByteReader(std::string_view in) : in_(in) {}

    bool ok() const { return ok_; }
    size_t remaining() const { return ok_ ? in_.size() - pos_ : 0; }
    size_t position() const { return pos_; }
    bool atEnd() const { return ok_ && pos_ == in_.size(); }
    void Fail() { ok_ = false; }

    uint8_t U8() {
        if (!ok_ || pos_ >= in_.size()) return Fail(), 0;
        return static_cast<uint8_t>(in_[pos_++]);
    }
    uint64_t Fixed(int bytes) {
        if (!ok_ || in_.size() - pos_ < static_cast<size_t>(bytes)) return Fail(), 0;
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<uint64_t>(static_cast<uint8_t>(in_[pos_++])) << (8 * i);
        return v;
    }
    uint16_t U16() { return static_cast<uint16_t>(Fixed(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Fixed(4)); }
    uint64_t U64() { return Fixed(8); }
    float F32() { return std::bit_cast<float>(U32()); }
    double F64() { return std::bit_cast<double>(U64()); }
    uint64_t Var() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = U8();
            if (!ok_) return 0;
            // The tenth byte may only hold the top bit.
            if (shift == 63 && b > 1) return Fail(), 0;
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        return Fail(), 0;
    }
    int64_t SVar() { return UnZigZag(Var()); }
    std::string_view Bytes(size_t n) {
        if (!ok_ || in_.size() - pos_ < n) return Fail(), std::string_view();
        std::string_view b = in_.substr(pos_, n);
        pos_ += n;
        return b;
    }
    // A length-prefixed string of at most `maxLength` bytes.
    std::string Str(size_t maxLength = 1u << 20) {
        const uint64_t n = Var();
        if (!ok_ || n > maxLength) return Fail(), std::string();
        return std::string(Bytes(static_cast<size_t>(n)));
    }

  private:
    std::string_view in_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// FNV-1a, 64 bits.
inline uint64_t Fnv1a64(std::string_view bytes, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace engine
