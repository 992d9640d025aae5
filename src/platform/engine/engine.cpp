#include "platform/engine/engine.h"

#include <algorithm>
#include <exception>

#include "platform/engine/bindings.h"
#include "platform/engine/log.h"
#include "platform/engine/reset_registry.h"

namespace stunt {
namespace {

Engine* g_current = nullptr;

}  // namespace

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(Options options) : random_(options.seed), routines_(clock_), timers_(clock_) {
  if (g_current) Log::Error("A second Engine was created while one is running; the newest becomes current");
  g_current = this;
  HandleTable::SetCurrent(&handles_);
  Log::Reset();
  ResetRegistry::RunAll();
}

Engine::~Engine() {
  // Quiet teardown: no hooks run; routine frames go first since they may hold handles.
  routines_.Clear();
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) it->reset();
  objects_.clear();
  components_.clear();
  fixedHooks_.Clear();
  updateHooks_.Clear();
  lateHooks_.Clear();
  ownedSystems_.clear();
  systems_.clear();
  fixedSystems_.clear();
  HandleTable::SetCurrent(nullptr);
  if (g_current == this) g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }

template <class F>
void Engine::SafeHook(Component* c, const char* hook, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error(std::string(c->TypeName()) + "." + hook + " on '" + c->gameObject()->name() + "' failed: " + e.what());
  } catch (...) {
    Log::Error(std::string(c->TypeName()) + "." + hook + " on '" + c->gameObject()->name() + "' failed");
  }
}

// --- Frames ------------------------------------------------------------------

void Engine::Frame(double realStep) {
  // In the background a phone runs no frames for the game: real time passes
  // (the SDKs' answers fall due by it), game time stands still, and nothing
  // of the game runs until the return. The platform's systems still see the
  // time go by (web requests complete) and each frame end (the window keeps
  // drawing and reading its events).
  if (paused_) {
    clock_.PassAway(realStep);
    for (EngineSystem* s : systems_) s->AwayStep(realStep);
    for (EngineSystem* s : systems_) s->EndOfFrame();
    return;
  }
  clock_.BeginFrame(realStep);
  ProcessSceneRequests();  // 1
  RunStarts();             // 2 (Awake/OnEnable of new objects ran when their build closed)
  RunFixedSteps();         // 3
  RunPosted();             // 4
  RunStarts();             // 5
  DispatchUpdate();
  routines_.ResumeDue();                                                                             // 6
  timers_.RunDue();                                                                                  // 7
  DispatchLateUpdate();                                                                              // 8
  for (EngineSystem* s : systems_) s->AdvanceMedia(clock_.DeltaTime(), clock_.UnscaledDeltaTime());  // 9
  ProcessDestroys();                                                                                 // 10
  for (EngineSystem* s : systems_) s->EndOfFrame();                                                  // 11
}

void Engine::RunFrames(int count, double realStep) {
  for (int i = 0; i < count; ++i) Frame(realStep);
}

void Engine::RunFor(double seconds, double realStep) {
  const double end = clock_.RealTime() + seconds - 1e-9;
  while (clock_.RealTime() < end) Frame(realStep);
}

bool Engine::RunUntil(const std::function<bool()>& condition, double maxSeconds, double realStep) {
  const double end = clock_.RealTime() + maxSeconds - 1e-9;
  while (!condition()) {
    if (clock_.RealTime() >= end) return false;
    Frame(realStep);
  }
  return true;
}

void Engine::Post(Action action) {
  if (!action) return;
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(action));
  anyPosted_.store(true, std::memory_order_release);
}

void Engine::PostAsleep(Action action, const std::atomic<double>& wakeAt) {
  if (!action) return;
  size_t place = 0;
  {
    std::lock_guard lock(postMutex_);
    place = posted_.size();
  }
  sleepers_.push_back({std::move(action), &wakeAt, place});
}

bool Engine::Wakes(const Sleeper& sleeper) const {
  constexpr double kSlack = 1e-9;
  return !(sleeper.wakeAt->load(std::memory_order_acquire) > clock_.RealTime() + kSlack);
}

void Engine::RunPostedAction(const Action& action) {
  try {
    action();
  } catch (const std::exception& e) {
    Log::Error(std::string("Posted action failed: ") + e.what());
  } catch (...) {
    Log::Error("Posted action failed");
  }
}

void Engine::RunOrSleep(Sleeper& sleeper) {
  if (Wakes(sleeper)) {
    const Action action = std::move(sleeper.action);
    RunPostedAction(action);
    return;
  }
  // Early: on to the next frame, where posting itself again now would put it.
  PostAsleep(std::move(sleeper.action), *sleeper.wakeAt);
}

void Engine::RunPosted() {
  if (!anyPosted_.load(std::memory_order_acquire)) {
    // Nothing posted: every sleeper sits at the front of an empty queue, and
    // stays there while none of them wakes.
    bool anyWakes = false;
    for (const Sleeper& sleeper : sleepers_) anyWakes = anyWakes || Wakes(sleeper);
    if (!anyWakes) return;
  }
  std::vector<Action> batch = std::move(spentBatch_);
  batch.clear();
  {
    std::lock_guard lock(postMutex_);
    batch.swap(posted_);
    anyPosted_.store(false, std::memory_order_relaxed);
  }
  std::vector<Sleeper> sleeping = std::move(spentSleepers_);
  sleeping.clear();
  sleeping.swap(sleepers_);
  size_t nextSleeper = 0;
  for (size_t i = 0;; ++i) {
    while (nextSleeper < sleeping.size() && sleeping[nextSleeper].place <= i) RunOrSleep(sleeping[nextSleeper++]);
    if (i == batch.size()) break;
    RunPostedAction(batch[i]);
  }
  batch.clear();  // what the actions held goes now, as it did with the batch
  spentBatch_ = std::move(batch);
  sleeping.clear();
  spentSleepers_ = std::move(sleeping);
}

void Engine::RunFixedSteps() {
  const int steps = clock_.TakeFixedSteps();
  if (steps == 0 || (fixedHooks_.Size() == 0 && FixedSystemsIdle())) return;
  RunTheFixedSteps(steps);
}

void Engine::RunTheFixedSteps(int steps) {
  for (int step = 0; step < steps; ++step) {
    clock_.SetInFixedStep(true);
    // Most steps outside a level have no component with a fixed update at all.
    if (fixedHooks_.Size() != 0) {
      DispatchHook(fixedHooks_, Component::kNoFixedUpdate, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
    }
    bool anyUnused = false;
    for (size_t i = 0; i < fixedSystems_.size(); ++i) {
      EngineSystem* s = fixedSystems_[i];
      s->FixedStep(Clock::kFixedStep);
      anyUnused |= s->fixedStepUnused_;
    }
    clock_.SetInFixedStep(false);
    if (anyUnused) std::erase_if(fixedSystems_, [](const EngineSystem* s) { return s->fixedStepUnused_; });
  }
}

bool Engine::FixedSystemsIdle() const {
  for (const EngineSystem* s : fixedSystems_) {
    if (!s->FixedStepIdle()) return false;
  }
  return true;
}

template <class Call>
void Engine::DispatchHook(HookList& list, uint8_t hookBit, const char* name, Call call) {
  // Components created during the pass join it next frame.
  list.Walk(nextSerial_, [this, &list, hookBit, name, &call](Component* c) {
    if (!c->started_ || !c->enableNotified_) return;
    if (*c->classUnusedHooks_ & hookBit) {
      // Another instance showed that the class leaves this hook to the base.
      LeaveHook(c, list, hookBit);
      return;
    }
    SafeHook(c, name, [c, &call] { call(c); });
    if (c->unusedHooks_ & hookBit) {
      *c->classUnusedHooks_ |= hookBit;
      LeaveHook(c, list, hookBit);
    }
  });
}

void Engine::JoinHooks(Component* c) {
  const uint8_t unused = c->unusedHooks_ | *c->classUnusedHooks_;
  const auto join = [c, unused](HookList& list, uint8_t hookBit) {
    if ((unused | c->inHooks_) & hookBit) return;
    list.Add(c->serial_, c);
    c->inHooks_ |= hookBit;
  };
  join(fixedHooks_, Component::kNoFixedUpdate);
  join(updateHooks_, Component::kNoUpdate);
  join(lateHooks_, Component::kNoLateUpdate);
}

void Engine::LeaveHook(Component* c, HookList& list, uint8_t hookBit) {
  if (!(c->inHooks_ & hookBit)) return;
  list.Remove(c->serial_);
  c->inHooks_ &= static_cast<uint8_t>(~hookBit);
}

void Engine::LeaveHooks(Component* c) {
  if (c->inHooks_ == 0) return;
  LeaveHook(c, fixedHooks_, Component::kNoFixedUpdate);
  LeaveHook(c, updateHooks_, Component::kNoUpdate);
  LeaveHook(c, lateHooks_, Component::kNoLateUpdate);
}

void Engine::SetEnableNotified(Component* c, bool notified) {
  c->enableNotified_ = notified;
  if (notified) {
    JoinHooks(c);
  } else {
    LeaveHooks(c);
  }
}

void Engine::DispatchUpdate() {
  DispatchHook(updateHooks_, Component::kNoUpdate, "Update", [](Component* c) { c->Update(); });
}

void Engine::DispatchLateUpdate() {
  DispatchHook(lateHooks_, Component::kNoLateUpdate, "LateUpdate", [](Component* c) { c->LateUpdate(); });
}

// --- Lifecycle -----------------------------------------------------------------

void Engine::RegisterComponent(Component* component) {
  ++componentChanges_;
  if (contentPlace_ && contentPlace_->serials_.next < contentPlace_->serials_.end) {
    // Content built late takes the place kept for it: components_ stays in serial order.
    component->serial_ = contentPlace_->serials_.next++;
    if (removedComponents_ > 0) {
      std::erase(components_, nullptr);
      removedComponents_ = 0;
    }
    if (!components_.empty() && components_.back()->serial_ > component->serial_) {
      const auto at = std::upper_bound(components_.begin(), components_.end(), component->serial_,
                                       [](uint64_t serial, const Component* c) { return serial < c->serial_; });
      components_.insert(at, component);
    } else {
      components_.push_back(component);
    }
  } else {
    component->serial_ = nextSerial_++;
    components_.push_back(component);
  }
  const Component& c = *component;
  component->classUnusedHooks_ = &unusedHooksByClass_[&typeid(c)];
  if (component->owner_->activeInHierarchy()) ActivateComponent(component);
}

void Engine::ActivateComponent(Component* c) {
  if (c->pendingDestroy_) return;
  if (buildDepth_ > 0) {
    pendingActivation_.emplace_back(c);
    return;
  }
  if (!c->awoken_) {
    c->awoken_ = true;
    SafeHook(c, "Awake", [c] { c->Awake(); });
  }
  // Awake may have switched the object or the component off.
  if (!c->enabled_ || c->enableNotified_ || !c->owner_->activeInHierarchy() || c->pendingDestroy_) return;
  SetEnableNotified(c, true);
  SafeHook(c, "OnEnable", [c] { c->OnEnable(); });
  QueueStart(c);
}

void Engine::DeactivateComponent(Component* c) {
  if (c->enableNotified_) {
    SetEnableNotified(c, false);
    SafeHook(c, "OnDisable", [c] { c->OnDisable(); });
  }
  routines_.StopAllOf(*c);
  timers_.CancelAll(*c);
}

void Engine::QueueStart(Component* c) {
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  startQueue_.emplace_back(c);
}

void Engine::RunStarts() {
  // Starts may activate more components; those join this pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].Get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || !c->enableNotified_ || c->pendingDestroy_) continue;
    c->started_ = true;
    SafeHook(c, "Start", [c] { c->Start(); });
  }
  startQueue_.clear();
}

void Engine::RefreshActivation(GameObject* object) {
  GameObject* parent = object->Parent();
  const bool inHierarchy = object->activeSelf_ && (!parent || parent->activeInHierarchy_);
  if (inHierarchy == object->activeInHierarchy_) return;
  if (inHierarchy && object->ContentPending()) {
    // Built while still inactive, so the new content wakes with the object, in hierarchy order.
    object->BuildContent();
    RefreshActivation(object);  // with whatever the build left switched on or off
    return;
  }
  object->activeInHierarchy_ = inHierarchy;
  ++activationChanges_;
  // Index loops: hooks may add components or children.
  for (size_t i = 0; i < object->components_.size(); ++i) {
    Component* c = object->components_[i].get();
    if (inHierarchy) {
      ActivateComponent(c);
    } else {
      DeactivateComponent(c);
    }
    if (object->activeInHierarchy_ != inHierarchy) return;  // a hook flipped it back; that call finished the job
  }
  const std::vector<Transform*> children = object->transform_.Children();
  for (Transform* child : children) RefreshActivation(child->gameObject());
}

void Engine::OnComponentEnabledChanged(Component* c) {
  if (!c->owner_->activeInHierarchy() || c->pendingDestroy_) return;
  if (c->enabled_) {
    ActivateComponent(c);
    return;
  }
  if (c->enableNotified_) {
    SetEnableNotified(c, false);
    SafeHook(c, "OnDisable", [c] { c->OnDisable(); });
  }
}

void Engine::BeginBuild() { ++buildDepth_; }

void Engine::EndBuild() {
  if (buildDepth_ <= 0) return;
  if (--buildDepth_ > 0) return;
  std::vector<Ref<Component>> pending;
  pending.swap(pendingActivation_);
  for (const Ref<Component>& ref : pending) {
    Component* c = ref.Get();
    if (!c || !c->owner_->activeInHierarchy()) continue;
    ActivateComponent(c);
  }
}

// --- Objects -------------------------------------------------------------------

GameObject* Engine::CreateObject(const std::string& name, GameObject* parent) {
  size_t at = objects_.size();
  if (contentPlace_ && contentPlace_->objectAt_ < at) at = contentPlace_->objectAt_;
  objects_.insert(objects_.begin() + static_cast<std::ptrdiff_t>(at),
                  std::make_unique<GameObject>(*this, name, activeSceneId_));
  GameObject* object = objects_[at].get();
  // Every content build under way whose place is at or past this one moves up with it.
  for (ContentPlace* place = contentPlace_; place; place = place->outer_) {
    if (place->objectAt_ >= at) ++place->objectAt_;
  }
  if (parent) object->SetParent(parent);
  return object;
}

Engine::SerialRange Engine::ReserveSerials() {
  if (contentPlace_) {
    // A share of what the build under way kept, taken from its next serials.
    SerialRange& outer = contentPlace_->serials_;
    const uint64_t size = (outer.end - outer.next) / 64;
    if (size == 0) return {};
    const SerialRange kept{outer.next, outer.next + size};
    outer.next += size;
    return kept;
  }
  const SerialRange kept{nextSerial_, nextSerial_ + kContentSerials};
  nextSerial_ += kContentSerials;
  return kept;
}

Engine::ContentPlace::ContentPlace(Engine& engine, GameObject& root, SerialRange serials)
    : engine_(engine), objectAt_(engine.objects_.size()), serials_(serials), outer_(engine.contentPlace_) {
  for (size_t i = engine.objects_.size(); i-- > 0;) {
    if (engine.objects_[i].get() == &root) {
      objectAt_ = i + 1;
      break;
    }
  }
  engine.contentPlace_ = this;
}

Engine::ContentPlace::~ContentPlace() { engine_.contentPlace_ = outer_; }

GameObject* Engine::Instantiate(const Prefab& prefab, const std::string& name, GameObject* parent) {
  BuildScope build(*this);
  GameObject* root = CreateObject(name, parent);
  if (prefab) prefab(*root);
  return root;
}

void Engine::Destroy(GameObject* object) {
  if (!object || object->pendingDestroy_) return;
  ++componentChanges_;
  MarkPendingDestroy(object);
  destroyObjects_.emplace_back(object);
}

void Engine::MarkPendingDestroy(GameObject* object) {
  object->pendingDestroy_ = true;
  for (auto& c : object->components_) c->pendingDestroy_ = true;
  for (Transform* child : object->transform_.Children()) MarkPendingDestroy(child->gameObject());
}

void Engine::Destroy(Component* component) {
  if (!component || component->pendingDestroy_) return;
  ++componentChanges_;
  component->pendingDestroy_ = true;
  destroyComponents_.emplace_back(component);
}

void Engine::CollectSubtree(GameObject* object, std::vector<GameObject*>& out) {
  out.push_back(object);
  for (Transform* child : object->transform_.Children()) CollectSubtree(child->gameObject(), out);
}

void Engine::ProcessDestroys() {
  // OnDestroy may destroy more; keep going until nothing is left.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(destroyComponents_);
    for (const Ref<Component>& ref : components) {
      if (Component* c = ref.Get()) DestroyComponentNow(c);
    }
    std::vector<Ref<GameObject>> objects;
    objects.swap(destroyObjects_);
    // Every subtree is taken down (hooks, handles) in turn; the engine's lists
    // are swept once for all of them, so a scene of many roots pays one pass.
    std::vector<std::vector<GameObject*>> subtrees;
    for (const Ref<GameObject>& ref : objects) {
      if (GameObject* o = ref.Get()) subtrees.push_back(DestroyNow(o));
    }
    DeleteDestroyed(subtrees);
  }
  CompactComponents();
}

void Engine::DestroyComponentNow(Component* c) {
  ++componentChanges_;
  DeactivateComponent(c);
  if (c->awoken_) SafeHook(c, "OnDestroy", [c] { c->OnDestroy(); });
  routines_.StopAllOf(*c);
  timers_.CancelAll(*c);
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) {
    *it = nullptr;
    ++removedComponents_;
  }
  LeaveHooks(c);
  auto& owned = c->owner_->components_;
  std::erase_if(owned, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
}

std::vector<GameObject*> Engine::DestroyNow(GameObject* object) {
  ++componentChanges_;
  std::vector<GameObject*> subtree;
  CollectSubtree(object, subtree);
  for (GameObject* o : subtree) {
    if (!o->activeInHierarchy_) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->enableNotified_) {
        SetEnableNotified(c, false);
        SafeHook(c, "OnDisable", [c] { c->OnDisable(); });
      }
    }
  }
  for (GameObject* o : subtree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->awoken_) SafeHook(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
  }
  // A mark on each dying object and component: the sweeps of the engine's
  // lists (DeleteDestroyed), the routines and the timers find them by it, and
  // the hook lists are sorted by creation, so each one is left by a lookup.
  for (GameObject* o : subtree) {
    o->dying_ = true;
    for (auto& c : o->components_) {
      LeaveHooks(c.get());
      c->dying_ = true;
    }
  }
  routines_.StopAllOfDying();
  timers_.CancelAllOfDying();
  object->transform_.DetachFromParent();
  // From here on the subtree is gone for every handle, as if deleted: its
  // memory goes when the whole batch is swept. Handles are let go of in the
  // order deleting would (children first; an object's components, then it).
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    for (const auto& c : (*it)->components_) handles_.Remove({c->HandleIndex(), c->HandleGeneration()});
    handles_.Remove({(*it)->HandleIndex(), (*it)->HandleGeneration()});
  }
  return subtree;
}

void Engine::DeleteDestroyed(const std::vector<std::vector<GameObject*>>& subtrees) {
  if (subtrees.empty()) return;
  for (Component*& entry : components_) {
    if (entry && entry->dying_) {
      entry = nullptr;
      ++removedComponents_;
    }
  }
  // Every subtree object is in objects_: let go of them there, keeping the
  // order of the rest, and delete them children first (below), so no object
  // outlives the parent it points at.
  size_t kept = 0;
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (objects_[i]->dying_) {
      static_cast<void>(objects_[i].release());
      continue;
    }
    if (kept != i) objects_[kept] = std::move(objects_[i]);
    ++kept;
  }
  objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(kept), objects_.end());
  // In the order the subtrees were destroyed; each one parents first, deleted in reverse.
  for (const std::vector<GameObject*>& subtree : subtrees) {
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) delete *it;
  }
}

void Engine::CompactComponents() {
  fixedHooks_.Compact();
  updateHooks_.Compact();
  lateHooks_.Compact();
  if (removedComponents_ == 0) return;
  std::erase(components_, nullptr);
  removedComponents_ = 0;
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->Parent()) {
    Log::Warning("DontDestroyOnLoad: '" + object->name() + "' is not a root object; it is moved to the root");
    object->SetParent(nullptr, true);
  }
  std::vector<GameObject*> subtree;
  CollectSubtree(object, subtree);
  for (GameObject* o : subtree) o->sceneId_ = kDontDestroySceneId;
}

GameObject* Engine::FindWithTag(const std::string& tag) const {
  for (const auto& o : objects_) {
    if (o->activeInHierarchy_ && !o->pendingDestroy_ && *o->tag_ == tag) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> found;
  for (const auto& o : objects_) {
    if (o->activeInHierarchy_ && !o->pendingDestroy_ && *o->tag_ == tag) found.push_back(o.get());
  }
  return found;
}

GameObject* Engine::FindByName(const std::string& name) const {
  for (const auto& o : objects_) {
    if (o->activeInHierarchy_ && !o->pendingDestroy_ && o->name_ == name) return o.get();
  }
  return nullptr;
}

Component* Engine::FindComponentByClass(const std::string& className) const {
  Component* inactive = nullptr;
  for (Component* c : components_) {
    if (!c || c->pendingDestroy_) continue;
    if (className != c->TypeName()) continue;
    if (c->owner_->activeInHierarchy()) return c;
    if (!inactive) inactive = c;
  }
  return inactive;
}

// --- Scenes --------------------------------------------------------------------

void Engine::LoadScene(const std::string& name) {
  if (!catalog_.Has(name)) {
    Log::Error("LoadScene: scene '" + name + "' is not in the scene catalog");
    return;
  }
  requestedScene_ = name;
  sceneRequested_ = true;
}

std::shared_ptr<AsyncSceneLoad> Engine::LoadSceneAsync(const std::string& name) {
  auto load = std::make_shared<AsyncSceneLoad>(name);
  if (!catalog_.Has(name)) {
    Log::Error("LoadSceneAsync: scene '" + name + "' is not in the scene catalog");
    load->failed_ = true;
    return load;
  }
  if (asyncLoad_ && !asyncLoad_->done_) {
    Log::Warning("LoadSceneAsync: '" + name + "' replaces the pending load of '" + asyncLoad_->sceneName_ + "'");
    asyncLoad_->failed_ = true;
  }
  asyncLoad_ = load;
  return load;
}

void Engine::ProcessSceneRequests() {
  if (sceneRequested_) {
    sceneRequested_ = false;
    SwitchScene(requestedScene_);
  }
  if (!asyncLoad_) return;
  AsyncSceneLoad& load = *asyncLoad_;
  if (load.progress_ < 0.9f) {
    load.progress_ = std::min(0.9f, load.progress_ + 0.9f / static_cast<float>(asyncLoadFrames_));
    return;
  }
  if (!load.allowActivation_) return;
  auto finished = asyncLoad_;
  asyncLoad_.reset();
  SwitchScene(finished->sceneName_);
  finished->progress_ = 1.0f;
  finished->done_ = true;
}

void Engine::SwitchScene(const std::string& name) {
  const SceneCatalog::Builder* builder = catalog_.Find(name);
  if (!builder) return;
  for (EngineSystem* s : systems_) s->OnSceneUnloading();
  std::vector<Ref<GameObject>> roots;
  for (const auto& o : objects_) {
    if (o->sceneId_ != kDontDestroySceneId && !o->Parent()) roots.emplace_back(o.get());
  }
  for (const Ref<GameObject>& ref : roots) {
    if (GameObject* o = ref.Get()) {
      Destroy(o);
    }
  }
  ProcessDestroys();
  activeSceneId_ = nextSceneId_++;
  activeSceneName_ = name;
  {
    BuildScope build(*this);
    try {
      (*builder)(*this);
    } catch (const std::exception& e) {
      Log::Error("Building scene '" + name + "' failed: " + e.what());
    }
  }
  sceneLoaded_.Invoke();
}

// --- Application ------------------------------------------------------------------

void Engine::SetApplicationPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (!c || !c->enableNotified_) continue;
    SafeHook(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
  }
  for (EngineSystem* s : systems_) s->OnApplicationPause(paused);
}

void Engine::Quit() {
  if (quitRequested_) return;
  quitRequested_ = true;
  for (EngineSystem* s : systems_) s->OnQuit();
}

void Engine::AddSystem(EngineSystem* system) {
  if (!system || std::find(systems_.begin(), systems_.end(), system) != systems_.end()) return;
  systems_.push_back(system);
  if (!system->fixedStepUnused_) fixedSystems_.push_back(system);
}

void Engine::RemoveSystem(EngineSystem* system) {
  std::erase(systems_, system);
  std::erase(fixedSystems_, system);
}

}  // namespace stunt
