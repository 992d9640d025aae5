#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/engine/handle_table.h"
#include "platform/engine/object.h"

namespace stunt {

// Weak handle to a scene object or component: reads null once the target is
// destroyed. Copy freely; capture these (not raw pointers) in routines and timers.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* target) {        // NOLINT(google-explicit-constructor)
    if (target) {
      index_ = target->HandleIndex();
      generation_ = target->HandleGeneration();
    }
  }
  template <class U>
  requires std::is_base_of_v<T, U> Ref(const Ref<U>& other)  // NOLINT(google-explicit-constructor)
      : index_(other.RawIndex()), generation_(other.RawGeneration()) {}

  T* Get() const {
    Object* object = HandleTable::Current().Resolve(index_, generation_);
    return object ? static_cast<T*>(object) : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsNull() const { return Get() == nullptr; }
  void Reset() { index_ = generation_ = 0; }

  bool operator==(const Ref& o) const { return index_ == o.index_ && generation_ == o.generation_; }

  uint32_t RawIndex() const { return index_; }
  uint32_t RawGeneration() const { return generation_; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// Downcast of a weak handle, null when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
  return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

}  // namespace stunt
