#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
  bool operator==(const LogLine&) const = default;
};

// The engine's log: information, warning and error lines, to the console and, once a data
// folder is known, to a log file.
namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);
// Also writes every line to `path` (appending). An empty path stops the file output. A link at
// `path` is not followed: the log then stays on the console, with a warning.
void SetFile(const std::string& path);
// Lines below `level` are not printed to the console (captures still see them).
void SetConsoleLevel(LogLevel level);
}  // namespace Log

// Records every line logged while it exists, for tests that assert exact texts.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  std::size_t Count(LogLevel level) const;
  std::size_t Count(LogLevel level, std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }
  void Clear() { lines_.clear(); }

 private:
  friend void Log::Write(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
};

}  // namespace engine
