#pragma once

#include <cstdint>

namespace stunt {

class GameObject;

// Base of everything a Ref can point at (game objects and components). Each
// object owns a slot in the handle table for its lifetime; the slot's generation
// changes when the object dies, so old handles read null.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t HandleIndex() const { return handleIndex_; }
  uint32_t HandleGeneration() const { return handleGeneration_; }

  // The game object this is, or sits on.
  virtual GameObject* OwnerObject() = 0;

 private:
  uint32_t handleIndex_ = 0;
  uint32_t handleGeneration_ = 0;
};

}  // namespace stunt
