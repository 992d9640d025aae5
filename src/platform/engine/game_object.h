#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace stunt {

class Engine;

// A named, tagged object of a scene with a transform and components. Create
// through Engine::CreateObject (or Instantiate); destroy through Engine::Destroy.
class GameObject final : public Object {
 public:
  GameObject(Engine& engine, std::string name, int sceneId);
  ~GameObject() override;
  // From the component arena: a scene's objects are made and let go of by the hundred.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size) noexcept;

  GameObject* OwnerObject() override { return this; }
  Engine& engine() const { return engine_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return *tag_; }
  void SetTag(std::string tag);
  bool CompareTag(const std::string& tag) const { return *tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* Parent() const;
  GameObject* Child(int index) const;  // null (with an error line) when out of range
  int ChildCount() const { return transform_.ChildCount(); }
  void SetParent(GameObject* parent, bool worldPositionStays = false);

  int SceneId() const { return sceneId_; }
  bool IsPendingDestroy() const { return pendingDestroy_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) return t;
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) found.push_back(t);
    }
    return found;
  }

  // Depth-first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.Children()) {
      if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }

  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.Children())
      child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
  }

  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->Parent()) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Content built on demand: `build` fills this object (children, components)
  // the first time it becomes active in the hierarchy, just before it and its
  // new content wake, so a scene can hold many such objects and pay only for
  // the ones it shows. BuildContent runs a pending build at once (the object
  // keeps its active state); both are no-ops once the content is built.
  using ContentBuild = std::function<void(GameObject& self)>;
  void SetContentBuild(ContentBuild build);
  bool ContentPending() const { return contentBuild_ != nullptr; }
  void BuildContent();

 private:
  friend class Engine;
  friend class Transform;
  void Attach(std::unique_ptr<Component> component);
  void OnParentChanged();

  Engine& engine_;
  std::string name_;
  // Tags are few (the game's own names), so every object with a tag points
  // at one shared copy of it instead of holding its own string.
  const std::string* tag_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  struct PendingContent;
  std::unique_ptr<PendingContent> contentBuild_;  // null: nothing left to build
  int sceneId_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingDestroy_ = false;
  bool dying_ = false;  // being deleted by the destroy in progress
};

}  // namespace stunt
