/*
 * Executes parsed scenario commands in order against a running game and stops at the first that
 * fails, returning its line, source text and reason. Commands that take time advance the host one
 * frame at a time, and conditions are tested between frames by reading bound fields, preferences
 * and the transcript. Names in a script are resolved by FindObject and FindClass, which build
 * on-demand content as they go. The two transcript marks last from one command to the next, so
 * event and log conditions see just what was recorded since the latest mark.
 */
#include "app/scenario_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// An operator that is not listed falls through to >=, so callers must pass one of the six the
// script parser accepts. Texts are ordered character by character: "10" < "9" holds for texts but
// not for numbers.
template <class T>
bool Compare(const T& a, const std::string& op, const T& b) {
  if (op == "==") return a == b;
  if (op == "!=") return a != b;
  if (op == "<") return a < b;
  if (op == "<=") return a <= b;
  if (op == ">") return a > b;
  return a >= b;
}

// True when the whole text is a number. *out is written either way: "12abc" returns false but
// leaves 12 there.
bool AsNumber(const std::string& text, double* out) {
  char* end = nullptr;
  *out = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size();
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Empty when there is nothing to suggest, so callers can append it to a message without a check.
std::string NearestText(const std::vector<std::string>& names) {
  return names.empty() ? std::string() : " (nearest: " + Joined(names) + ")";
}

// The text a value shows in a failure: texts quoted, the rest as written.
std::string Shown(const FieldValue& value) {
  if (std::holds_alternative<std::string>(value)) return "\"" + std::get<std::string>(value) + "\"";
  return FieldValueText(value);
}

// Compares a read value with one written in a script: a quoted text with the
// value's text, true/false with a flag, a number with a number (a text that
// reads as a number counts as one, so a coin label compares as its amount).
bool CompareValue(const FieldValue& actual, const ScenarioCondition& c, std::string* why) {
  // Quotes in the script force a comparison of texts whatever the field's type, so this has to
  // come before the tests for flags and numbers.
  if (c.quoted) return Compare(FieldValueText(actual), c.op, c.value);
  // An unquoted true or false needs a bool field. The reverse is looser: a flag may be compared
  // with a number, where it counts as 1 or 0.
  if (c.value == "true" || c.value == "false") {
    const bool* flag = std::get_if<bool>(&actual);
    if (!flag) {
      *why += ", which is not a flag";
      return false;
    }
    return Compare(*flag, c.op, c.value == "true");
  }
  // The parser lets an unquoted value through only if it is true, false or a number, so no end
  // pointer is checked here.
  const double expected = std::strtod(c.value.c_str(), nullptr);
  double number = 0.0;
  // Widened to double, the float 0.1 is about 0.1000000015 and would not equal the double 0.1;
  // passing the script's number through float gives both sides the same rounding.
  if (const float* f = std::get_if<float>(&actual)) {
    // A float field is compared at its own precision: 0.1 is the float 0.1.
    return Compare(static_cast<double>(*f), c.op, static_cast<double>(static_cast<float>(expected)));
  } else if (const double* d = std::get_if<double>(&actual)) {
    number = *d;
  } else if (const int* i = std::get_if<int>(&actual)) {
    number = *i;
  } else if (const bool* b = std::get_if<bool>(&actual)) {
    number = *b ? 1.0 : 0.0;
  } else if (const std::string* s = std::get_if<std::string>(&actual); !s || !AsNumber(*s, &number)) {
    *why += ", which is not a number";
    // Reached for a text that is not wholly a number and for a value of some other type, such as
    // an object reference.
    return false;
  }
  return Compare(number, c.op, expected);
}

// Why a bound name did not read: no such field (with the nearest names), an
// index past the end of a list, or a record field that is not there.
std::string Unreadable(Component& component, const std::string& className, const std::string& field) {
  const ClassBindings* bindings = component.GetBindings();
  // Cuts at the first index or member, so "items[3].count" is looked up as "items".
  const std::string base = field.substr(0, field.find_first_of("[."));
  const ClassBindings::FieldBinding* f = bindings ? bindings->FindField(base) : nullptr;
  if (!f) return className + " has no field " + base + (bindings ? NearestText(NearestNames(*bindings, base)) : "");
  // The member is checked before the index, so "items[3].cuont" is reported as a misspelt name
  // even when the list is also too short. The text after the first dot, here "cuont", is what gets
  // compared.
  if (f->record && field.find('.') != std::string::npos) {
    std::vector<std::string> names;
    for (const auto& r : f->record->Fields()) names.push_back(r.name);
    const std::string sub = field.substr(field.find('.') + 1);
    if (!f->record->FindField(sub)) {
      return className + "." + base + " (" + f->record->ClassName() + ") has no field " + sub +
             NearestText(NearestOf(names, sub));
    }
  }
  // The field is known to exist here, and so is a record member if one was named, which leaves the
  // index as the cause. Reading the list by its bare name gives the count shown in the message.
  if (field.find('[') != std::string::npos) {
    if (!f->element && !f->record) return className + "." + base + " is not a list";
    return className + "." + field + " is past the end of the list (" + FieldValueText(f->read(component)) +
           " elements)";
  }
  return className + " cannot read " + field;
}

}  // namespace

ScenarioRunner::Result ScenarioRunner::Run(const ScenarioScript& script) {
  for (const ScenarioCommand& command : script.Commands()) {
    std::string reason;
    // Asked before each command as well as after a failure, because a wait cut short returns true
    // and many commands run no frames at all.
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

// May run fewer frames than asked when the host stops or the run is interrupted, and does not
// report it; Run asks about the interrupt itself before the next command.
void ScenarioRunner::RunFrames(int frames) {
  for (int i = 0; i < frames && host_.Running() && !Interrupted(); ++i) host_.Frame();
}

bool ScenarioRunner::Execute(const ScenarioCommand& c, std::string* reason) {
  using K = ScenarioCommand::Kind;
  switch (c.kind) {
    case K::Wait:
      // At 60 frames a second, "wait 0.5" is 30 frames. Rounding keeps a quotient such as 29.9999
      // from losing a frame.
      RunFrames(static_cast<int>(std::lround(c.seconds / GameHost::kFrameStep)));
      return true;
    case K::Until: {
      const int limit = static_cast<int>(std::lround(c.seconds / GameHost::kFrameStep));
      std::string why;
      // The condition is tested before the first frame and once more after the last: a limit of 2
      // s means 120 frames and up to 121 tests, and a limit of 0 still tests once.
      for (int frame = 0;; ++frame) {
        if (Holds(*c.condition, &why)) return true;
        // An interrupt leaves by the same way as a timeout; Run then asks Interrupted() again and
        // drops the reason.
        if (frame >= limit || Interrupted()) break;
        host_.Frame();
      }
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%g", c.seconds);  // a limit under a second reads as itself, not 0
      *reason = c.condition->Describe() + " did not hold within " + seconds + " s (" + why + ")";
      return false;
    }
    case K::Expect: {
      std::string why;
      if (Holds(*c.condition, &why)) return true;
      *reason = c.condition->Describe() + " does not hold (" + why + ")";
      return false;
    }
    case K::Call: {
      Component* target = FindClass(c.className, reason);
      if (!target) return false;
      // A quoted argument selects the text form of the call, even for "5"; otherwise the integer
      // argument is passed on as parsed, given or not.
      if (c.textArgument ? CallOperationText(*target, c.operation, *c.textArgument, reason)
                         : CallOperation(*target, c.operation, c.argument, reason)) {
        return true;
      }
      // Suggestions are added only when the operation does not exist. An operation that exists but
      // failed keeps the reason it was given.
      const ClassBindings* bindings = target->GetBindings();
      if (bindings && !bindings->FindOperation(c.operation)) {
        std::vector<std::string> operations;
        for (const auto& op : bindings->Operations()) operations.push_back(op.name);
        *reason += NearestText(NearestOf(operations, c.operation));
      }
      return false;
    }
    case K::Press:
    case K::PressRefused:
      return Press(c.target, c.kind == K::PressRefused, reason);
    case K::Consent:
      host_.SetConsent(c.target);
      transcript_.Note("consent " + c.target);
      return true;
    case K::Probe:
      // The parser lets ok, fail and latency through and gives latency a kind of its own, so
      // anything other than ok here is fail.
      host_.SetProbesAnswer(c.target == "ok");
      transcript_.Note(c.target == "ok" ? "probe pages answer" : "probe pages fail");
      return true;
    case K::ProbeLatency: {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%g", c.seconds);
      host_.SetProbeLatency(c.seconds);
      transcript_.Note(std::string("probe latency ") + seconds + " s");
      return true;
    }
    case K::Memory:
      host_.SetMemoryMb(c.megabytes);
      transcript_.Note("device memory " + std::to_string(c.megabytes) + " MB");
      return true;
    case K::AdsLatency: {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%g", c.seconds);
      // Noted before the host is asked, so the transcript shows the attempt even if the host turns
      // it down and the line fails.
      transcript_.Note("ads " + c.target + " latency " + seconds + " s");
      return host_.SetAdsLatency(c.target, c.seconds, reason);
    }
    case K::Calendar:
      host_.calendar().MoveOn(c.span);
      transcript_.Note("calendar moved on " + std::to_string(c.span) + " s");
      return true;
    case K::Network:
      host_.SetOnline(c.target == "online");
      transcript_.Note("network " + c.target);
      return true;
    case K::Background:
    case K::Foreground:
      host_.SetBackground(c.kind == K::Background);
      transcript_.Note(c.kind == K::Background ? "app to the background" : "app back to the foreground");
      return true;
    // Both shut the host down and boot it again; they differ in the flag that tells Shutdown
    // whether the exit is a clean one. A boot that fails fails the script line. Components that
    // FindClass remembers from before the shutdown are not reused, as it compares the host's boot
    // count.
    case K::Restart:
    case K::Kill: {
      transcript_.Note(c.kind == K::Restart ? "restart (clean exit)" : "kill (no clean exit)");
      host_.Shutdown(c.kind == K::Restart);
      return host_.Boot(reason);
    }
    case K::SetPref:
      // The parser has checked the value against the mode, so the conversions below do not look
      // for errors. The last branch is the mode "string".
      if (c.mode == "int") {
        PrefStore::SetInt(c.target, std::atoi(c.value.c_str()));
      } else if (c.mode == "float") {
        PrefStore::SetFloat(c.target, std::strtof(c.value.c_str(), nullptr));
      } else {
        PrefStore::SetString(c.target, c.value);
      }
      return true;
    case K::Mark:
      // Moves both start points to the present end of the lists. Nothing is erased: event and log
      // conditions simply begin looking here.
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

GameObject* ScenarioRunner::FindObject(const std::string& path, std::string* why) {
  // Drops one leading slash, so "/Root/Child" and "Root/Child" are walked alike. A lone "/" is
  // kept as it is and gives an empty first name.
  std::stringstream parts(path.size() > 1 && path[0] == '/' ? path.substr(1) : path);
  std::string part;
  std::getline(parts, part, '/');
  GameObject* current = nullptr;
  std::vector<std::string> names;
  for (const auto& object : host_.engine().Objects()) {
    // Objects with a parent are reached by walking down from their root, and one waiting to be
    // destroyed counts as gone already.
    if (object->Parent() || object->IsPendingDestroy()) continue;
    // The loop goes on after a match, so among roots of the same name the last one listed wins.
    // Going on also completes the names for the suggestions.
    if (object->name() == part) current = object.get();
    names.push_back(object->name());
  }
  if (!current) {
    *why = "no object '" + part + "' at the top of the scene" + NearestText(NearestOf(names, part));
    return nullptr;
  }
  while (std::getline(parts, part, '/')) {
    // A path that reaches into content built on demand finds it built, as if
    // it had been built with the scene (it stays as shown or hidden as it was).
    current->BuildContent();
    Transform* child = current->transform().Find(part);
    // A child that is about to be destroyed is treated as missing, like the roots above.
    if (!child || !child->gameObject() || child->gameObject()->IsPendingDestroy()) {
      // Emptied first, or the names of the roots would be suggested as children.
      names.clear();
      for (int i = 0; i < current->transform().ChildCount(); ++i) {
        if (Transform* t = current->transform().GetChild(i); t && t->gameObject())
          names.push_back(t->gameObject()->name());
      }
      *why = current->name() + " has no child '" + part + "'" + NearestText(NearestOf(names, part));
      return nullptr;
    }
    current = child->gameObject();
  }
  return current;
}

Component* ScenarioRunner::FindClass(const std::string& className, std::string* why) {
  Engine& engine = host_.engine();
  FoundClass& found = foundClasses_[className];
  // The remembered answer holds only while the boot count and both engine counters are unchanged;
  // after any change the pointer could belong to a component that is gone. A miss is remembered
  // too, with its message, since making the suggestions walks every component of every object.
  if (found.boot == host_.Boots() && found.activationChanges == engine.ActivationChanges() &&
      found.componentChanges == engine.ComponentChanges()) {
    if (!found.component) *why = found.why;
    return found.component;
  }
  found.boot = host_.Boots();
  found.activationChanges = engine.ActivationChanges();
  found.componentChanges = engine.ComponentChanges();
  found.component = engine.FindComponentByClass(className);
  found.why.clear();
  if (found.component) {
    // A component on a panel whose content waits for its first show reads and
    // acts as it would had the content been built with the scene.
    if (GameObject* owner = found.component->gameObject(); owner->ContentPending()) {
      owner->BuildContent();
      // Building the content can add and activate components and so move the counters. Reading
      // them again keeps the answer just found from looking out of date at the next call.
      found.activationChanges = engine.ActivationChanges();
      found.componentChanges = engine.ComponentChanges();
    }
    return found.component;
  }
  std::vector<std::string> live;
  for (const auto& object : engine.Objects()) {
    for (const auto& component : object->Components()) {
      const std::string name = component->TypeName();
      // Many components share a class, so each name is listed once.
      if (std::find(live.begin(), live.end(), name) == live.end()) live.push_back(name);
    }
  }
  found.why = "no live " + className + NearestText(NearestOf(live, className));
  *why = found.why;
  return nullptr;
}

// A player's press on the button at `path` ("Root/Child/Button"): it must be
// on screen and pressable, as a finger would find it. A press that must be
// refused needs the button to exist and be off screen or not interactable.
bool ScenarioRunner::Press(const std::string& path, bool mustRefuse, std::string* reason) {
  GameObject* object = FindObject(path, reason);
  Button* button = object ? object->GetComponent<Button>() : nullptr;
  if (!button) {
    // When the object itself is missing, FindObject has already written the reason, and it must
    // not be overwritten.
    if (object) *reason = "no button at " + path;
    return false;
  }
  // Judged from IsClickable() alone: neither outcome of this branch clicks the button.
  if (mustRefuse) {
    if (!button->IsClickable()) return true;
    *reason = "the button at " + path + " could be pressed";
    return false;
  }
  if (!button->IsClickable()) {
    *reason = "the button at " + path + " cannot be pressed now (" +
              (object->activeInHierarchy() ? "not interactable" : "not on screen") + ")";
    return false;
  }
  button->Click();
  return true;
}

// Hands the live vehicle to the autopilot and runs frames until the flag for the chosen goal is
// set. It fails when no vehicle appears, when the vehicle goes away on the road, or when the limit
// of 600 s of game frames passes. An interrupt ends the driving loop through the last of these,
// and Run discards the reason.
bool ScenarioRunner::Steer(bool toFinish, std::string* reason) {
  // The countdown may still be running when the level's scene has just loaded.
  constexpr double kLimitSeconds = 600.0;
  const int limit = static_cast<int>(kLimitSeconds / GameHost::kFrameStep);
  Autopilot* pilot = Autopilot::Live();
  // Waits up to 600 frames, 10 s at 60 frames a second, for a vehicle to appear.
  for (int frame = 0; !pilot && frame < 600 && host_.Running(); ++frame) {
    host_.Frame();
    pilot = Autopilot::Live();
  }
  if (!pilot) {
    *reason = "no live vehicle to drive";
    return false;
  }
  // A frame can destroy the vehicle, for instance by changing the scene, so the loop asks the Ref
  // for it before each use instead of keeping the raw pointer.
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

// Tests the condition as things stand, without running a frame. *why is filled in when the
// condition holds as well as when it does not, because a surrounding "not" turns the result round
// and still needs the explanation.
bool ScenarioRunner::Holds(const ScenarioCondition& c, std::string* why) {
  using K = ScenarioCondition::Kind;
  Engine& engine = host_.engine();
  switch (c.kind) {
    case K::Scene:
      *why = "scene is \"" + engine.ActiveSceneName() + "\"";
      return engine.ActiveSceneName() == c.text;
    case K::Pref: {
      double expected = 0.0;
      // A value that reads as a number is compared as one, even if the script quoted it, since the
      // parser does not record quotes for a preference.
      if (AsNumber(c.value, &expected)) {
        // NAN is the fallback, a value no script compares with by accident: when it comes back,
        // the key is read as an integer instead.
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
      // An event must match by its whole name, while the log conditions below accept a text found
      // anywhere in a line.
      for (size_t i = eventMark_; i < events.size(); ++i) seen = seen || events[i] == c.text;
      *why = seen ? "it was logged" : "it was not logged";
      return c.kind == K::Event ? seen : !seen;
    }
    case K::Log:
    case K::NoLog: {
      const auto& lines = transcript_.LogTexts();
      for (size_t i = logMark_; i < lines.size(); ++i) {
        if (lines[i].find(c.text) != std::string::npos) {
          *why = "logged: \"" + lines[i] + "\"";
          // The first matching line settles both kinds: "log" holds and "no log" does not.
          return c.kind == K::Log;
        }
      }
      *why = "no such line";
      return c.kind == K::NoLog;
    }
    case K::Not: {
      if (c.inner.empty()) return false;
      // The inner condition is also false when its object or field cannot be found. So "not active
      // A/B" holds if there is no A/B, while "inactive A/B" does not.
      const bool inner = Holds(c.inner.front(), why);
      *why = c.inner.front().Describe() + (inner ? " holds: " : " does not hold: ") + *why;
      return !inner;
    }
    case K::Active:
    case K::Inactive: {
      GameObject* object = FindObject(c.text, why);
      // A missing object fails both "active" and "inactive"; *why already names where the path
      // stopped.
      if (!object) return false;
      const bool active = object->activeInHierarchy();
      *why = c.text + (active ? " is active" : " is inactive");
      return c.kind == K::Active ? active : !active;
    }
    case K::Value:
      return ValueHolds(c, why);
    case K::Shown:
    case K::Hidden: {
      Component* component = FindClass(c.text, why);
      if (!component) return false;
      const auto value = ReadField(*component, c.field);
      if (!value) {
        *why = Unreadable(*component, c.text, c.field);
        return false;
      }
      // Goes from the field's value to the reference, to what it refers to, to the object owning
      // that. A value that is no reference and a reference to nothing both end with no object,
      // which fails "shown" and "hidden" alike; the message tells the two apart.
      const Ref<Object>* ref = std::get_if<Ref<Object>>(&*value);
      Object* target = ref ? ref->Get() : nullptr;
      GameObject* object = target ? target->OwnerObject() : nullptr;
      if (!object) {
        *why = c.text + "." + c.field + (ref ? " refers to no object" : " is " + Shown(*value) + ", not an object");
        return false;
      }
      const bool shown = object->activeInHierarchy();
      *why = object->name() + (shown ? " is shown" : " is hidden");
      return c.kind == K::Shown ? shown : !shown;
    }
  }
  return false;
}

bool ScenarioRunner::ValueHolds(const ScenarioCondition& c, std::string* why) {
  Component* component = nullptr;
  std::string field = c.field;
  if (c.path) {
    // Path/To/Object.Member: Member is a class on the object (its first field,
    // e.g. a Text's text), Class.field, or a field of any component there.
    GameObject* object = FindObject(c.text, why);
    if (!object) return false;
    const size_t dot = field.find('.');
    // For "Root/Label.Text.text" the field is "Text.text", which splits into the class Text and
    // its field text. For "Root/Label.text" there is no dot, so the whole word is tried first as a
    // class and then as a field.
    const std::string className = field.substr(0, dot);
    std::vector<std::string> names;
    for (const auto& candidate : object->Components()) {
      const ClassBindings* bindings = candidate->GetBindings();
      if (!bindings) continue;
      // Both readings are tried on one component before the next, so the first component that fits
      // either way wins. A class named without a field needs at least one field, as front() is
      // read below.
      if (bindings->ClassName() == className && (dot != std::string::npos || !bindings->Fields().empty())) {
        component = candidate.get();
        field = dot != std::string::npos ? field.substr(dot + 1) : bindings->Fields().front().name;
        break;
      }
      // The index is cut off for the lookup only; field keeps it, so "items[2]" is found as
      // "items" and still read as its element.
      if (dot == std::string::npos && bindings->FindField(field.substr(0, field.find('[')))) {
        component = candidate.get();
        break;
      }
      names.push_back(bindings->ClassName());
      for (const auto& f : bindings->Fields()) names.push_back(bindings->ClassName() + "." + f.name);
    }
    if (!component) {
      *why = c.text + " has no " + c.field + NearestText(NearestOf(names, c.field));
      return false;
    }
  } else {
    component = FindClass(c.text, why);
    if (!component) return false;
  }
  // By now field is relative to the component found, while the description of the value below
  // quotes the name as the script wrote it.
  const auto value = ReadField(*component, field);
  if (!value) {
    *why = Unreadable(*component, component->TypeName(), field);
    return false;
  }
  *why = c.text + "." + c.field + " is " + Shown(*value);
  // *why already says what was read; CompareValue adds to it when the value's type does not suit
  // the comparison.
  return CompareValue(*value, c, why);
}

}  // namespace stunt
