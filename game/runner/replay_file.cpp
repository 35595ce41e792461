/*
 * Stores a recorded match as one binary file and reads it back with its contents checked. A file
 * is a header (magic, version, body length), a body, and a checksum over all that precedes it.
 * EncodeReplay and DecodeReplay handle this frame, WriteBody and ReadBody the body, and the file
 * functions add disk access and error texts. The body has no field names, so writer and reader
 * must agree on order and width field by field. Decoding reports the first problem it meets as
 * text and hands out a replay only when the whole file passed.
 */
#include "game/runner/replay_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/byte_io.h"

namespace game::runner {

namespace {

// magic, version, body length
constexpr size_t kHeaderSize = 8 + 2 + 4;
// One 64-bit hash at the very end of the file.
constexpr size_t kChecksumSize = 8;
// Bounds that no real match comes near; past them a file is taken as damaged.
constexpr uint64_t kMaxEntries = 1'000'000;
// Longest single string accepted, 1 MiB; it is passed to each string read in the body.
constexpr size_t kMaxText = 1u << 20;
// 256 MiB, compared with the size on disk before the file is loaded into memory.
constexpr size_t kMaxFileSize = 256u << 20;

// Bits of the body's flag byte. The values are stored in files, so changing or reusing one changes
// what existing files mean. kStartSpeed also tells the reader that an extra number follows.
enum Flags : uint8_t {
    kWindowScenes = 1,
    kDebugKeys = 2,
    kContinued = 4,
    kStartSpeed = 8,
    kGuided = 16,
};

// The reader refuses other results while the writer does not check, so a new result must be added
// here before files carrying it can be read.
bool KnownResult(std::string_view r) {
    return r == "win" || r == "fail" || r == "left" || r == "unfinished";
}

// Field order and widths must mirror ReadInput. The sides are raised to at least 1: the reader
// refuses 0, and a negative int cast to unsigned would become a huge number.
void WriteInput(engine::ByteWriter& w, const engine::InputSystem::State& s) {
    w.Var(static_cast<uint64_t>(std::max(1, s.screenWidth)));
    w.Var(static_cast<uint64_t>(std::max(1, s.screenHeight)));
    w.F32(s.mousePosition.x);
    w.F32(s.mousePosition.y);
    // One bit per button, lowest first: buttons 0 and 2 held give 1 + 4 = 5. The single byte has
    // room for eight.
    uint8_t buttons = 0;
    for (size_t b = 0; b < s.buttons.size(); ++b)
        if (s.buttons[b]) buttons |= static_cast<uint8_t>(1u << b);
    w.U8(buttons);
    // Bit 0 is mouseSeen and bit 1 is focused, so both together are 3.
    w.U8(static_cast<uint8_t>((s.mouseSeen ? 1 : 0) | (s.focused ? 2 : 0)));
    w.SVar(s.simulatedFinger);
    w.Var(s.keys.size());
    for (engine::Key k : s.keys)
        w.U8(static_cast<uint8_t>(k));
    w.Var(s.touches.size());
    for (const auto& t : s.touches) {
        w.SVar(t.touch.fingerId);
        for (glm::vec2 v : {t.touch.position, t.touch.deltaPosition, t.touch.startPosition}) {
            w.F32(v.x);
            w.F32(v.y);
        }
        w.U8(static_cast<uint8_t>(t.touch.phase));
        w.F32(t.touch.deltaTime);
        w.F32(t.idle);
    }
}

// Appends to the key and touch lists, so `s` must arrive with both empty. On false, `s` may be
// partly filled and should be dropped.
bool ReadInput(engine::ByteReader& r, engine::InputSystem::State& s) {
    constexpr uint64_t kMaxSide = 1u << 20;
    const uint64_t w = r.Var(), h = r.Var();
    // Checked while still 64 bits wide, so the casts to int below cannot change the value.
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
    s.screenWidth = static_cast<int>(w);
    s.screenHeight = static_cast<int>(h);
    s.mousePosition.x = r.F32();
    s.mousePosition.y = r.F32();
    const uint8_t buttons = r.U8();
    for (size_t b = 0; b < s.buttons.size(); ++b)
        s.buttons[b] = (buttons >> b) & 1;
    const uint8_t flags = r.U8();
    s.mouseSeen = flags & 1;
    s.focused = flags & 2;
    s.simulatedFinger = static_cast<int>(r.SVar());
    const uint64_t keys = r.Var();
    // Refuses a list longer than the number of known keys, which also bounds the loop.
    if (keys > static_cast<uint64_t>(engine::Key::Count)) return false;
    for (uint64_t i = 0; i < keys; ++i) {
        const uint8_t k = r.U8();
        // The byte must name a real key before it is cast to the enum.
        if (k >= static_cast<uint8_t>(engine::Key::Count)) return false;
        s.keys.push_back(static_cast<engine::Key>(k));
    }
    const uint64_t touches = r.Var();
    if (touches > static_cast<uint64_t>(engine::InputSystem::kMaxTouches)) return false;
    for (uint64_t i = 0; i < touches; ++i) {
        engine::InputSystem::HeldTouch t;
        t.touch.fingerId = static_cast<int>(r.SVar());
        for (glm::vec2* v : {&t.touch.position, &t.touch.deltaPosition, &t.touch.startPosition}) {
            v->x = r.F32();
            v->y = r.F32();
        }
        const uint8_t phase = r.U8();
        // Relies on Canceled being the highest phase; a phase added after it would be refused
        // until this bound moves.
        if (phase > static_cast<uint8_t>(engine::TouchPhase::Canceled)) return false;
        t.touch.phase = static_cast<engine::TouchPhase>(phase);
        t.touch.deltaTime = r.F32();
        t.idle = r.F32();
        s.touches.push_back(t);
    }
    return r.ok();
}

// The order of these calls is the file format. A field added, removed or moved here needs the same
// change in ReadBody.
void WriteBody(engine::ByteWriter& w, const Replay& p) {
    w.Str(p.gameVersion);
    w.Str(p.dataVersion);
    w.SVar(p.level);
    w.U64(p.seed);
    w.SVar(p.recordedAt);
    w.Str(p.origin);
    w.Str(p.result);
    w.Var(p.steps);
    w.F64(p.seconds);
    w.U64(p.finalHash);
    w.U8(static_cast<uint8_t>(p.end));
    uint8_t flags = 0;
    if (p.windowScenes) flags |= kWindowScenes;
    if (p.debugKeys) flags |= kDebugKeys;
    if (p.continued) flags |= kContinued;
    if (p.startSpeed) flags |= kStartSpeed;
    if (p.guided) flags |= kGuided;
    w.U8(flags);
    // Fits the range the reader accepts: a count of 5 is stored as 2.
    w.U8(static_cast<uint8_t>(std::clamp(p.homeVisits, 0, 2)));
    // Written without a placeholder when absent, so the flag byte has to come earlier in the body.
    if (p.startSpeed) w.F64(*p.startSpeed);
    for (uint64_t v : p.random)
        w.U64(v);
    w.F64(p.clock.delta);
    w.F64(p.clock.unscaledDelta);
    w.F64(p.clock.time);
    w.F64(p.clock.unscaledTime);
    w.F32(p.clock.timeScale);
    w.Var(p.clock.frame);
    WriteInput(w, p.input);
    w.Var(p.save.size());
    for (const auto& e : p.save) {
        w.Str(e.key);
        // The tag decides which kind of value follows. The reader accepts 1 to 3, so the enum's
        // numbers are part of the format.
        w.U8(static_cast<uint8_t>(e.type));
        switch (e.type) {
            case engine::KeyValueStore::Entry::Type::Int:
                w.SVar(e.integer);
                break;
            case engine::KeyValueStore::Entry::Type::Float:
                w.F64(e.real);
                break;
            case engine::KeyValueStore::Entry::Type::Text:
                w.Str(e.text);
                break;
        }
    }
    w.Var(p.persistentObjects.size());
    for (const std::string& name : p.persistentObjects)
        w.Str(name);
    w.Var(p.checkpoints.size());
    uint32_t prev = 0;
    for (const ReplayCheckpoint& c : p.checkpoints) {
        // Stores the distance from the previous checkpoint: steps 100, 250 and 400 become 100, 150
        // and 150. The min keeps the unsigned subtraction from wrapping: a step below the previous
        // one is stored as 0 and reads back as the previous step.
        w.Var(c.step - std::min(prev, c.step));
        prev = std::max(prev, c.step);
        w.U8(static_cast<uint8_t>(c.phase));
        // A negative wave would turn into a huge unsigned number, so it is stored as 0.
        w.Var(static_cast<uint64_t>(std::max(0, c.wave)));
        w.Var(static_cast<uint64_t>(std::max(0, c.subwave)));
        w.U64(c.hash);
    }
    // Encoded ahead of time because its byte length is written before it. The reader needs both
    // numbers: the length to cut out the log and the count to decode it.
    const std::string inputs = engine::EncodeInputLog(p.inputs);
    w.Var(p.inputs.size());
    w.Var(inputs.size());
    w.Bytes(inputs);
}

// The body's problem, or empty with `p` filled.
std::string ReadBody(std::string_view body, Replay& p) {
    // Reads in the same order as WriteBody. Each group is read first, then tested with ok(), then
    // judged, so a body that ends early is reported as unreadable and not as holding an odd value.
    engine::ByteReader r(body);
    auto cut = [&](const char* part) { return std::string("damaged: cannot read its ") + part; };
    p.gameVersion = r.Str(kMaxText);
    p.dataVersion = r.Str(kMaxText);
    const int64_t level = r.SVar();
    p.seed = r.U64();
    p.recordedAt = r.SVar();
    p.origin = r.Str(kMaxText);
    p.result = r.Str(kMaxText);
    const uint64_t steps = r.Var();
    p.seconds = r.F64();
    p.finalHash = r.U64();
    const uint8_t end = r.U8();
    const uint8_t flags = r.U8();
    if (!r.ok()) return cut("description");
    // `level` is still 64 bits wide here, so a huge value is refused and not cut down to a
    // plausible int.
    if (level < 0 || level > 1'000'000) return "damaged: level " + std::to_string(level);
    p.level = static_cast<int>(level);
    if (!KnownResult(p.result)) return "damaged: unknown result \"" + p.result + "\"";
    if (steps > std::numeric_limits<uint32_t>::max()) return "damaged: too many steps";
    p.steps = static_cast<uint32_t>(steps);
    if (!std::isfinite(p.seconds) || p.seconds < 0) return "damaged: its length is not a time";
    // SceneUnload is taken as the last ending; a new one placed after it needs this bound changed.
    if (end > static_cast<uint8_t>(ReplayEnd::SceneUnload)) return "damaged: unknown ending";
    p.end = static_cast<ReplayEnd>(end);
    p.windowScenes = flags & kWindowScenes;
    p.debugKeys = flags & kDebugKeys;
    p.continued = flags & kContinued;
    p.guided = flags & kGuided;
    p.homeVisits = r.U8();
    if (p.homeVisits > 2) return "damaged: home visits " + std::to_string(p.homeVisits);
    // Without the flag no bytes are taken and startSpeed stays unset.
    if (flags & kStartSpeed) p.startSpeed = r.F64();
    for (uint64_t& v : p.random)
        v = r.U64();
    p.clock.delta = r.F64();
    p.clock.unscaledDelta = r.F64();
    p.clock.time = r.F64();
    p.clock.unscaledTime = r.F64();
    p.clock.timeScale = r.F32();
    p.clock.frame = r.Var();
    if (!r.ok()) return cut("starting state");
    if (p.random == engine::Rng::State{}) return "damaged: its random state is all zero";
    if (!ReadInput(r, p.input)) return cut("starting input");

    const uint64_t entries = r.Var();
    if (entries > kMaxEntries) return cut("save values");
    // Two guards are at work: the count is capped above, and the loop stops once a read fails, so
    // a false count cannot fill the list with blank entries.
    for (uint64_t i = 0; i < entries && r.ok(); ++i) {
        engine::KeyValueStore::Entry e;
        e.key = r.Str(kMaxText);
        const uint8_t type = r.U8();
        // The tag is checked before the cast, so the switch below covers each value that gets
        // through.
        if (type < 1 || type > 3)
            return "damaged: save value " + std::to_string(i) + " has no type";
        e.type = static_cast<engine::KeyValueStore::Entry::Type>(type);
        switch (e.type) {
            case engine::KeyValueStore::Entry::Type::Int:
                e.integer = r.SVar();
                break;
            case engine::KeyValueStore::Entry::Type::Float:
                e.real = r.F64();
                break;
            case engine::KeyValueStore::Entry::Type::Text:
                e.text = r.Str(kMaxText);
                break;
        }
        p.save.push_back(std::move(e));
    }
    if (!r.ok()) return cut("save values");
    const uint64_t names = r.Var();
    if (names > kMaxEntries) return cut("run-long objects");
    for (uint64_t i = 0; i < names && r.ok(); ++i)
        p.persistentObjects.push_back(r.Str(kMaxText));
    if (!r.ok()) return cut("run-long objects");

    const uint64_t checkpoints = r.Var();
    if (checkpoints > kMaxEntries) return cut("checkpoints");
    // Adds the distances up again: 100, 150 and 150 give 100, 250 and 400. It is wider than the
    // stored step so that the comparison with p.steps comes before the cast to 32 bits.
    uint64_t step = 0;
    for (uint64_t i = 0; i < checkpoints && r.ok(); ++i) {
        step += r.Var();
        const uint8_t phase = r.U8();
        const uint64_t wave = r.Var(), subwave = r.Var();
        const uint64_t hash = r.U64();
        // Leaves before a half-read checkpoint is judged or stored; the test after the loop then
        // reports the cut.
        if (!r.ok()) break;
        constexpr uint64_t kMaxWaves = 1'000'000;
        // Also ties the checkpoints to the match: none may lie beyond its last step.
        if (phase >= kGameStateCount || step > p.steps || wave > kMaxWaves || subwave > kMaxWaves)
            return "damaged: checkpoint " + std::to_string(i) + " is out of range";
        p.checkpoints.push_back({static_cast<uint32_t>(step), static_cast<GameState>(phase),
                                 static_cast<int>(wave), static_cast<int>(subwave), hash});
    }
    if (!r.ok()) return cut("checkpoints");

    const uint64_t inputCount = r.Var();
    const uint64_t inputBytes = r.Var();
    // The byte length must fit in what is left of the body before the log is sliced out.
    if (!r.ok() || inputCount > kMaxEntries * 16 || inputBytes > r.remaining())
        return cut("inputs");
    const std::string_view log = r.Bytes(static_cast<size_t>(inputBytes));
    std::string why;
    if (!engine::DecodeInputLog(log, static_cast<size_t>(inputCount), p.inputs, why))
        return "damaged: " + why;
    // Steps count from 0, so a match of 500 steps takes inputs up to step 499. Only the last entry
    // of the log is compared.
    if (!p.inputs.empty() && p.inputs.back().step >= p.steps)
        return "damaged: an input lies after the match's last step";
    // Each byte must be accounted for. A field written by WriteBody but not read here would end up
    // as this error.
    if (!r.atEnd())
        return "damaged: " + std::to_string(r.remaining()) + " unknown bytes at its end";
    return {};
}

}  // namespace

// Fills 16 digits from the right, lowest four bits first, and keeps leading zeros: 255 becomes
// fourteen zeros followed by "ff".
std::string HashText(uint64_t hash) {
    static const char* kHex = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i) {
        out[static_cast<size_t>(i)] = kHex[hash & 0xF];
        hash >>= 4;
    }
    return out;
}

// Accepts exactly what HashText writes: 16 lowercase digits. Capitals, a prefix or a shorter text
// give no value.
std::optional<uint64_t> ParseHash(std::string_view text) {
    if (text.size() != 16) return std::nullopt;
    uint64_t v = 0;
    for (char c : text) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (d < 0) return std::nullopt;
        // Sixteen digits of four bits fill the 64 bits exactly, so no digit is shifted out.
        v = (v << 4) | static_cast<uint64_t>(d);
    }
    return v;
}

std::string EncodeReplay(const Replay& replay) {
    // The body is built first because its length stands in the header before it.
    engine::ByteWriter body;
    WriteBody(body, replay);
    engine::ByteWriter w;
    w.Bytes(kReplayMagic);
    w.U16(kReplayFormatVersion);
    w.U32(static_cast<uint32_t>(body.size()));
    w.Bytes(body.bytes());
    // The hash is taken before it is appended itself, so it covers magic, version, length and
    // body.
    w.U64(engine::Fnv1a64(w.bytes()));
    return w.Take();
}

// The order of the tests decides the message: magic, header, version, length, checksum, then the
// body.
ReplayRead DecodeReplay(std::string_view bytes) {
    ReplayRead out;
    if (bytes.size() < kReplayMagic.size() ||
        bytes.substr(0, kReplayMagic.size()) != kReplayMagic) {
        out.error = "not a replay file";
        return out;
    }
    if (bytes.size() < kHeaderSize) {
        out.error = "cut short: " + std::to_string(bytes.size()) + " bytes";
        return out;
    }
    engine::ByteReader head(bytes.substr(kReplayMagic.size(), kHeaderSize - kReplayMagic.size()));
    const uint16_t version = head.U16();
    const uint32_t length = head.U32();
    // Tested before length and checksum, so a file from a newer format gets this message even if
    // its later layout differs.
    if (version > kReplayFormatVersion) {
        out.error = "made by a newer version of the game (replay format " +
                    std::to_string(version) + "; this one reads up to " +
                    std::to_string(kReplayFormatVersion) + ")";
        return out;
    }
    if (version == 0) {
        out.error = "damaged: replay format 0";
        return out;
    }
    // Summed in 64 bits, so the largest stored length cannot wrap. A body of 100 bytes needs 14 +
    // 100 + 8 = 122; a file of 120 is reported as cut short.
    const uint64_t expected = kHeaderSize + static_cast<uint64_t>(length) + kChecksumSize;
    if (bytes.size() < expected) {
        out.error = "cut short: " + std::to_string(bytes.size()) + " of " +
                    std::to_string(expected) + " bytes";
        return out;
    }
    if (bytes.size() > expected) {
        out.error = "damaged: " + std::to_string(bytes.size() - expected) + " bytes after its end";
        return out;
    }
    // The same range EncodeReplay hashed: everything up to the checksum.
    const std::string_view signedPart = bytes.substr(0, kHeaderSize + length);
    engine::ByteReader tail(bytes.substr(kHeaderSize + length));
    if (tail.U64() != engine::Fnv1a64(signedPart)) {
        out.error = "damaged: its checksum does not match";
        return out;
    }
    // Filled as a local, so a failure halfway through the body leaves out.replay unset.
    Replay replay;
    if (std::string why = ReadBody(bytes.substr(kHeaderSize, length), replay); !why.empty()) {
        out.error = std::move(why);
        return out;
    }
    out.replay = std::move(replay);
    return out;
}

ReplayRead ReadReplayFile(const std::string& path) {
    ReplayRead out;
    std::error_code ec;
    // Opening a directory as a stream can succeed on some systems and fail only when read, so it
    // is named here.
    if (std::filesystem::is_directory(path, ec)) {
        out.error = "it is a directory";
        return out;
    }
    // Cleared so that an older error is not reported as the reason for this one.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.error =
            std::string("cannot read it") + (errno ? ": " + std::string(std::strerror(errno)) : "");
        return out;
    }
    const auto size = std::filesystem::file_size(path, ec);
    // If the size cannot be told, reading goes on without this limit.
    if (!ec && size > kMaxFileSize) {
        out.error = "too large to be a replay (" + std::to_string(size) + " bytes)";
        return out;
    }
    std::ostringstream bytes;
    // An empty file copies nothing and does not make `in` bad; DecodeReplay then answers "not a
    // replay file".
    bytes << in.rdbuf();
    if (in.bad()) {
        out.error = "cannot read it";
        return out;
    }
    return DecodeReplay(bytes.str());
}

// Writes a temporary file first and renames it over the target, so a failed write leaves an
// earlier replay at `path` as it was. On failure `error` is set and the temporary file is removed
// if it had been opened.
bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& error) {
    namespace fs = std::filesystem;
    const std::string bytes = EncodeReplay(replay);
    // It lies beside the target, so the rename stays in one directory, and the process id keeps
    // two processes saving to the same path apart.
    const std::string temp = path + ".part-" + std::to_string(static_cast<long>(getpid()));
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + temp + ": " + std::strerror(errno);
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Pushes buffered bytes out now, so that an error such as a full disk shows in the test
        // below and not after the rename.
        out.flush();
        if (!out) {
            // The message is built before close and remove, which could change errno.
            error = "cannot write " + temp + ": " + std::strerror(errno);
            std::error_code ec;
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        // Takes the text from `ec` before the remove below overwrites it.
        error = "cannot write " + path + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace game::runner
