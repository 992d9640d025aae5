#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/action.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/ref.h"

namespace stunt {

class Text;

// The in-game debug console: a window over the game that shows the latest
// console lines, so a tester on a phone can read what the game logs. It is made
// from Template() when debugging begins, opens shown, and lasts the whole run:
// it survives scene loads and a second copy removes itself, so a console is
// created once however often debugging is asked for.
//
// It listens from its creation on and keeps the newest `maxLines` lines while
// hidden too; like every console sink it hears nothing while logging is off.
//
// Its window also holds the tester's commands: one button each, under
// "Window/Commands", that runs what the scene gave it. A command added again
// under the same name replaces the old one (the scene that gave it is gone).
class DebugConsole : public Component, public LogSink {
 public:
  static Ref<DebugConsole> instance;
  static constexpr int kDefaultMaxLines = 100;

  // A root with the console, a "Window" child and, inside it, a "Lines" text
  // and a "Commands" row.
  static Prefab Template();

  DebugConsole() = default;
  ~DebugConsole() override;
  DebugConsole(const DebugConsole&) = delete;
  DebugConsole& operator=(const DebugConsole&) = delete;

  const ClassBindings* GetBindings() const override;
  void Awake() override;
  void OnDestroy() override;
  // The text shows new lines on the main thread; lines may arrive from any.
  void LateUpdate() override;

  void Show();
  void Hide();
  void Toggle();
  void Clear();
  bool IsVisible() const { return visible_; }

  // Adds (or replaces) the command button `name`, which runs `run` when pressed.
  void AddCommand(const std::string& name, Action run);

  // Oldest first.
  std::vector<LogLine> Lines() const;
  int LineCount() const;

  void Write(const LogLine& line) override;

  int maxLines = kDefaultMaxLines;
  Ref<GameObject> window;
  Ref<Text> linesText;
  Ref<GameObject> commands;

 private:
  void StopListening();
  void ApplyVisibility();
  void RefreshText();

  mutable std::mutex mutex_;
  std::deque<LogLine> lines_;
  bool dirty_ = false;
  bool visible_ = true;
  bool listening_ = false;
};

}  // namespace stunt
