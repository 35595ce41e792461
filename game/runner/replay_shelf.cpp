/*
 * Keeps a bounded set of replay files in one directory, with the file names as the only index.
 * Files scans the directory and parses a number from each name; Add names the next file after the
 * highest number and prunes from the lowest, while List reads from the highest down. Nothing is
 * cached, so each call sees the directory as it is then.
 */
#include "game/runner/replay_shelf.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <filesystem>

namespace game::runner {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "replay-";
constexpr size_t kNumberDigits = 6;

// The number of a shelf file's name, or nothing for any other file.
std::optional<uint64_t> NumberOf(const std::string& name) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kReplayExtension)) return std::nullopt;
    const std::string_view rest = std::string_view(name).substr(kPrefix.size());
    const size_t dash = rest.find('-');
    const std::string_view digits = rest.substr(0, dash);
    // Six digits are the minimum, not the exact width: "000042" gives 42, and "1000000" is still
    // accepted once the numbers outgrow the padding.
    if (digits.size() < kNumberDigits) return std::nullopt;
    uint64_t n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return n;
}

std::string Stamp(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

std::string ReplayDirBeside(const std::string& savePath) {
    const fs::path dir = fs::path(savePath).parent_path();
    return (dir.empty() ? fs::path("replays") : dir / "replays").string();
}

std::vector<ReplayShelf::Entry> ReplayShelf::Files() const {
    std::vector<Entry> out;
    std::error_code ec;
    // A scan error ends the loop and keeps what was found so far; a missing directory gives an
    // empty list.
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        if (auto n = NumberOf(name)) out.push_back({*n, it->path().string()});
    }
    // Compares numbers, not names: as text "1000000" would sort before "999999".
    std::sort(out.begin(), out.end(),
              [](const Entry& a, const Entry& b) { return a.number < b.number; });
    return out;
}

std::string ReplayShelf::Add(const Replay& replay, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) {
        error = "cannot make " + dir_ + ": " + ec.message();
        return {};
    }
    std::vector<Entry> files = Files();
    // Gaps are not refilled: with 3 and 7 present the next number is 8.
    const uint64_t number = files.empty() ? 1 : files.back().number + 1;
    std::string digits = std::to_string(number);
    if (digits.size() < kNumberDigits) digits.insert(0, kNumberDigits - digits.size(), '0');
    const std::string path =
        (fs::path(dir_) / (std::string(kPrefix) + digits + "-" + Stamp(replay.recordedAt) +
                           std::string(kReplayExtension)))
            .string();
    if (!WriteReplayFile(path, replay, error)) return {};
    files.push_back({number, path});
    // An entry leaves the list even if its file could not be removed, so the loop ends; the next
    // Add finds that file again and retries.
    while (files.size() > keep_) {
        fs::remove(files.front().path, ec);
        files.erase(files.begin());
    }
    return path;
}

std::vector<ShelvedReplay> ReplayShelf::List() const {
    std::vector<ShelvedReplay> out;
    const std::vector<Entry> files = Files();
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        ReplayRead read = ReadReplayFile(it->path);
        if (!read) continue;
        const Replay& r = *read.replay;
        out.push_back({it->path, r.level, r.result, r.recordedAt, r.seconds, r.steps});
    }
    return out;
}

}  // namespace game::runner
