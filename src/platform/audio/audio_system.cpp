#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/audio/video_player.h"

namespace stunt {
namespace {

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
  const Ref<T> ref(&item);
  if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}

}  // namespace

// Index loop over the count at entry: a listener may start another output,
// which then advances from the next frame on.
template <class T>
void AudioSystem::AdvanceAll(std::vector<Ref<T>>& list, double gameDt) {
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    if (T* item = list[i].Get()) item->Advance(gameDt);
  }
  std::erase_if(list, [](const Ref<T>& ref) {
    const T* item = ref.Get();
    return !item || !(item->isPlaying() || item->isPaused());
  });
}

void AudioSystem::Track(AudioSource& source) { AddOnce(sources_, source); }

void AudioSystem::Track(VideoPlayer& player) { AddOnce(players_, player); }

void AudioSystem::AdvanceMedia(double gameDt, double realDt) {
  (void)realDt;
  AdvanceAll(sources_, gameDt);
  AdvanceAll(players_, gameDt);
}

}  // namespace stunt
