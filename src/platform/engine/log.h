#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace stunt {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

// Receives every line that passes the console-logging switch.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogLine& line) = 0;
};

// The game's console. One line per call; the console-logging switch gates the
// console writer and every sink, as a release build switches logging off at
// start. Observers are not the game's console but the host's record of a run
// (the program's transcript): they see every line whatever the switch says.
// Safe to call from any thread (the analytics SDK completes on its own).
class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  static void SetConsoleEnabled(bool enabled);
  static bool ConsoleEnabled();

  // Where console lines go; by default standard error as "[level] text".
  static void SetConsoleWriter(std::function<void(const LogLine&)> writer);
  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);
  static void AddObserver(LogSink* observer);
  static void RemoveObserver(LogSink* observer);

  // Back to the start-of-process state: enabled, default writer, no sinks.
  static void Reset();
};

// Records lines for tests; registers itself for its lifetime.
class LogCapture : public LogSink {
 public:
  LogCapture();
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void Write(const LogLine& line) override;

  std::vector<LogLine> Lines() const;
  std::vector<std::string> Texts() const;
  bool Contains(std::string_view text) const;  // a line equal to text
  bool ContainsSubstring(std::string_view part) const;
  int Count(std::string_view text) const;
  int CountLevel(LogLevel level) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace stunt
