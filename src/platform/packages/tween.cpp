/*
 * Animates the object it sits on by computing every frame's value afresh from stored start values
 * and a progress, not by adding to the last value. Play and Restart set an entry's phase; Update
 * feeds the frame's time to Advance, which spends the delay, counts loops and passes a 0..1
 * progress to ApplyAt, where the result is written. Calls by id reach the per-entry methods
 * through Apply.
 */
#include "platform/packages/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

namespace stunt {

struct Tween::Entry {
  // Complete is kept apart from Idle because PlayEntry turns a completed entry away; it takes a
  // restart or a stop to run it again.
  enum class Phase { Idle, Waiting, Running, Complete };

  Animation config;
  Phase phase = Phase::Idle;
  bool paused = false;
  double delayLeft = 0.0;
  double elapsed = 0.0;  // into the current loop
  int loopsDone = 0;
  // Set by BeginRun and cleared by StopEntry alone; it outlives completion so that a restart
  // returns to the same start values.
  bool captured = false;
  Vector3 startVector;
  float startAlpha = 0.0f;
  // An animation played during a frame first moves in the next one, whatever
  // the order of Updates in that frame.
  uint64_t heldFrame = 0;

  bool Moving() const { return phase == Phase::Waiting || phase == Phase::Running; }
  bool Endless() const { return config.loops < 0; }
  int Loops() const { return std::max(config.loops, 1); }
  bool Backwards(int loop) const { return config.loopMode == LoopMode::Yoyo && loop % 2 == 1; }
};

namespace {

bool IsPunch(Tween::Kind kind) {
  return kind == Tween::Kind::PunchPosition || kind == Tween::Kind::PunchRotation || kind == Tween::Kind::PunchScale;
}

Vector3 ReadVector(const Transform& transform, Tween::Kind kind) {
  switch (kind) {
    case Tween::Kind::Move:
    case Tween::Kind::PunchPosition:
      return transform.LocalPosition();
    case Tween::Kind::Rotate:
    case Tween::Kind::PunchRotation:
      return transform.LocalEulerAngles();
    case Tween::Kind::Scale:
    case Tween::Kind::PunchScale:
      return transform.LocalScale();
    case Tween::Kind::Fade:
      break;
  }
  return {};
}

void WriteVector(Transform& transform, Tween::Kind kind, const Vector3& value) {
  switch (kind) {
    case Tween::Kind::Move:
    case Tween::Kind::PunchPosition:
      transform.SetLocalPosition(value);
      return;
    case Tween::Kind::Rotate:
    case Tween::Kind::PunchRotation:
      transform.SetLocalEulerAngles(value);
      return;
    case Tween::Kind::Scale:
    case Tween::Kind::PunchScale:
      transform.SetLocalScale(value);
      return;
    case Tween::Kind::Fade:
      return;
  }
}

// The CanvasGroup goes before the Image here and in WriteAlpha. If the orders differed, a fade
// would start from one component's alpha and write to the other's.
float ReadAlpha(const GameObject& object) {
  if (const auto* group = object.GetComponent<CanvasGroup>()) return group->alpha();
  if (const auto* image = object.GetComponent<Image>()) return image->color.a;
  return 0.0f;
}

void WriteAlpha(const GameObject& object, float alpha) {
  if (auto* group = object.GetComponent<CanvasGroup>()) {
    group->SetAlpha(alpha);
    return;
  }
  // The clamp is needed because an OutBack fade to 1 passes 1 on its way, and a relative end may
  // lie outside 0..1.
  if (auto* image = object.GetComponent<Image>()) image->color.a = std::clamp(alpha, 0.0f, 1.0f);
}

// A swing that fades out linearly and is back at zero when the punch ends.
float PunchWave(float progress, int vibrato) {
  // At least one swing. With 10 swings the first peak is near progress 0.025, where the sine is 1
  // and the fade-out leaves 0.975 of the offset.
  const float swings = static_cast<float>(std::max(vibrato, 1));
  return std::sin(2.0f * std::numbers::pi_v<float> * swings * progress) * (1.0f - progress);
}

}  // namespace

Tween::Tween() = default;
Tween::~Tween() = default;

const ClassBindings* Tween::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("Tween")
          .Op("PlayAll", &Tween::PlayAll)
          .Op("RestartAll", &Tween::RestartAll)
          .Op("PauseAll", &Tween::PauseAll)
          .Op("StopAll", &Tween::StopAll)
          .FieldGetter("animations", [](Component& c) { return FieldValue(static_cast<Tween&>(c).AnimationCount()); });
  return &bindings;
}

Tween::Animation& Tween::Add(Animation animation) {
  // Each entry has its own heap block, so growing entries_ does not move it; the reference
  // returned here and the pointers Update collects rely on that.
  auto entry = std::make_unique<Entry>();
  entry->config = std::move(animation);
  entries_.push_back(std::move(entry));
  return entries_.back()->config;
}

Tween::Animation* Tween::Find(const std::string& id) {
  for (auto& entry : entries_) {
    if (entry->config.id == id) return &entry->config;
  }
  return nullptr;
}

void Tween::Start() {
  for (auto& entry : entries_) {
    if (entry->config.autoPlay) PlayEntry(*entry);
  }
}

void Tween::Update() {
  const Clock& clock = engine().clock();
  std::vector<Entry*> finished;
  for (auto& entry : entries_) {
    if (!entry->Moving() || entry->paused || entry->heldFrame == clock.FrameCount()) continue;
    const double step = entry->config.realTime ? clock.UnscaledDeltaTime() : clock.DeltaTime();
    if (Advance(*entry, step)) finished.push_back(entry.get());
  }
  // Listeners run after every animation has moved, so one that plays another
  // animation sees this frame's values.
  for (Entry* entry : finished) entry->config.onComplete.Invoke();
}

int Tween::Play(const std::string& id) { return ForId(id, &Tween::PlayEntry, "play"); }
int Tween::Restart(const std::string& id) { return ForId(id, &Tween::RestartEntry, "restart"); }
int Tween::Pause(const std::string& id) { return ForId(id, &Tween::PauseEntry, "pause"); }
int Tween::Stop(const std::string& id) { return ForId(id, &Tween::StopEntry, "stop"); }

void Tween::PlayAll() {
  for (auto& entry : entries_) PlayEntry(*entry);
}
void Tween::RestartAll() {
  for (auto& entry : entries_) RestartEntry(*entry);
}
void Tween::PauseAll() {
  for (auto& entry : entries_) PauseEntry(*entry);
}
void Tween::StopAll() {
  for (auto& entry : entries_) StopEntry(*entry);
}

bool Tween::IsPlaying(const std::string& id) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&id](const auto& entry) { return entry->config.id == id && entry->Moving() && !entry->paused; });
}

// All animations with the id must have completed, and an unknown id gives false: a "show" whose
// move is done but whose fade still runs is not complete.
bool Tween::IsComplete(const std::string& id) const {
  bool any = false;
  for (const auto& entry : entries_) {
    if (entry->config.id != id) continue;
    if (entry->phase != Entry::Phase::Complete) return false;
    any = true;
  }
  return any;
}

int Tween::RestartAllWithId(const std::string& id) {
  Engine* engine = Engine::Current();
  if (!engine) return 0;
  int count = 0;
  // Uses Apply, not ForId: an object without the id is normal here, so only a total of zero is
  // logged.
  for (Tween* tween : engine->FindComponents<Tween>()) count += tween->Apply(id, &Tween::RestartEntry);
  if (count == 0) Log::Warning("Tween: no active object has an animation '" + id + "' to restart");
  return count;
}

int Tween::PlayAllWithId(const std::string& id) {
  Engine* engine = Engine::Current();
  if (!engine) return 0;
  int count = 0;
  for (Tween* tween : engine->FindComponents<Tween>()) count += tween->Apply(id, &Tween::PlayEntry);
  if (count == 0) Log::Warning("Tween: no active object has an animation '" + id + "' to play");
  return count;
}

int Tween::Apply(const std::string& id, void (Tween::*action)(Entry&)) {
  int count = 0;
  for (auto& entry : entries_) {
    if (entry->config.id != id) continue;
    (this->*action)(*entry);
    // Counts matches, not effects: a completed entry that is asked to play counts too, though
    // PlayEntry leaves it alone.
    ++count;
  }
  return count;
}

int Tween::ForId(const std::string& id, void (Tween::*action)(Entry&), const char* verb) {
  const int count = Apply(id, action);
  if (count == 0) Log::Error(Describe() + ": no animation '" + id + "' to " + verb);
  return count;
}

void Tween::PlayEntry(Entry& entry) {
  if (entry.phase == Entry::Phase::Complete) return;
  entry.heldFrame = engine().clock().FrameCount();
  if (entry.Moving()) {
    entry.paused = false;
    return;
  }
  if (!CanAnimate(entry)) return;
  entry.paused = false;
  entry.loopsDone = 0;
  entry.elapsed = 0.0;
  entry.delayLeft = entry.config.delay;
  if (entry.delayLeft > 0.0) {
    entry.phase = Entry::Phase::Waiting;
    return;
  }
  BeginRun(entry);
}

void Tween::RestartEntry(Entry& entry) {
  // Without captured start values the entry is idle or still in its first delay. PlayEntry would
  // merely resume a waiting one, so stopping it first makes the delay start over.
  if (!entry.captured) {
    StopEntry(entry);
    PlayEntry(entry);
    return;
  }
  // Shows the start values at once, even when a delay follows. They stay captured, so a relative
  // move of 2 from 0 runs from 0 to 2 on each restart, not on to 4.
  ApplyAt(entry, 0.0f);
  entry.heldFrame = engine().clock().FrameCount();
  entry.paused = false;
  entry.loopsDone = 0;
  entry.elapsed = 0.0;
  entry.delayLeft = entry.config.delay;
  entry.phase = entry.delayLeft > 0.0 ? Entry::Phase::Waiting : Entry::Phase::Running;
}

void Tween::PauseEntry(Entry& entry) {
  if (entry.Moving()) entry.paused = true;
}

void Tween::StopEntry(Entry& entry) {
  entry.phase = Entry::Phase::Idle;
  entry.paused = false;
  entry.captured = false;
}

void Tween::BeginRun(Entry& entry) {
  // After a restart the start values are already held and must not be read again: other code may
  // have moved the object during the delay.
  if (!entry.captured) {
    entry.startVector = ReadVector(transform(), entry.config.kind);
    entry.startAlpha = ReadAlpha(*gameObject());
    entry.captured = true;
  }
  entry.phase = Entry::Phase::Running;
  entry.elapsed = 0.0;
  entry.loopsDone = 0;
}

bool Tween::Advance(Entry& entry, double step) {
  if (entry.phase == Entry::Phase::Waiting) {
    entry.delayLeft -= step;
    if (entry.delayLeft > 0.0) return false;
    // With 0.01 s of delay left and a step of 0.016 s, delayLeft becomes -0.006 and the run begins
    // 0.006 s in, so no time is lost between delay and run.
    step = -entry.delayLeft;  // what the frame held beyond the delay
    BeginRun(entry);
  }
  const double duration = entry.config.duration;
  // Must come before the loop below, which an endless animation with a duration of 0 would never
  // leave. The last loop decides the end: a yoyo of 2 loops lands on its start values.
  if (duration <= 0.0) {
    ApplyAt(entry, entry.Backwards(entry.Loops() - 1) ? 0.0f : 1.0f);
    entry.phase = Entry::Phase::Complete;
    return true;
  }
  entry.elapsed += step;
  // One long frame can finish several loops. With a duration of 0.5, 4 loops and 1.2 elapsed, two
  // loops are taken off, leaving 0.2, which is progress 0.4 in the third.
  while (entry.elapsed >= duration) {
    if (!entry.Endless() && entry.loopsDone + 1 >= entry.Loops()) {
      // A step rarely lands exactly on the end, so the final value is written outright and the
      // time beyond it is dropped.
      ApplyAt(entry, entry.Backwards(entry.loopsDone) ? 0.0f : 1.0f);
      entry.phase = Entry::Phase::Complete;
      return true;
    }
    entry.elapsed -= duration;
    ++entry.loopsDone;
  }
  const float progress = static_cast<float>(entry.elapsed / duration);
  ApplyAt(entry, entry.Backwards(entry.loopsDone) ? 1.0f - progress : progress);
  return false;
}

void Tween::ApplyAt(Entry& entry, float progress) {
  const Animation& config = entry.config;
  if (config.kind == Kind::Fade) {
    const float end = config.relative ? entry.startAlpha + config.toAlpha : config.toAlpha;
    const float eased = EaseProgress(config.ease, progress);
    WriteAlpha(*gameObject(), entry.startAlpha + (end - entry.startAlpha) * eased);
    return;
  }
  if (IsPunch(config.kind)) {
    // For a punch `to` is an offset whatever `relative` says, and the wave is zero at progress 1,
    // which puts the object back at its start.
    WriteVector(transform(), config.kind, entry.startVector + config.to * PunchWave(progress, config.vibrato));
    return;
  }
  const Vector3 end = config.relative ? entry.startVector + config.to : config.to;
  const float eased = EaseProgress(config.ease, progress);
  WriteVector(transform(), config.kind, Vector3::Lerp(entry.startVector, end, eased));
}

// Looks for the same two components as ReadAlpha and WriteAlpha; a new fade target has to be added
// to all three.
bool Tween::CanAnimate(const Entry& entry) const {
  if (entry.config.kind != Kind::Fade) return true;
  if (gameObject()->GetComponent<CanvasGroup>() || gameObject()->GetComponent<Image>()) return true;
  Log::Error(Describe() + ": fade '" + entry.config.id + "' needs a CanvasGroup or an Image on the object");
  return false;
}

std::string Tween::Describe() const { return "Tween on '" + gameObject()->name() + "'"; }

}  // namespace stunt
