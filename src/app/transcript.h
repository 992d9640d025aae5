#pragma once

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/ref.h"

namespace stunt {

class Engine;

// The readable record of a run: scene changes, panels shown and hidden, coins
// and progress, analytics events, warnings and errors, with game-time stamps.
// Lines go to stdout unless quiet; events also go to a JSON-lines file when asked.
class Transcript : public LogSink {
 public:
  Transcript(bool quiet, const std::string& eventsPath);
  // One that follows nothing and keeps nothing (no log lines, no scene
  // listener): for a run whose record is kept by someone else, as the
  // simulator's sessions are, where every line would be formatted for no one.
  struct Unrecorded {};
  explicit Transcript(Unrecorded);
  ~Transcript() override;
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;

  // A new engine started (boot or restart): follow its scenes from now on.
  void Attach(Engine& engine);
  void Detach();
  // Called at the end of every frame.
  void Observe();
  void Note(const std::string& text);  // a line of the runner's own

  void Write(const LogLine& line) override;

  // Everything seen since the start of the run, for script conditions.
  const std::vector<std::string>& Events() const { return events_; }
  const std::vector<std::string>& LogTexts() const { return logTexts_; }
  size_t LineCount() const { return lines_; }
  // FNV-1a of every transcript line, for determinism checks.
  uint64_t Hash() const { return hash_; }
  // "" while the events file (when one was asked for) opened and took every
  // line; else what went wrong. Finish flushes and closes it first.
  const std::string& EventsError() const { return eventsError_; }
  void FinishEvents();
  // Warnings and errors also go to stderr, prefixed "<program>: ", quiet or
  // not: --quiet silences the transcript, never the problems.
  void SetProblemsToStderr(const std::string& program) { problemsPrefix_ = program + ": "; }

 private:
  std::string Line(const std::string& text);  // the line as written, with its stamp
  void JsonLine(const std::string& kind, const std::string& name);
  void ObservePanels();
  void ObservePrefs();
  void ObserveEvents();
  void ObserveAds();

  bool quiet_;
  bool recording_ = true;
  std::FILE* eventsFile_ = nullptr;
  std::string eventsPath_;
  std::string eventsError_;
  std::string problemsPrefix_;  // "" while problems go to the transcript only
  Engine* engine_ = nullptr;
  struct Panel {
    Ref<GameObject> object;
    std::string path;
    bool shown = false;
    bool seen = false;
  };
  void FindPanels();
  std::vector<Panel> panels_;  // found once per scene, again when objects come or go
  size_t objectCountAtScan_ = 0;
  std::map<std::string, int> prefs_;
  size_t eventsSeen_ = 0;
  size_t adRequestsSeen_ = 0;
  size_t adShowsSeen_ = 0;
  uint64_t adVersionSeen_ = static_cast<uint64_t>(-1);
  uint64_t prefChangesSeen_ = static_cast<uint64_t>(-1);
  uint64_t activationChangesSeen_ = static_cast<uint64_t>(-1);
  std::map<std::string, bool> bannerVisible_;
  std::vector<std::string> events_;
  std::vector<std::string> logTexts_;
  std::mutex logMutex_;
  std::vector<LogLine> pendingLog_;
  std::atomic<bool> anyLogged_{false};  // pendingLog_ may hold lines; checked without the lock
  char stamp_[32] = {};
  double stampTime_ = 0.0;
  bool stampValid_ = false;
  size_t lines_ = 0;
  uint64_t hash_ = 1469598103934665603ULL;
};

}  // namespace stunt
