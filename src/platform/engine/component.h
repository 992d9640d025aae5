#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace stunt {

class ClassBindings;
class Collider;
class Engine;
class GameObject;
class Transform;

// Base of everything placed on a game object. Hooks are all optional; a
// disabled component, or one on an inactive object, gets no frame hooks.
//
//   Awake        once, when the object first becomes active (creation)
//   OnEnable     each time it becomes active and enabled
//   Start        once, before its first Update
//   FixedUpdate  each physics step (0.02 s of game time)
//   Update / LateUpdate   each frame
//   OnDisable / OnDestroy
//   OnTriggerEnter / OnTriggerExit   a trigger volume was entered or left
//   OnApplicationPause(paused)       the app went to the background or came back
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  // Components are allocated from the component arena (see
  // component_arena.h), packed apart from their objects so a frame's hook
  // walk reads them from contiguous memory. Over-aligned classes use the heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size) noexcept;
  static void* operator new(std::size_t size, std::align_val_t alignment);
  static void operator delete(void* memory, std::size_t size, std::align_val_t alignment) noexcept;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  GameObject* OwnerObject() override { return owner_; }
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const { return enableNotified_; }
  // Destroy was called on it (or its object); it goes at the end of the frame.
  bool IsPendingDestroy() const { return pendingDestroy_; }
  // The destroy under way deletes it: its object's subtree is being taken down.
  bool IsDying() const { return dying_; }

  // Name of the class, for logs, scripts and the transcript.
  virtual const char* TypeName() const;
  // Operations and fields callable by name; null when the class declares none.
  virtual const ClassBindings* GetBindings() const { return nullptr; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base versions of the three frame hooks tell the engine that the class
  // does not use them, so it stops calling them; overrides never call them.
  virtual void FixedUpdate() { unusedHooks_ |= kNoFixedUpdate; }
  virtual void Update() { unusedHooks_ |= kNoUpdate; }
  virtual void LateUpdate() { unusedHooks_ |= kNoLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  virtual void OnApplicationPause(bool paused) { (void)paused; }

  // Waiting routines; stopped when this component is destroyed or its object
  // becomes inactive (disabling the component alone does not stop them).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Timers by operation name, in game time, stopped like routines.
  void Invoke(const std::string& name, double delay, std::function<void()> fn);
  // Runs the bound operation of that name (logs an error when there is none).
  void Invoke(const std::string& name, double delay);
  void InvokeRepeating(const std::string& name, double delay, double period, std::function<void()> fn);
  void InvokeRepeating(const std::string& name, double delay, double period);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;
  bool IsInvoking() const;

 private:
  friend class Engine;
  friend class GameObject;
  std::function<void()> BoundOperation(const std::string& name);

  static constexpr uint8_t kNoFixedUpdate = 1;
  static constexpr uint8_t kNoUpdate = 2;
  static constexpr uint8_t kNoLateUpdate = 4;

  // Kept small: a frame's dispatch reads this part of every component it
  // calls, and the fields of the class follow it in the same lines (the
  // flags are bits, so a class's first int or float still fits in 48 bytes).
  GameObject* owner_ = nullptr;
  uint64_t serial_ = 0;                  // creation order in the engine
  uint8_t* classUnusedHooks_ = nullptr;  // what the engine learned of the whole class
  uint8_t unusedHooks_ = 0;
  uint8_t inHooks_ = 0;  // the frame hook lists it is in (same bits)
  bool enabled_ : 1 = true;
  bool awoken_ : 1 = false;
  bool enableNotified_ : 1 = false;  // OnEnable ran and OnDisable not yet
  bool started_ : 1 = false;
  bool startQueued_ : 1 = false;
  bool pendingDestroy_ : 1 = false;
  bool dying_ : 1 = false;  // being deleted by the destroy in progress
};

// Components with an enabled switch are the same type here.
using Behaviour = Component;

}  // namespace stunt
