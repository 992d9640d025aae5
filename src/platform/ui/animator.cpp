/*
 * Records what callers ask of the state machine and moves nothing by itself. Each setter passes
 * its name through CheckName() first, so an empty name is logged and leaves the records untouched,
 * while the getters share Lookup() and accept any name.
 */
#include "platform/ui/animator.h"

#include "platform/engine/bindings.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

// Returns a value-initialized result (false, 0 or 0.0f) for an absent name. It uses find rather
// than operator[], so asking about a parameter does not create it.
template <class Map>
typename Map::mapped_type Lookup(const Map& map, const std::string& name) {
  const auto it = map.find(name);
  return it == map.end() ? typename Map::mapped_type{} : it->second;
}

}  // namespace

const ClassBindings* Animator::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("Animator")
          .FieldGetter("state", [](Component& c) { return FieldValue(static_cast<Animator&>(c).CurrentState()); })
          .Field("speed", &Animator::speed)
          .FieldGetter("enabled", [](Component& c) { return FieldValue(c.enabled()); });
  return &bindings;
}

bool Animator::CheckName(const std::string& name, const char* operation) const {
  if (!name.empty()) return true;
  Log::Error(std::string("Animator on '") + gameObject()->name() + "': " + operation + " needs a name");
  return false;
}

void Animator::Play(const std::string& stateName) {
  if (!CheckName(stateName, "Play")) return;
  currentState_ = stateName;
  ++playCount_;
}

void Animator::SetTrigger(const std::string& name) {
  if (!CheckName(name, "SetTrigger")) return;
  // The flag stays set until ResetTrigger() erases it, as no code here consumes it. Setting "jump"
  // twice leaves one flag but two history entries, and a reset leaves the history alone.
  triggers_[name] = true;
  triggerHistory_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) { triggers_.erase(name); }

bool Animator::IsTriggerSet(const std::string& name) const { return Lookup(triggers_, name); }

void Animator::SetBool(const std::string& name, bool value) {
  if (CheckName(name, "SetBool")) bools_[name] = value;
}

bool Animator::GetBool(const std::string& name) const { return Lookup(bools_, name); }

void Animator::SetFloat(const std::string& name, float value) {
  if (CheckName(name, "SetFloat")) floats_[name] = value;
}

float Animator::GetFloat(const std::string& name) const { return Lookup(floats_, name); }

void Animator::SetInteger(const std::string& name, int value) {
  if (CheckName(name, "SetInteger")) ints_[name] = value;
}

int Animator::GetInteger(const std::string& name) const { return Lookup(ints_, name); }

}  // namespace stunt
