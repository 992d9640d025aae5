#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/action.h"
#include "platform/engine/async_scene_load.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/event_list.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle_table.h"
#include "platform/engine/hook_list.h"
#include "platform/engine/random.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/scene_catalog.h"
#include "platform/engine/timer_list.h"

namespace stunt {

// Builds the object tree of a prefab under the given root.
using Prefab = std::function<void(GameObject& root)>;

// The runtime: objects, components, scenes, clock, routines, timers and the
// frame loop. One per process at a time (the game's statics expect it); a new
// Engine resets every registered process-wide state.
//
// Frame order:
//   1 scene switch requested last frame (and background loads)
//   2 Awake/OnEnable of new objects, then Start of components not yet started
//   3 fixed steps: FixedUpdate, then each system's FixedStep (physics, triggers)
//   4 the next-frame queue (actions posted during the previous frame)
//   5 Start of components enabled since step 2, then Update
//   6 routines whose wait is over
//   7 timers that are due
//   8 LateUpdate
//   9 audio and video playback advance (systems' AdvanceMedia)
//  10 deferred destroys
//  11 systems' EndOfFrame (the store commits the frame's changes)
class Engine {
 public:
  struct Options {
    uint64_t seed = 1;
  };

  Engine();
  explicit Engine(Options options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Random& random() { return random_; }
  SceneCatalog& catalog() { return catalog_; }
  const SceneCatalog& catalog() const { return catalog_; }
  RoutineScheduler& routines() { return routines_; }
  TimerList& timers() { return timers_; }

  // --- Frames -------------------------------------------------------------
  static constexpr double kDefaultStep = 1.0 / 60.0;
  void Frame(double realStep = kDefaultStep);
  void RunFrames(int count, double realStep = kDefaultStep);
  // Runs frames until `seconds` of real time have passed.
  void RunFor(double seconds, double realStep = kDefaultStep);
  // Runs frames until the condition holds or `maxSeconds` of real time passed; returns whether it held.
  bool RunUntil(const std::function<bool()>& condition, double maxSeconds, double realStep = kDefaultStep);

  // An action for the start of the next frame's step 4; callable from any thread.
  void Post(Action action);
  // An action posted for the next frame, in the place Post would give it now,
  // that sleeps until the first frame whose real time reaches `wakeAt` (within
  // the 1e-9 s every real-time due check allows). Until then it keeps its place
  // in each frame's queue as an action that posted itself again whenever it ran
  // early would, and costs a frame with nothing else posted one comparison.
  // `wakeAt` is read at that place each frame and may be lowered or raised from
  // any thread; it must outlive the action. Main thread only.
  void PostAsleep(Action action, const std::atomic<double>& wakeAt);

  // --- Objects -------------------------------------------------------------
  GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
  GameObject* Instantiate(const Prefab& prefab, const std::string& name, GameObject* parent = nullptr);
  // Deferred to the end of the frame; the object and its children, or one component.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  // The object (moved to the root if it is a child) survives scene changes.
  void DontDestroyOnLoad(GameObject* object);

  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
  GameObject* FindByName(const std::string& name) const;  // active objects only

  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (Component* c : components_) {
      if (!c || c->pendingDestroy_) continue;
      if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
      if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> found;
    for (Component* c : components_) {
      if (!c || c->pendingDestroy_) continue;
      if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
      if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
    }
    return found;
  }
  // The live component whose class name is `className`: an active one first, else any.
  Component* FindComponentByClass(const std::string& className) const;

  size_t ObjectCount() const { return objects_.size(); }
  // Counts every object that went active or inactive in the hierarchy: an
  // observer that saw the same count (and object count) has nothing new to see.
  uint64_t ActivationChanges() const { return activationChanges_; }
  // Counts every component added, marked for destroying or removed: with the
  // activation count, an observer that saw both unchanged would find the same
  // components the same way (FindComponentByClass answers the same).
  uint64_t ComponentChanges() const { return componentChanges_; }
  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }

  // --- Scenes --------------------------------------------------------------
  // Replaces the current scene at the start of the next frame.
  void LoadScene(const std::string& name);
  std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(const std::string& name);
  const std::string& ActiveSceneName() const { return activeSceneName_; }
  int ActiveSceneId() const { return activeSceneId_; }
  static constexpr int kDontDestroySceneId = -1;
  // Raised after a scene was built and its objects woke.
  EventList& SceneLoaded() { return sceneLoaded_; }
  // Frames a background load takes to reach 0.9.
  void SetAsyncLoadFrames(int frames) { asyncLoadFrames_ = frames < 1 ? 1 : frames; }

  // Objects created while a build is open wake together when the outermost one closes.
  class BuildScope {
   public:
    explicit BuildScope(Engine& engine) : engine_(engine) { engine_.BeginBuild(); }
    ~BuildScope() { engine_.EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Engine& engine_;
  };

  // --- Content built on demand (GameObject::SetContentBuild) ------------------
  // Creation serials kept for components made later, [next, end): a content
  // build set now takes them when it runs, so its components sort where they
  // would have if built now. Inside a content build the range is carved from
  // that build's own, so content within content keeps its place too.
  struct SerialRange {
    uint64_t next = 0;
    uint64_t end = 0;
  };
  SerialRange ReserveSerials();
  // While one is alive, the objects created go right after `root` in the
  // object order (after the ones created before them under this place), and
  // the components created take their serials from `serials` while it lasts.
  class ContentPlace {
   public:
    ContentPlace(Engine& engine, GameObject& root, SerialRange serials);
    ~ContentPlace();
    ContentPlace(const ContentPlace&) = delete;
    ContentPlace& operator=(const ContentPlace&) = delete;

   private:
    friend class Engine;
    Engine& engine_;
    size_t objectAt_ = 0;
    SerialRange serials_;
    ContentPlace* outer_;
  };

  // --- Application --------------------------------------------------------
  void SetApplicationPaused(bool paused);
  bool ApplicationPaused() const { return paused_; }
  // Clean exit: components and systems are told, then QuitRequested() turns true.
  void Quit();
  bool QuitRequested() const { return quitRequested_; }

  // --- Systems ------------------------------------------------------------
  template <class T>
  T& GetSystem() {
    for (auto& [type, system] : ownedSystems_) {
      if (type == std::type_index(typeid(T))) return static_cast<T&>(*system);
    }
    std::unique_ptr<T> created;
    if constexpr (std::is_constructible_v<T, Engine&>) {
      created = std::make_unique<T>(*this);
    } else {
      created = std::make_unique<T>();
    }
    T& ref = *created;
    ownedSystems_.emplace_back(std::type_index(typeid(T)), std::move(created));
    systems_.push_back(&ref);
    fixedSystems_.push_back(&ref);
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    for (const auto& [type, system] : ownedSystems_) {
      if (type == std::type_index(typeid(T))) return static_cast<T*>(system.get());
    }
    return nullptr;
  }
  // A system owned elsewhere (the program's store); it must outlive the engine or be removed.
  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);

  // --- Used by GameObject and Component --------------------------------------
  void RegisterComponent(Component* component);
  void RefreshActivation(GameObject* object);
  void OnComponentEnabledChanged(Component* component);
  bool Building() const { return buildDepth_ > 0; }

  // Every "Class.operation" a bound call (a button's or an event's listener
  // by name) has been made for in this engine: what the scenes built so far
  // can reach by name.
  // The "Class.operation" of every bound call made while recording (off by
  // default: a scene build makes one per button, and only a check of the
  // scenes' wiring reads them).
  void RecordBoundCalls(bool on) { recordBoundCalls_ = on; }
  bool RecordsBoundCalls() const { return recordBoundCalls_; }
  void NoteBoundCall(std::string classOperation) {
    if (recordBoundCalls_) boundCalls_.insert(std::move(classOperation));
  }
  const std::set<std::string>& BoundCallsMade() const { return boundCalls_; }

 private:
  void BeginBuild();
  void EndBuild();
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  void QueueStart(Component* c);
  void RunStarts();
  void ProcessSceneRequests();
  void SwitchScene(const std::string& name);
  // Kept out of line, so that a profile shows all of a frame's fixed steps as one call.
  [[gnu::noinline]] void RunFixedSteps();
  // The steps themselves, apart, so that a frame with none to run is cheap.
  [[gnu::noinline]] void RunTheFixedSteps(int steps);
  bool FixedSystemsIdle() const;
  void RunPosted();
  struct Sleeper {
    Action action;
    const std::atomic<double>* wakeAt = nullptr;
    size_t place = 0;  // how many of the next batch's actions run before it
  };
  bool Wakes(const Sleeper& sleeper) const;
  void RunOrSleep(Sleeper& sleeper);
  static void RunPostedAction(const Action& action);
  void DispatchUpdate();
  void DispatchLateUpdate();
  void ProcessDestroys();
  // Takes a subtree down (hooks, lists, handles) and returns it for DeleteDestroyed.
  std::vector<GameObject*> DestroyNow(GameObject* object);
  void DeleteDestroyed(const std::vector<std::vector<GameObject*>>& subtrees);
  void DestroyComponentNow(Component* component);
  void CompactComponents();
  void SetEnableNotified(Component* c, bool notified);
  void CollectSubtree(GameObject* object, std::vector<GameObject*>& out);
  // The object and everything under it, without a list: a scene switch marks every root.
  void MarkPendingDestroy(GameObject* object);

  template <class F>
  void SafeHook(Component* c, const char* hook, F&& fn);

  std::set<std::string> boundCalls_;
  bool recordBoundCalls_ = false;
  HandleTable handles_;
  Clock clock_;
  Random random_;
  SceneCatalog catalog_;
  RoutineScheduler routines_;
  TimerList timers_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;  // creation order; null = removed
  size_t removedComponents_ = 0;
  // Per frame hook, the active and enabled components that may use it, in
  // creation order. What one instance shows about its class (a base hook ran)
  // holds for every instance, so it is kept per class.
  HookList fixedHooks_;
  HookList updateHooks_;
  HookList lateHooks_;
  uint64_t nextSerial_ = 1;
  // Serials each content build set at the top level keeps for itself.
  static constexpr uint64_t kContentSerials = uint64_t{1} << 32;
  ContentPlace* contentPlace_ = nullptr;  // the innermost content build under way
  // Keyed by the class's type_info object, which hashes as a pointer (a
  // type_index hashes the class name on every lookup). Should one class ever
  // have two type_info objects, it learns its unused hooks twice; no harm.
  std::unordered_map<const std::type_info*, uint8_t> unusedHooksByClass_;
  template <class Call>
  void DispatchHook(HookList& list, uint8_t hookBit, const char* name, Call call);
  void JoinHooks(Component* c);
  void LeaveHooks(Component* c);
  void LeaveHook(Component* c, HookList& list, uint8_t hookBit);
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Component>> pendingActivation_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  int buildDepth_ = 0;

  std::mutex postMutex_;
  std::vector<Action> posted_;
  // The batch RunPosted last ran, emptied: swapped in for posted_ so that
  // neither list allocates again once it has grown (a pending SDK answer
  // posts a check every frame).
  std::vector<Action> spentBatch_;
  // Set with each post, cleared when the batch is taken: a frame with nothing
  // posted takes no lock.
  std::atomic<bool> anyPosted_{false};
  // Actions asleep in the next-frame queue, by place (ties in the order they
  // were placed); main thread only. The spent list keeps its storage.
  std::vector<Sleeper> sleepers_;
  std::vector<Sleeper> spentSleepers_;

  std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> ownedSystems_;
  std::vector<EngineSystem*> systems_;
  // The systems that may have a fixed step: those that showed they keep the
  // base one leave (RunFixedSteps drops them).
  std::vector<EngineSystem*> fixedSystems_;

  std::string activeSceneName_;
  int activeSceneId_ = 0;
  int nextSceneId_ = 1;
  std::string requestedScene_;
  bool sceneRequested_ = false;
  std::shared_ptr<AsyncSceneLoad> asyncLoad_;
  int asyncLoadFrames_ = 3;
  EventList sceneLoaded_;

  bool paused_ = false;
  bool quitRequested_ = false;
  uint64_t activationChanges_ = 0;
  uint64_t componentChanges_ = 0;
};

}  // namespace stunt
