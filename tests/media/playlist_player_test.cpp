/*
 * Checks, with one template run for all four player classes, that transport operations and fields
 * can be reached by name and that bad values are refused. The template calls operations through
 * the bindings, reads the resulting flags and fields back, and then captures the log to check
 * warnings and errors. No frame is run, so what it reads is the direct effect of the calls and not
 * of playback.
 */
#include "media/playlist_player.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "media/audio_clip_player.h"
#include "media/audio_source_player.h"
#include "media/video_clip_player.h"
#include "media/video_source_player.h"
#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

// What every player offers by name to buttons, scripts and the transcript, and
// how it treats bad values and a fast backward request.
template <class Player>
void ExpectTheSharedSurface(const std::string& className, bool fastBackwardAvailable) {
  // The four instantiations share these lines, so the class name in the trace tells which one
  // failed.
  SCOPED_TRACE(className);
  Engine engine;
  auto* player = engine.CreateObject("deck")->AddComponent<Player>();
  EXPECT_EQ(player->TypeName(), className);

  std::string error;
  for (const char* operation : {"Play", "Pause", "SkipBackward", "SkipForward", "FastForward"}) {
    EXPECT_TRUE(CallOperation(*player, operation, std::nullopt, &error)) << error;
  }
  // The requests stay set side by side, even opposite skips, because no frame has run to use them
  // up.
  EXPECT_TRUE(player->skipBackward && player->skipForward && player->fastForward && player->pause);
  EXPECT_TRUE(CallOperation(*player, "SetIndex", 2, &error)) << error;
  EXPECT_TRUE(CallOperation(*player, "SetType", 1, &error)) << error;
  EXPECT_EQ(player->type, Player::Type::Random);
  EXPECT_EQ(ReadField(*player, "index"), std::optional<FieldValue>(2));
  EXPECT_EQ(ReadField(*player, "isPlaying"), std::optional<FieldValue>(false));
  EXPECT_EQ(ReadField(*player, "isFinished"), std::optional<FieldValue>(false));

  // The capture begins after the earlier calls, so the warning count below belongs to FastBackward
  // alone.
  LogCapture log;
  // The call by name succeeds even where fast backward is unavailable; the refusal shows in the
  // flag staying false and in one warning.
  EXPECT_TRUE(CallOperation(*player, "FastBackward", std::nullopt, &error)) << error;
  EXPECT_EQ(player->fastBackward, fastBackwardAvailable);
  EXPECT_EQ(log.Contains(className + " on 'deck': fast backward is not available on this version of the engine"),
            !fastBackwardAvailable);
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), fastBackwardAvailable ? 0 : 1);

  log.Clear();
  // Each refused value logs one error and leaves the old one in place: the order stays Random from
  // the call above and the volume stays 1.0.
  player->SetType(5);
  player->SetVolume(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(player->type, Player::Type::Random) << "an unknown order is refused";
  EXPECT_FLOAT_EQ(player->volume, 1.0f);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
  EXPECT_TRUE(log.ContainsSubstring("'deck'"));
}

TEST(PlaylistPlayer, EveryPlayerBindsItsTransportAndRefusesBadValues) {
  ExpectTheSharedSurface<AudioClipPlayer>("AudioClipPlayer", true);
  ExpectTheSharedSurface<AudioSourcePlayer>("AudioSourcePlayer", true);
  ExpectTheSharedSurface<VideoClipPlayer>("VideoClipPlayer", false);
  ExpectTheSharedSurface<VideoSourcePlayer>("VideoSourcePlayer", false);
}

}  // namespace
}  // namespace stunt
