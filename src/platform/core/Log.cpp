/*
 * Sends each log line to the console on stderr, to an optional file and to the captures alive at
 * that moment. Info, Warning and Error go through Write, which holds the shared state's one mutex
 * while it serves the three in turn. SetFile turns the file on or off, and SetConsoleLevel filters
 * the console alone, so the file and the captures still get what the console hides.
 */
#include "platform/core/Log.h"

#include <fcntl.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

namespace engine {

namespace {
struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  // Not owned: a capture enters itself when built and leaves when destroyed, so Write never
  // reaches a dead one.
  std::vector<LogCapture*> captures;
};

LogState& State() {
  static LogState state;
  if (!state.console) {
    state.console =
        std::make_shared<spdlog::logger>("bastion", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    state.console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    state.console->set_level(spdlog::level::info);
  }
  return state;
}

// Appends each line to a file the log opened itself, so that it could refuse a link there.
class AppendSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // Takes ownership of `fd`, which the destructor closes; a copy would close it twice.
  explicit AppendSink(int fd) : fd_(fd) {}
  ~AppendSink() override { ::close(fd_); }
  AppendSink(const AppendSink&) = delete;
  AppendSink& operator=(const AppendSink&) = delete;

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override {
    spdlog::memory_buf_t line;
    formatter_->format(message, line);
    const char* data = line.data();
    std::size_t left = line.size();
    // One write may take only part of the line: if 30 of 80 bytes go out, the next call gets the
    // remaining 50.
    while (left > 0) {
      const ssize_t written = ::write(fd_, data, left);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return;  // a log line is not worth stopping the game for
      data += written;
      left -= static_cast<std::size_t>(written);
    }
  }
  // Every line is written straight to the file.
  void flush_() override {}

 private:
  int fd_;
};

// Why `path` cannot take the log, or nothing when `fd` is open on it.
std::optional<std::string> OpenLogFile(const std::string& path, int& fd) {
  // O_APPEND keeps the lines already in the file, and O_NOFOLLOW makes open fail with ELOOP when
  // the path's last part is a link.
  fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd >= 0) return std::nullopt;
  if (errno == ELOOP) return "the log file " + path + " is a symbolic link; logging to the console only";
  return "cannot open the log file " + path + ": " + std::error_code(errno, std::generic_category()).message() +
         "; logging to the console only";
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}
}  // namespace

namespace Log {
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

void Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // The text is an argument, not the format, so braces in it print as they are.
  state.console->log(ToSpd(level), "{}", text);
  if (state.file) {
    state.file->log(ToSpd(level), "{}", text);
    state.file->flush();
  }
  for (LogCapture* capture : state.captures) capture->lines_.push_back({level, std::string(text)});
}

void SetFile(const std::string& path) {
  std::optional<std::string> problem;
  {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Dropping the logger closes the old file first, so an empty path or a failed open leaves no
    // file logging.
    state.file.reset();
    if (path.empty()) return;
    int fd = -1;
    problem = OpenLogFile(path, fd);
    if (!problem) {
      state.file = std::make_shared<spdlog::logger>("bastion-file", std::make_shared<AppendSink>(fd));
      state.file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    }
  }
  // Warning locks the same mutex through Write, so it must wait until the block above has released
  // it.
  if (problem) Warning(*problem);
}

void SetConsoleLevel(LogLevel level) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.console->set_level(ToSpd(level));
}
}  // namespace Log

LogCapture::LogCapture() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase(state.captures, this);
}

std::size_t LogCapture::Count(LogLevel level) const {
  return static_cast<std::size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

// Compares the whole text, so a line that merely contains `text` does not count.
std::size_t LogCapture::Count(LogLevel level, std::string_view text) const {
  return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(),
                                                [&](const LogLine& l) { return l.level == level && l.text == text; }));
}

}  // namespace engine
