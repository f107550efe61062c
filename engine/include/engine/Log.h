#pragma once
// Logging with three levels. Lines are kept verbatim ("LevelPlayAds: ...").
// Safe to call from any thread. Tests install a LogCapture to read them back.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);
// Echo to standard error (on by default for the executable, off in tests
// while a capture is installed). Lines below `minLevel` are not echoed.
void SetEcho(bool echo, LogLevel minLevel = LogLevel::Info);
} // namespace Log

const char* LogLevelName(LogLevel level);

// Collects every line written while it exists. Captures nest: the innermost
// one receives the lines (and echo is suppressed while any capture exists).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    std::size_t Count(std::string_view fragment) const;
    std::size_t CountLevel(LogLevel level) const;
    void Clear();
    std::string Dump() const;

private:
    friend void Log::Write(LogLevel, std::string_view);
    LogCapture* previous_;
    std::vector<LogLine> lines_;
};

} // namespace engine
