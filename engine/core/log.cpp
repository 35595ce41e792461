/*
 * Builds each log line once, prints it to stderr if its level passes, and hands it to the
 * registered sinks. The sink list and the stderr settings sit in one process-wide state behind a
 * mutex. A LogCapture is a sink with a lifetime: it registers itself when built, stores the lines
 * it is given and unregisters when destroyed.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool stderrEnabled = true;
    LogLevel minStderr = LogLevel::Info;
};

LogState& State() {
    static LogState s;
    return s;
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view tag, std::string_view msg) {
    LogLine line{level, {}};
    if (!tag.empty()) {
        // The 3 covers both brackets and the space: tag "Net" with text "up" gives "[Net] up", 3 +
        // 2 + 3 = 8 characters.
        line.text.reserve(tag.size() + msg.size() + 3);
        line.text += '[';
        line.text += tag;
        line.text += "] ";
    }
    line.text += msg;
    auto& s = State();
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        // Relies on LogLevel being declared in rising severity; the threshold limits stderr only,
        // not the sinks.
        if (s.stderrEnabled && level >= s.minStderr)
            std::fprintf(stderr, "%s: %s\n", ToString(level), line.text.c_str());
        sinks.reserve(s.sinks.size());
        for (auto& [id, sink] : s.sinks)
            sinks.push_back(sink);
    }
    // Runs on copies after the lock is released: a sink that itself logs, or adds or removes a
    // sink, would otherwise lock the non-recursive mutex twice.
    for (auto& sink : sinks)
        sink(line);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

void Log::SetStderr(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrEnabled = enabled;
}

void Log::SetMinStderrLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.minStderr = level;
}

LogCapture::LogCapture(bool silenceStderr) {
    sinkId_ = Log::AddSink([this](const LogLine& l) { lines_.push_back(l); });
    if (silenceStderr) {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // With nested captures the inner one finds stderr already off, stores false and so leaves
        // it off when it ends.
        restoreStderr_ = s.stderrEnabled;
        s.stderrEnabled = false;
    }
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId_);
    if (restoreStderr_) Log::SetStderr(true);
}

bool LogCapture::Contains(std::string_view text) const {
    for (auto& l : lines_)
        if (l.text == text) return true;
    return false;
}

bool LogCapture::ContainsSubstring(std::string_view text) const {
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& l : lines_)
        n += l.level == level;
    return n;
}

}  // namespace engine
