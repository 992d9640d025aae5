#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/game_play_manager.h"
#include "game/track_plan.h"
#include "gameplay_rig.h"

namespace stunt {
namespace {

using testing::GameplayRig;
using testing::Shown;

// Where a car ends up once it has left the track: under the road, or beyond
// either end where no floor catches it.
enum class Drop { UnderTheRoad, BeforeTheStart, PastTheEnd };

struct DropCase {
  Drop drop;
  const char* where;
};

constexpr DropCase kDrops[] = {
    {Drop::UnderTheRoad, "under the road"},
    {Drop::BeforeTheStart, "before the start"},
    {Drop::PastTheEnd, "past the end"},
};

// The point, in the level's frame, a case drops the car at.
Vector2 DropPoint(const TrackPlan& plan, Drop drop) {
  float lowest = 0.0f, start = 0.0f, end = 0.0f;
  bool first = true;
  for (const auto& piece : plan.surfaces) {
    for (const Vector2& p : piece) {
      lowest = first ? p.y : std::min(lowest, p.y);
      start = first ? p.x : std::min(start, p.x);
      end = first ? p.x : std::max(end, p.x);
      first = false;
    }
  }
  switch (drop) {
    case Drop::UnderTheRoad:
      return {(start + end) * 0.5f, lowest - 4.0f};
    case Drop::BeforeTheStart:
      return {start - 40.0f, lowest + 5.0f};
    case Drop::PastTheEnd:
      return {end + 40.0f, lowest + 5.0f};
  }
  return {};
}

// Every level of both modes: a car dropped out of the track's playable space
// gets the revive offer (the crash reaction) rather than lying there for good.
TEST(OutOfTrackTest, ACarDroppedOutOfTheTrackGetsTheReviveOfferOnEveryLevel) {
  for (int mode = 0; mode <= 1; ++mode) {
    for (int level = 1; level <= 50; ++level) {
      for (const DropCase& c : kDrops) {
        SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level) + ", " + c.where);
        GameplayRig rig;
        GamePlayManager& m = rig.Ready(mode, level);
        rig.engine.RunFor(0.5);
        ASSERT_FALSE(Shown(m.revive_panel));
        const GameObject* track = m.CurrentLevelObject();
        ASSERT_NE(track, nullptr);
        const TrackPlan* plan = track->GetComponent<TrackPlan>();
        ASSERT_NE(plan, nullptr);
        const Vector2 at = DropPoint(*plan, c.drop);
        const Vector3 origin = track->transform().Position();
        rig.Body().SetPosition({origin.x + at.x, origin.y + at.y, 0.0f}, true);
        EXPECT_TRUE(rig.engine.RunUntil([&] { return Shown(m.revive_panel); }, 5.0));
      }
    }
  }
}

}  // namespace
}  // namespace stunt
