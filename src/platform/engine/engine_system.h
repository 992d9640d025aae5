#pragma once

namespace stunt {

class Engine;

// A service that the engine drives at fixed points of the frame (physics world,
// audio and video playback, the persistent store). Engine-owned; see Engine::GetSystem.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;

  // Frame order step 3: once per fixed step, after the components' FixedUpdate.
  // A system that keeps this one shows it on its first fixed step, and the
  // engine calls it no more (as a component's unused hooks).
  virtual void FixedStep(double dt) {
    (void)dt;
    fixedStepUnused_ = true;
  }
  // Whether a fixed step now would do nothing at all (a world with nothing in
  // it): while every system with a fixed step says so and no component has a
  // fixed update, the engine takes the frame's fixed steps without running them.
  virtual bool FixedStepIdle() const { return false; }
  // Frame order step 9: playback advance with this frame's game and real steps.
  virtual void AdvanceMedia(double gameDt, double realDt) {
    (void)gameDt;
    (void)realDt;
  }
  // Each frame while the app is in the background, with the real time that
  // passed: the game runs nothing, but what a phone's system does for the app
  // goes on (web requests in flight complete).
  virtual void AwayStep(double realDt) { (void)realDt; }
  // Frame order step 11, after deferred destroys.
  virtual void EndOfFrame() {}
  // The app goes to the background (true) or comes back (false), after the components heard it.
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  // Clean exit.
  virtual void OnQuit() {}
  // Before the objects of the outgoing scene are destroyed.
  virtual void OnSceneUnloading() {}

 private:
  friend class Engine;
  bool fixedStepUnused_ = false;
};

}  // namespace stunt
