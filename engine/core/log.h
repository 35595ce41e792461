// Logging with pluggable sinks, so tests can assert on the exact lines the game writes.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;  // with the "[Tag] " prefix when a tag was given
};

class Log {
  public:
    using Sink = std::function<void(const LogLine&)>;

    static void Info(std::string_view msg) { Write(LogLevel::Info, {}, msg); }
    static void Warn(std::string_view msg) { Write(LogLevel::Warning, {}, msg); }
    static void Error(std::string_view msg) { Write(LogLevel::Error, {}, msg); }
    static void Info(std::string_view tag, std::string_view msg) {
        Write(LogLevel::Info, tag, msg);
    }
    static void Warn(std::string_view tag, std::string_view msg) {
        Write(LogLevel::Warning, tag, msg);
    }
    static void Error(std::string_view tag, std::string_view msg) {
        Write(LogLevel::Error, tag, msg);
    }

    static void Write(LogLevel level, std::string_view tag, std::string_view msg);

    // Returns an id for RemoveSink. The default stderr sink is present until SetStderr(false).
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetStderr(bool enabled);
    static void SetMinStderrLevel(LogLevel level);
};

// Collects every line written while it lives; the usual way tests check messages.
class LogCapture {
  public:
    explicit LogCapture(bool silenceStderr = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;  // exact line match
    bool ContainsSubstring(std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

  private:
    std::vector<LogLine> lines_;
    int sinkId_ = -1;
    bool restoreStderr_ = false;
};

const char* ToString(LogLevel level);

}  // namespace engine
