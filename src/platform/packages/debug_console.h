#pragma once

#include <deque>
#include <mutex>
#include <vector>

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
class DebugConsole : public Component, public LogSink {
 public:
  static Ref<DebugConsole> instance;
  static constexpr int kDefaultMaxLines = 100;

  // A root with the console, a "Window" child and a "Lines" text inside it.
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

  // Oldest first.
  std::vector<LogLine> Lines() const;
  int LineCount() const;

  void Write(const LogLine& line) override;

  int maxLines = kDefaultMaxLines;
  Ref<GameObject> window;
  Ref<Text> linesText;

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
