#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace stunt {

// A weak handle to an object or component inside content built on demand
// (GameObject::SetContentBuild). Reading it builds the holder's pending
// content first, so whoever reaches in before the content shows (a
// controller setting a text, a test presetting a slider, a script reading a
// field by name) finds the target as if it had been built with the scene.
// The build assigns the target; `BuiltBy` names the holder beforehand.
template <class T>
class ContentRef {
 public:
  ContentRef() = default;
  ContentRef(T* target) : target_(target) {}  // NOLINT(google-explicit-constructor)
  ContentRef& operator=(T* target) {
    target_ = target;
    return *this;
  }

  // The object whose pending content makes the target.
  void BuiltBy(GameObject* holder) { holder_ = holder; }

  T* Get() const {
    Build();
    return target_.Get();
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  operator Ref<T>() const {  // NOLINT(google-explicit-constructor)
    Build();
    return target_;
  }
  bool IsNull() const { return Get() == nullptr; }
  uint32_t RawIndex() const { return Ref<T>(*this).RawIndex(); }
  uint32_t RawGeneration() const { return Ref<T>(*this).RawGeneration(); }

 private:
  void Build() const {
    if (GameObject* holder = holder_.Get(); holder && holder->ContentPending()) holder->BuildContent();
  }

  Ref<GameObject> holder_;
  Ref<T> target_;
};

// A list of weak handles filled by content built on demand, read like the
// vector it wraps; any read builds the holder's pending content first.
template <class T>
class ContentList {
 public:
  using value_type = Ref<T>;

  void BuiltBy(GameObject* holder) { holder_ = holder; }
  // Whether the holder's content is still to be built (reading would build it).
  bool Pending() const {
    const GameObject* holder = holder_.Get();
    return holder && holder->ContentPending();
  }

  const std::vector<Ref<T>>& Items() const {
    if (GameObject* holder = holder_.Get(); holder && holder->ContentPending()) holder->BuildContent();
    return items_;
  }
  operator const std::vector<Ref<T>>&() const { return Items(); }  // NOLINT(google-explicit-constructor)
  size_t size() const { return Items().size(); }
  bool empty() const { return Items().empty(); }
  const Ref<T>& operator[](size_t index) const { return Items()[index]; }
  auto begin() const { return Items().begin(); }
  auto end() const { return Items().end(); }

  // Filling, from the build itself: builds nothing.
  template <class... Args>
  Ref<T>& emplace_back(Args&&... args) {
    return items_.emplace_back(std::forward<Args>(args)...);
  }
  void clear() { items_.clear(); }

 private:
  Ref<GameObject> holder_;
  std::vector<Ref<T>> items_;
};

}  // namespace stunt
