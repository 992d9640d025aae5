#include "app/scenario_runner.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/game_host.h"
#include "app/transcript.h"
#include "game/autopilot.h"
#include "platform/device/pref_store.h"
#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"

namespace stunt {
namespace {

template <class T>
bool Compare(const T& a, const std::string& op, const T& b) {
  if (op == "==") return a == b;
  if (op == "!=") return a != b;
  if (op == "<") return a < b;
  if (op == "<=") return a <= b;
  if (op == ">") return a > b;
  return a >= b;
}

bool AsNumber(const std::string& text, double* out) {
  char* end = nullptr;
  *out = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size();
}

}  // namespace

ScenarioRunner::Result ScenarioRunner::Run(const ScenarioScript& script) {
  for (const ScenarioCommand& command : script.Commands()) {
    std::string reason;
    if (Interrupted()) {
      transcript_.Note("interrupted");
      return {};
    }
    if (!Execute(command, &reason)) {
      // A line cut short by SIGINT or SIGTERM did not fail: the run was ended.
      if (Interrupted()) {
        transcript_.Note("interrupted");
        return {};
      }
      transcript_.Note("script line " + std::to_string(command.line) + " failed: " + reason);
      return {false, command.line, command.source, reason};
    }
  }
  return {};
}

void ScenarioRunner::RunFrames(int frames) {
  for (int i = 0; i < frames && host_.Running() && !Interrupted(); ++i) host_.Frame();
}

bool ScenarioRunner::Execute(const ScenarioCommand& c, std::string* reason) {
  using K = ScenarioCommand::Kind;
  switch (c.kind) {
    case K::Wait:
      RunFrames(static_cast<int>(std::lround(c.seconds / GameHost::kFrameStep)));
      return true;
    case K::Until: {
      const int limit = static_cast<int>(std::lround(c.seconds / GameHost::kFrameStep));
      std::string why;
      for (int frame = 0;; ++frame) {
        if (Holds(*c.condition, &why)) return true;
        if (frame >= limit || Interrupted()) break;
        host_.Frame();
      }
      *reason = c.condition->Describe() + " did not hold within " + std::to_string(static_cast<int>(c.seconds)) +
                " s (" + why + ")";
      return false;
    }
    case K::Expect: {
      std::string why;
      if (Holds(*c.condition, &why)) return true;
      *reason = c.condition->Describe() + " does not hold (" + why + ")";
      return false;
    }
    case K::Call: {
      Component* target = host_.engine().FindComponentByClass(c.className);
      if (!target) {
        *reason = "no live " + c.className;
        return false;
      }
      return CallOperation(*target, c.operation, c.argument, reason);
    }
    case K::Press:
      return Press(c.target, reason);
    case K::Network:
      host_.SetOnline(c.target == "online");
      transcript_.Note("network " + c.target);
      return true;
    case K::Background:
    case K::Foreground:
      host_.SetBackground(c.kind == K::Background);
      transcript_.Note(c.kind == K::Background ? "app to the background" : "app back to the foreground");
      return true;
    case K::Restart:
    case K::Kill: {
      transcript_.Note(c.kind == K::Restart ? "restart (clean exit)" : "kill (no clean exit)");
      host_.Shutdown(c.kind == K::Restart);
      return host_.Boot(reason);
    }
    case K::SetPref:
      if (c.mode == "int") {
        PrefStore::SetInt(c.target, std::atoi(c.value.c_str()));
      } else if (c.mode == "float") {
        PrefStore::SetFloat(c.target, std::strtof(c.value.c_str(), nullptr));
      } else {
        PrefStore::SetString(c.target, c.value);
      }
      return true;
    case K::Mark:
      eventMark_ = transcript_.Events().size();
      logMark_ = transcript_.LogTexts().size();
      return true;
    case K::Drive:
    case K::Crash:
      return Steer(c.kind == K::Drive, reason);
    case K::Ads:
      transcript_.Note("ads " + c.target + " " + c.mode);
      return host_.SetAds(c.target, c.mode, reason);
  }
  return false;
}

// A player's press on the button at `path` ("Root/Child/Button"): it must be
// on screen and pressable, as a finger would find it.
bool ScenarioRunner::Press(const std::string& path, std::string* reason) {
  std::stringstream parts(path);
  std::string part;
  std::getline(parts, part, '/');
  GameObject* current = nullptr;
  for (const auto& object : host_.engine().Objects()) {
    if (!object->Parent() && !object->IsPendingDestroy() && object->name() == part) current = object.get();
  }
  while (current && std::getline(parts, part, '/')) {
    Transform* child = current->transform().Find(part);
    current = child ? child->gameObject() : nullptr;
  }
  Button* button = current ? current->GetComponent<Button>() : nullptr;
  if (!button) {
    *reason = "no button at " + path;
    return false;
  }
  if (!button->IsClickable()) {
    *reason = "the button at " + path + " cannot be pressed now";
    return false;
  }
  button->Click();
  return true;
}

bool ScenarioRunner::Steer(bool toFinish, std::string* reason) {
  // The countdown may still be running when the level's scene has just loaded.
  constexpr double kLimitSeconds = 600.0;
  const int limit = static_cast<int>(kLimitSeconds / GameHost::kFrameStep);
  Autopilot* pilot = Autopilot::Live();
  for (int frame = 0; !pilot && frame < 600 && host_.Running(); ++frame) {
    host_.Frame();
    pilot = Autopilot::Live();
  }
  if (!pilot) {
    *reason = "no live vehicle to drive";
    return false;
  }
  Ref<Autopilot> ref(pilot);
  transcript_.Note(toFinish ? "autopilot: drive to the finish" : "autopilot: drive into a crash zone");
  if (toFinish) {
    pilot->drive();
  } else {
    pilot->crash();
  }
  for (int frame = 0; frame < limit && !Interrupted(); ++frame) {
    Autopilot* live = ref.Get();
    if (!live) {
      *reason = "the vehicle went away before it got there";
      return false;
    }
    if (toFinish ? live->reachedFinish : live->reachedCrash) return true;
    host_.Frame();
  }
  *reason = toFinish ? "the vehicle did not reach the finish" : "the vehicle did not reach a crash zone";
  return false;
}

bool ScenarioRunner::Holds(const ScenarioCondition& c, std::string* why) {
  using K = ScenarioCondition::Kind;
  Engine& engine = host_.engine();
  switch (c.kind) {
    case K::Scene:
      *why = "scene is \"" + engine.ActiveSceneName() + "\"";
      return engine.ActiveSceneName() == c.text;
    case K::Pref: {
      double expected = 0.0;
      if (AsNumber(c.value, &expected)) {
        const float f = PrefStore::GetFloat(c.text, NAN);
        const double actual = std::isnan(f) ? static_cast<double>(PrefStore::GetInt(c.text)) : f;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", actual);
        *why = c.text + " is " + buf;
        return Compare(actual, c.op, expected);
      }
      const std::string actual = PrefStore::GetString(c.text);
      *why = c.text + " is \"" + actual + "\"";
      return Compare(actual, c.op, c.value);
    }
    case K::Event:
    case K::NoEvent: {
      const auto& events = transcript_.Events();
      bool seen = false;
      for (size_t i = eventMark_; i < events.size(); ++i) seen = seen || events[i] == c.text;
      *why = seen ? "it was logged" : "it was not logged";
      return c.kind == K::Event ? seen : !seen;
    }
    case K::Log: {
      const auto& lines = transcript_.LogTexts();
      for (size_t i = logMark_; i < lines.size(); ++i) {
        if (lines[i].find(c.text) != std::string::npos) return true;
      }
      *why = "no such line";
      return false;
    }
    case K::Shown:
    case K::Hidden: {
      Component* component = engine.FindComponentByClass(c.text);
      if (!component) {
        *why = "no live " + c.text;
        return false;
      }
      const auto value = ReadField(*component, c.field);
      if (!value) {
        *why = c.text + " has no field " + c.field;
        return false;
      }
      const Ref<Object>* ref = std::get_if<Ref<Object>>(&*value);
      Object* target = ref ? ref->Get() : nullptr;
      GameObject* object = target ? target->OwnerObject() : nullptr;
      if (!object) {
        *why = c.text + "." + c.field + " refers to no object";
        return false;
      }
      const bool shown = object->activeInHierarchy();
      *why = object->name() + (shown ? " is shown" : " is hidden");
      return c.kind == K::Shown ? shown : !shown;
    }
  }
  return false;
}

}  // namespace stunt
