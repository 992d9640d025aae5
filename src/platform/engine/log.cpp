/*
 * Passes a log line to the observers and then, if the console is on, to one writer and the sinks.
 * The writer and both lists sit in one shared state behind a mutex, while the switch and the
 * observer count are atomics, so a line nobody wants is dropped before any lock or copy.
 * LogCapture is a sink that registers itself and keeps its lines under its own mutex, so they can
 * be read while other threads log.
 */
#include "platform/engine/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace stunt {
namespace {

struct LogState {
  std::mutex mutex;
  std::function<void(const LogLine&)> writer;
  std::vector<LogSink*> sinks;
  std::vector<LogSink*> observers;
};

// Built on first use, so code that logs or registers during static initialisation finds it ready.
LogState& State() {
  static LogState state;
  return state;
}

std::atomic<bool> g_consoleEnabled{true};
std::atomic<int> g_observers{0};

void DefaultWriter(const LogLine& line) {
  std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(line.level), static_cast<int>(line.text.size()), line.text.data());
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  const bool console = g_consoleEnabled.load(std::memory_order_relaxed);
  if (!console && g_observers.load(std::memory_order_relaxed) == 0) return;
  const LogLine line{level, std::string(text)};
  LogState& state = State();
  // Held through the callbacks, so receivers see lines in one order. The mutex is not recursive: a
  // writer, sink or observer must not log or register from inside its call.
  std::lock_guard lock(state.mutex);
  for (LogSink* observer : state.observers) observer->Write(line);
  // Uses the value read at the top, so a switch flipped meanwhile counts from the next line.
  if (!console) return;
  if (state.writer) {
    state.writer(line);
  } else {
    DefaultWriter(line);
  }
  for (LogSink* sink : state.sinks) sink->Write(line);
}

void Log::SetConsoleEnabled(bool enabled) { g_consoleEnabled.store(enabled); }
bool Log::ConsoleEnabled() { return g_consoleEnabled.load(); }

void Log::SetConsoleWriter(std::function<void(const LogLine&)> writer) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.writer = std::move(writer);
}

void Log::AddSink(LogSink* sink) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // Kept as a bare pointer: the sink must be removed before it dies, and one added twice gets each
  // line twice.
  state.sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase(state.sinks, sink);
}

void Log::AddObserver(LogSink* observer) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.observers.push_back(observer);
  // Stored under the lock to match the list, as Write trusts this count without locking.
  g_observers.store(static_cast<int>(state.observers.size()));
}

void Log::RemoveObserver(LogSink* observer) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase(state.observers, observer);
  g_observers.store(static_cast<int>(state.observers.size()));
}

void Log::Reset() {
  g_consoleEnabled.store(true);
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.writer = nullptr;
}

LogCapture::LogCapture() { Log::AddSink(this); }
// Waits for any Write in progress, since that holds the same mutex.
LogCapture::~LogCapture() { Log::RemoveSink(this); }

void LogCapture::Write(const LogLine& line) {
  std::lock_guard lock(mutex_);
  lines_.push_back(line);
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  texts.reserve(lines_.size());
  for (const LogLine& line : lines_) texts.push_back(line.text);
  return texts;
}

// Takes no lock here, because Count locks the same non-recursive mutex.
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

// An empty part matches any line, so the result is then whether anything was captured.
bool LogCapture::ContainsSubstring(std::string_view part) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
}

int LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

int LogCapture::CountLevel(LogLevel level) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace stunt
