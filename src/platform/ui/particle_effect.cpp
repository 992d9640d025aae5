/*
 * Runs an effect's playing flag and clock, tied to the component's enabling and disabling.
 * Update() adds game time while it plays and ends a timed effect that does not loop.
 */
#include "platform/ui/particle_effect.h"

#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"

namespace stunt {

const ClassBindings* ParticleEffect::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("ParticleEffect")
                                            .Op("Play", &ParticleEffect::Play)
                                            .Op("Stop", &ParticleEffect::Stop)
                                            .FieldGetter("isPlaying", [](Component& c) {
                                              return FieldValue(static_cast<ParticleEffect&>(c).IsPlaying());
                                            });
  return &bindings;
}

void ParticleEffect::Play() {
  if (!enabled() || !gameObject()->activeInHierarchy()) return;
  playing_ = true;
  elapsed_ = 0.0;
}

void ParticleEffect::Stop() {
  playing_ = false;
  elapsed_ = 0.0;
}

void ParticleEffect::OnEnable() {
  // Play() refuses while the component is disabled or its object inactive, so both must already
  // hold when this hook runs.
  if (playOnAwake) Play();
}

void ParticleEffect::OnDisable() { Stop(); }

void ParticleEffect::Update() {
  if (!playing_) return;
  elapsed_ += engine().clock().DeltaTime();
  // A looping effect's elapsed time is not wrapped and keeps growing past the duration.
  if (loop || duration <= 0.0 || elapsed_ < duration) return;
  Stop();
}

}  // namespace stunt
