/*
 * Collects log lines in a bounded queue and shows them in a text inside a window. Write may run on
 * any thread, so it only queues the line under the mutex and marks the text dirty; LateUpdate then
 * rebuilds the text. Awake makes the first console the shared instance and registers it as a log
 * sink, and StopListening undoes that registration. Command buttons live in a row of the same
 * window.
 */
#include "platform/packages/debug_console.h"

#include <string>

#include "platform/engine/bindings.h"
#include "platform/engine/game_object.h"
#include "platform/engine/reset_registry.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace stunt {

Ref<DebugConsole> DebugConsole::instance;

namespace {

// Drops the reference held in the static, which would otherwise outlast the engine its console
// belonged to.
const bool kResetInstance = ResetRegistry::Add([] { DebugConsole::instance.Reset(); });

}  // namespace

Prefab DebugConsole::Template() {
  return [](GameObject& root) {
    auto* console = root.AddComponent<DebugConsole>();
    GameObject* panel = root.engine().CreateObject("Window", &root);
    console->window = panel;
    console->linesText = root.engine().CreateObject("Lines", panel)->AddComponent<Text>();
    console->commands = root.engine().CreateObject("Commands", panel);
  };
}

// Covers a console destroyed without OnDestroy; after OnDestroy this does nothing, because
// listening_ is already false.
DebugConsole::~DebugConsole() { StopListening(); }

const ClassBindings* DebugConsole::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("DebugConsole")
          .Op("Show", &DebugConsole::Show)
          .Op("Hide", &DebugConsole::Hide)
          .Op("Toggle", &DebugConsole::Toggle)
          .Op("Clear", &DebugConsole::Clear)
          .Field("maxLines", &DebugConsole::maxLines)
          .FieldGetter("visible", [](Component& c) { return FieldValue(static_cast<DebugConsole&>(c).IsVisible()); })
          .FieldGetter("lines", [](Component& c) { return FieldValue(static_cast<DebugConsole&>(c).LineCount()); });
  return &bindings;
}

void DebugConsole::Awake() {
  // A second copy leaves before it registers as a sink or touches the instance, so the live
  // console carries on undisturbed.
  if (DebugConsole* live = instance.Get(); live && live != this) {
    engine().Destroy(gameObject());
    return;
  }
  instance = this;
  engine().DontDestroyOnLoad(gameObject());
  Log::AddSink(this);
  listening_ = true;
  ApplyVisibility();
}

void DebugConsole::OnDestroy() {
  StopListening();
  // A rejected duplicate is destroyed too, and must not clear the reference to the live console.
  if (instance.Get() == this) instance.Reset();
}

void DebugConsole::StopListening() {
  if (!listening_) return;
  Log::RemoveSink(this);
  listening_ = false;
}

void DebugConsole::Write(const LogLine& line) {
  std::lock_guard lock(mutex_);
  lines_.push_back(line);
  // A limit of zero or less still keeps one line. The loop below also handles a lowered maxLines:
  // going from 100 to 20, the next line makes 101 and the oldest 81 are dropped.
  const size_t limit = maxLines > 0 ? static_cast<size_t>(maxLines) : 1;
  while (lines_.size() > limit) lines_.pop_front();
  dirty_ = true;
}

std::vector<LogLine> DebugConsole::Lines() const {
  std::lock_guard lock(mutex_);
  return {lines_.begin(), lines_.end()};
}

int DebugConsole::LineCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(lines_.size());
}

void DebugConsole::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
  dirty_ = true;
}

void DebugConsole::AddCommand(const std::string& name, Action run) {
  GameObject* row = commands.Get();
  if (!row) {
    // Without a window the row goes directly under the console's own object.
    GameObject* parent = window.Get() ? window.Get() : gameObject();
    row = engine().CreateObject("Commands", parent);
    commands = row;
  }
  Button* button = nullptr;
  if (Transform* old = row->transform().Find(name)) button = old->gameObject()->GetComponent<Button>();
  if (!button) {
    GameObject* o = engine().CreateObject(name, row);
    button = o->AddComponent<Button>();
    engine().CreateObject("Label", o)->AddComponent<Text>()->text = name;
  }
  // A reused button still holds its earlier action, so that is removed first; otherwise one press
  // would run both.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(std::move(run));
}

void DebugConsole::Show() {
  visible_ = true;
  ApplyVisibility();
}

void DebugConsole::Hide() {
  visible_ = false;
  ApplyVisibility();
}

void DebugConsole::Toggle() {
  visible_ = !visible_;
  ApplyVisibility();
}

void DebugConsole::ApplyVisibility() {
  // Switches only the window. In the Template layout the console sits on the root above it, so it
  // stays active while hidden.
  if (GameObject* w = window.Get()) w->SetActive(visible_);
}

void DebugConsole::LateUpdate() { RefreshText(); }

void DebugConsole::RefreshText() {
  Text* text = linesText.Get();
  // Leaves before dirty_ is cleared, so the lines stay pending until there is a text to show them.
  if (!text) return;
  std::string shown;
  {
    std::lock_guard lock(mutex_);
    if (!dirty_) return;
    // Cleared under the same lock that covers the copying, so a line written afterwards sets it
    // again and is shown by the next refresh.
    dirty_ = false;
    for (const LogLine& line : lines_) {
      if (!shown.empty()) shown += '\n';
      shown += std::string("[") + LogLevelName(line.level) + "] " + line.text;
    }
  }
  text->text = std::move(shown);
}

}  // namespace stunt
