/*
 * Sends each log line to stderr, to an optional file and to the registered captures. Info, Warning
 * and Error all end in Write, which does the three outputs under one mutex, so lines from
 * different threads reach them in the same order. The loggers and the capture list sit in one
 * shared state, whose console logger is set up on first use.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace engine {

namespace {
struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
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
  // The text goes in as an argument, not as the format, so braces in a message are printed as they
  // are.
  state.console->log(ToSpd(level), "{}", text);
  if (state.file) {
    state.file->log(ToSpd(level), "{}", text);
    // Flushed per line, so the file is current even if the program ends abruptly.
    state.file->flush();
  }
  // Captures bypass the loggers, so the console level does not filter them.
  for (LogCapture* capture : state.captures) capture->lines_.push_back({level, std::string(text)});
}

void SetFile(const std::string& path) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // The old file is dropped first: an empty path or a failed open leaves no file output.
  state.file.reset();
  if (path.empty()) return;
  try {
    state.file =
        std::make_shared<spdlog::logger>("bastion-file", std::make_shared<spdlog::sinks::basic_file_sink_mt>(path));
    state.file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
  } catch (const spdlog::spdlog_ex& failure) {
    // Goes straight to the console logger, since Log::Error would lock the mutex this thread
    // already holds.
    state.console->error("cannot open the log file {}: {}", path, failure.what());
  }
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

// Write keeps raw pointers to captures, so this one must leave the list before its lines are
// destroyed.
LogCapture::~LogCapture() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase(state.captures, this);
}

std::size_t LogCapture::Count(LogLevel level) const {
  return static_cast<std::size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

std::size_t LogCapture::Count(LogLevel level, std::string_view text) const {
  return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(),
                                                [&](const LogLine& l) { return l.level == level && l.text == text; }));
}

}  // namespace engine
