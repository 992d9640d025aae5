#pragma once

#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/ref.h"

namespace stunt {

class AudioSource;
class VideoPlayer;

// Advances audio and video playback at frame step 9 by the frame's game step.
// Only outputs that started playing are visited; an output that stopped or died
// leaves the list on the next advance.
class AudioSystem : public EngineSystem {
 public:
  void AdvanceMedia(double gameDt, double realDt) override;

  void Track(AudioSource& source);
  void Track(VideoPlayer& player);
  size_t TrackedCount() const { return sources_.size() + players_.size(); }
  // The outputs that started playing and have not left the list yet (one that
  // stopped this frame is still among them): what a speaker would play.
  template <class F>
  void ForEachSource(F&& visit) const {
    for (const Ref<AudioSource>& ref : sources_) {
      if (AudioSource* source = ref.Get()) visit(*source);
    }
  }

 private:
  template <class T>
  static void AdvanceAll(std::vector<Ref<T>>& list, double gameDt);

  std::vector<Ref<AudioSource>> sources_;
  std::vector<Ref<VideoPlayer>> players_;
};

}  // namespace stunt
