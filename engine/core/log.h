#pragma once
// Engine log: information, warning and error lines.
//
// Every line goes to standard error (unless muted) and to every registered sink.
// Tests use LogCapture to read back the exact lines the game wrote. Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// "info", "warning" or "error".
std::string_view LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Stops echoing to standard error (the sinks still get every line).
    static void SetEchoToStderr(bool echo);

    using Sink = std::function<void(const LogLine&)>;
    /// Returns an id for RemoveSink. Sinks run in the order they were added.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

/// Records every line written while it lives. Nest freely.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    /// True when some line of the given level has exactly this text.
    bool Has(LogLevel level, std::string_view text) const;
    /// True when some line contains the fragment.
    bool Contains(std::string_view fragment) const;
    int Count(LogLevel level) const;

private:
    int id_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
