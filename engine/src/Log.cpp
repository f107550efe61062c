/*
 * Info, Warning and Error all pass through Write, which stores the message in the newest
 * LogCapture or, without one, may print it to stderr. Captures are chained through previous_, so
 * they must be destroyed in reverse order of creation, as nested locals are. One mutex guards the
 * chain, the echo settings and the captured lines.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex& LogMutex() {
    // Built on first use, so logging works even during static initialization of other files.
    static std::mutex m;
    return m;
}
LogCapture* g_capture = nullptr;
bool g_echo = true;
LogLevel g_echoLevel = LogLevel::Info;
} // namespace

const char* LogLevelName(LogLevel level) {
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

namespace Log {
void Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(LogMutex());
    // The newest capture takes messages of any level, whatever the echo settings; outer captures
    // do not see them.
    if (g_capture != nullptr) {
        g_capture->lines_.push_back(LogLine{level, std::string(text)});
        return;
    }
    if (g_echo && level >= g_echoLevel) {
        // A string_view need not end in a null character, so its length is passed as the
        // precision.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()),
                     text.data());
    }
}

void SetEcho(bool echo, LogLevel minLevel) {
    std::lock_guard lock(LogMutex());
    g_echo = echo;
    g_echoLevel = minLevel;
}
} // namespace Log

LogCapture::LogCapture() {
    std::lock_guard lock(LogMutex());
    previous_ = g_capture;
    g_capture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard lock(LogMutex());
    g_capture = previous_;
}

// Returns a copy, which stays valid while other threads go on logging.
std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(LogMutex());
    return lines_;
}

bool LogCapture::Contains(std::string_view fragment) const {
    // Must not lock here: Count takes the same mutex, which is not recursive.
    return Count(fragment) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(LogMutex());
    for (const auto& line : lines_) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::size_t LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(LogMutex());
    std::size_t n = 0;
    for (const auto& line : lines_) {
        // Counts lines, not occurrences: a fragment found twice in one line adds 1.
        if (line.text.find(fragment) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

std::size_t LogCapture::CountLevel(LogLevel level) const {
    std::lock_guard lock(LogMutex());
    std::size_t n = 0;
    for (const auto& line : lines_) {
        if (line.level == level) {
            ++n;
        }
    }
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(LogMutex());
    lines_.clear();
}

std::string LogCapture::Dump() const {
    std::lock_guard lock(LogMutex());
    std::string out;
    for (const auto& line : lines_) {
        out += "[";
        out += LogLevelName(line.level);
        out += "] ";
        out += line.text;
        out += "\n";
    }
    return out;
}

} // namespace engine
