/*
 * Implements the component base as a thin layer over its owner and engine. Routine and timer calls
 * go to the engine's lists with this component as the key, which is how they are later stopped or
 * queried per component. The engine is reached through owner_, which starts null, so these calls
 * need the component to be attached to a game object first. Timers given only a name take their
 * function from the class bindings.
 */
#include "platform/engine/component.h"

#include "platform/engine/bindings.h"
#include "platform/engine/component_arena.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace stunt {

void* Component::operator new(std::size_t size) { return ComponentArena::AllocateShared(size); }

void Component::operator delete(void* memory, std::size_t size) noexcept { ComponentArena::FreeShared(memory, size); }

void* Component::operator new(std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }

// Must mirror the aligned operator new above: this memory came from the global heap, so it must
// not go to the arena.
void Component::operator delete(void* memory, std::size_t, std::align_val_t alignment) noexcept {
  ::operator delete(memory, alignment);
}

Transform& Component::transform() const { return owner_->transform(); }

Engine& Component::engine() const { return owner_->engine(); }

const char* Component::TypeName() const {
  const ClassBindings* bindings = GetBindings();
  // The pointer refers to the string inside the bindings, so it is valid only while they exist.
  return bindings ? bindings->ClassName().c_str() : "Component";
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the engine is told, so the handler sees the new state; setting the same value
  // again notifies nobody.
  enabled_ = enabled;
  engine().OnComponentEnabledChanged(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!owner_->activeInHierarchy() || pendingDestroy_) {
    Log::Error(std::string("Cannot start a routine on ") + TypeName() + " of '" + owner_->name() +
               "': the object is inactive");
    // The empty handle is the only sign of refusal the caller gets besides the log.
    return {};
  }
  return engine().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { engine().routines().Stop(handle); }

void Component::StopAllRoutines() { engine().routines().StopAllOf(*this); }

void Component::Invoke(const std::string& name, double delay, std::function<void()> fn) {
  // The period of -1.0 marks a timer that runs once; InvokeRepeating falls back to the same value.
  engine().timers().Add(*this, name, delay, -1.0, std::move(fn));
}

void Component::Invoke(const std::string& name, double delay) { Invoke(name, delay, BoundOperation(name)); }

void Component::InvokeRepeating(const std::string& name, double delay, double period, std::function<void()> fn) {
  if (period <= 0.0) {
    Log::Error("InvokeRepeating '" + name + "' on '" + owner_->name() + "': the period must be above 0; runs once");
    period = -1.0;
  }
  engine().timers().Add(*this, name, delay, period, std::move(fn));
}

void Component::InvokeRepeating(const std::string& name, double delay, double period) {
  InvokeRepeating(name, delay, period, BoundOperation(name));
}

void Component::CancelInvoke(const std::string& name) { engine().timers().Cancel(*this, name); }

void Component::CancelInvoke() { engine().timers().CancelAll(*this); }

bool Component::IsInvoking(const std::string& name) const { return engine().timers().IsPending(*this, name); }

bool Component::IsInvoking() const { return engine().timers().HasAny(*this); }

// Looks the name up when the timer is set, not when it fires. Only the form without argument
// counts, so an operation bound with just an int is reported as missing.
std::function<void()> Component::BoundOperation(const std::string& name) {
  const ClassBindings* bindings = GetBindings();
  const ClassBindings::Operation* op = bindings ? bindings->FindOperation(name) : nullptr;
  if (!op || !op->noArg) {
    Log::Error(std::string("Invoke: ") + TypeName() + " on '" + owner_->name() + "' has no operation '" + name + "'");
    return nullptr;
  }
  Ref<Component> self(this);
  // Copies the function, so the timer does not depend on an entry in the bindings' vector, which
  // moves if the vector grows.
  auto call = op->noArg;
  return [self, call] {
    if (Component* c = self.Get()) call(*c);
  };
}

}  // namespace stunt
