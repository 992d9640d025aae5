#include "platform/engine/game_object.h"

#include <unordered_set>

#include "platform/engine/component_arena.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

// Every tag ever set, each kept once for the life of the process (engine
// thread only, like the objects that use them).
const std::string& SharedTag(std::string tag) {
  static auto* const tags = new std::unordered_set<std::string>();
  return *tags->insert(std::move(tag)).first;
}

const std::string& Untagged() {
  static const std::string& untagged = SharedTag("Untagged");
  return untagged;
}

}  // namespace

GameObject::GameObject(Engine& engine, std::string name, int sceneId)
    : engine_(engine), name_(std::move(name)), tag_(&Untagged()), transform_(this), sceneId_(sceneId) {}

void GameObject::SetTag(std::string tag) { tag_ = &SharedTag(std::move(tag)); }

// The build and the creation serials kept for what it makes.
struct GameObject::PendingContent {
  ContentBuild build;
  Engine::SerialRange serials;
};

GameObject::~GameObject() = default;

void* GameObject::operator new(std::size_t size) { return ComponentArena::AllocateShared(size); }

void GameObject::operator delete(void* memory, std::size_t size) noexcept { ComponentArena::FreeShared(memory, size); }

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  engine_.RefreshActivation(this);
}

void GameObject::SetContentBuild(ContentBuild build) {
  if (!build) {
    contentBuild_ = nullptr;
    return;
  }
  if (activeInHierarchy_) {
    // Shown already: built now, in place.
    contentBuild_ = nullptr;
    build(*this);
    return;
  }
  contentBuild_ = std::make_unique<PendingContent>(PendingContent{std::move(build), engine_.ReserveSerials()});
}

void GameObject::BuildContent() {
  if (!contentBuild_) return;
  // Taken first: the build may activate this object, which must not build again.
  const std::unique_ptr<PendingContent> pending = std::move(contentBuild_);
  Engine::ContentPlace place(engine_, *this, pending->serials);
  pending->build(*this);
}

GameObject* GameObject::Parent() const {
  Transform* parent = transform_.Parent();
  return parent ? parent->gameObject() : nullptr;
}

GameObject* GameObject::Child(int index) const {
  Transform* child = transform_.GetChild(index);
  return child ? child->gameObject() : nullptr;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  transform_.SetParent(parent ? &parent->transform() : nullptr, worldPositionStays);
}

void GameObject::OnParentChanged() {
  if (GameObject* parent = Parent()) {
    // A child lives in its root's scene.
    sceneId_ = parent->sceneId_;
    std::vector<GameObject*> stack;
    for (Transform* c : transform_.Children()) stack.push_back(c->gameObject());
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      o->sceneId_ = parent->sceneId_;
      for (Transform* c : o->transform_.Children()) stack.push_back(c->gameObject());
    }
  }
  engine_.RefreshActivation(this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  // Room for the few components an object usually has, in one allocation.
  if (components_.capacity() == 0) components_.reserve(4);
  Component* raw = component.get();
  raw->owner_ = this;
  components_.push_back(std::move(component));
  engine_.RegisterComponent(raw);
}

}  // namespace stunt
