#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event_list.h"
#include "platform/engine/vector3.h"
#include "platform/packages/tween_ease.h"

namespace stunt {

// Animations configured on an object and played by id: move, rotate, scale,
// fade and punch of the object this component sits on. Several animations may
// share an id (a panel's "show" may move and fade at once); every operation by
// id acts on all of them.
//
// Life of one animation:
//   idle --Play--> waiting out its delay --> running --> complete
//   Pause holds it where it is and Play resumes it. Play does nothing to a
//   running or complete animation; Restart jumps back to the start values of
//   its run and plays it again from the beginning, delay included. Stop halts
//   it where it stands, without its completion, and forgets the run, so the
//   next Play starts from wherever the object is then.
//
// The start values are read from the object when the run begins to move (at
// Play, or when the delay is over). Time is game time unless the animation
// asks for real time; it advances in Update, from the frame after it was
// played, and holds while the object is inactive.
class Tween : public Component {
 public:
  enum class Kind {
    Move,           // local position
    Rotate,         // local Euler angles, interpolated as numbers: 0 -> 360 is one full turn
    Scale,          // local scale
    Fade,           // alpha of the object's CanvasGroup, else of its Image colour
    PunchPosition,  // shakes around the start and comes back to it
    PunchRotation,
    PunchScale,
  };
  enum class LoopMode {
    Restart,  // each loop starts from the start values again
    Yoyo,     // every second loop runs backwards
  };

  struct Animation {
    std::string id;
    Kind kind = Kind::Move;
    // End value (move, rotate, scale), or the strongest offset of a punch.
    Vector3 to;
    // End alpha of a fade.
    float toAlpha = 0.0f;
    // `to` and `toAlpha` are added to the start values instead of replacing them.
    bool relative = false;
    // Seconds of one loop; 0 or less jumps straight to the end.
    double duration = 1.0;
    // Seconds before the first loop.
    double delay = 0.0;
    TweenEase ease = TweenEase::OutQuad;  // punches keep their own decay and ignore it
    // Loops of one run; -1 repeats until stopped (and never completes).
    int loops = 1;
    LoopMode loopMode = LoopMode::Restart;
    // Swings of a punch over its duration.
    int vibrato = 10;
    // Real time goes on while the game clock stands (pause panels, win shots).
    bool realTime = false;
    // Plays when the object first becomes active.
    bool autoPlay = false;
    // Once each time a run ends by itself.
    EventList onComplete;
  };

  Tween();
  ~Tween() override;

  const ClassBindings* GetBindings() const override;
  void Start() override;
  void Update() override;

  // Adds an animation; the reference stays valid for the component's life.
  Animation& Add(Animation animation);
  // The first animation with this id; null when there is none.
  Animation* Find(const std::string& id);
  int AnimationCount() const { return static_cast<int>(entries_.size()); }

  // By id: the number of animations with that id here (0, with an error line,
  // when there is none).
  int Play(const std::string& id);
  int Restart(const std::string& id);
  int Pause(const std::string& id);
  int Stop(const std::string& id);

  // Every animation on this object.
  void PlayAll();
  void RestartAll();
  void PauseAll();
  void StopAll();

  // Waiting out its delay or running, and not paused.
  bool IsPlaying(const std::string& id) const;
  bool IsComplete(const std::string& id) const;

  // Across the active objects of the running engine: the number of animations
  // with that id (0, with a warning line, when no active object has one).
  static int RestartAllWithId(const std::string& id);
  static int PlayAllWithId(const std::string& id);

 private:
  struct Entry;

  void PlayEntry(Entry& entry);
  void RestartEntry(Entry& entry);
  void PauseEntry(Entry& entry);
  void StopEntry(Entry& entry);
  void BeginRun(Entry& entry);
  // Advances by `step` seconds; true when the run ended by itself.
  bool Advance(Entry& entry, double step);
  void ApplyAt(Entry& entry, float progress);
  bool CanAnimate(const Entry& entry) const;
  // The number of animations with the id that `action` was applied to.
  int Apply(const std::string& id, void (Tween::*action)(Entry&));
  int ForId(const std::string& id, void (Tween::*action)(Entry&), const char* verb);
  std::string Describe() const;

  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace stunt
