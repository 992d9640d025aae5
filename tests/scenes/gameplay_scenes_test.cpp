/*
 * Builds both gameplay scenes on an engine and checks them as they stand after construction,
 * before a scene has run a frame. The scene tests go through the fixture, which clears the last
 * scene, builds the asked mode and hands back its manager, from which levels and vehicles are
 * reached. Track checks compare the tagged trigger volumes under a level with the TrackPlan on the
 * same level object. The last tests call TrackBuilder and VehicleBuilder directly, feeding them
 * odd input or letting two vehicles drive on a flat road.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/autopilot.h"
#include "game/game_play_manager.h"
#include "game/nos_holder.h"
#include "game/track_plan.h"
#include "media/audio_clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/chain_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scenes/game_config.h"
#include "scenes/gameplay_scenes.h"
#include "scenes/track_builder.h"
#include "scenes/vehicle_builder.h"

namespace stunt {
namespace {

// A box trigger's extent in the level's frame.
struct Extent {
  float left, right, bottom, top;
};

// Needs a BoxCollider on the volume. The result is in the level's frame as long as the volume
// hangs directly under the level, since just its own local position is added; rotation and scale
// play no part. A volume at x 100 with offset 2 and width 10 gives left 97 and right 107.
Extent ExtentOf(const GameObject& volume) {
  const BoxCollider* box = volume.GetComponent<BoxCollider>();
  const Vector3 at = volume.transform().LocalPosition();
  const float cx = at.x + box->Offset().x;
  const float cy = at.y + box->Offset().y;
  return {cx - box->Size().x / 2, cx + box->Size().x / 2, cy - box->Size().y / 2, cy + box->Size().y / 2};
}

// Walks the tree below root with an explicit stack, whatever the active state of the objects,
// which matters because levels are built inactive. The root itself is not compared. The last child
// pushed is explored first, so the order of the result is not the order of the hierarchy; callers
// should rely on counts or search it.
std::vector<GameObject*> Tagged(const GameObject& root, const std::string& tag) {
  std::vector<GameObject*> found;
  std::vector<const GameObject*> open{&root};
  while (!open.empty()) {
    const GameObject* o = open.back();
    open.pop_back();
    for (int i = 0; i < o->ChildCount(); ++i) {
      GameObject* child = o->Child(i);
      if (child->CompareTag(tag)) found.push_back(child);
      open.push_back(child);
    }
  }
  return found;
}

// Builds a scene as the catalog would, without running a frame: everything as built.
class GameplaySceneTest : public ::testing::Test {
 protected:
  // A test may call this several times on one engine. Each call removes the previous scene, so a
  // manager reference from an earlier call must not be used afterwards.
  GamePlayManager& Build(int mode) {
    for (const auto& o : engine.Objects()) {
      // Roots alone are named here; children are left to go with their parent.
      if (!o->Parent()) engine.Destroy(o.get());
    }
    // This frame comes before the build, so that the old scene is cleared out and the lookup below
    // can't find the previous manager. The new scene gets no frame at all.
    engine.Frame();
    {
      // The braces end the build scope before the manager is looked up and handed to the test.
      Engine::BuildScope build(engine);
      BuildGameplayScene(engine, mode);
    }
    return *engine.FindComponent<GamePlayManager>();
  }
  // The scene with every level's track and every vehicle built, as each is
  // the first time it is played or driven.
  GamePlayManager& BuildWithTracks(int mode) {
    GamePlayManager& m = Build(mode);
    // Levels and vehicles hold back their content until asked, so tests that look at tracks,
    // volumes or vehicle components have to force it here.
    for (const Ref<GameObject>& level : m._levels) level->BuildContent();
    for (const Ref<GameObject>& car : m._cars) car->BuildContent();
    return m;
  }

  Engine engine;
};

TEST_F(GameplaySceneTest, BothScenesHoldEveryLevelAndEveryVehicleInactiveUnderTheirNames) {
  RegisterGameplayScenes(engine.catalog());
  EXPECT_TRUE(engine.catalog().Has("FinalScene"));
  EXPECT_TRUE(engine.catalog().Has("ImpossibleTracks"));
  const nlohmann::json& vehicles = GameConfig::Node("/vehicles");
  // The size is asserted because the vehicle lists below are measured against this node, and an
  // empty one would let the vehicle loop pass without checking anything.
  ASSERT_GE(vehicles.size(), 10u);

  for (const int mode : {0, 1}) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    GamePlayManager& m = BuildWithTracks(mode);
    ASSERT_EQ(m._levels.size(), 50u);
    // This list runs parallel to _levels: entry i must belong to level i. Both sizes are asserted
    // since the loop indexes one by the other.
    ASSERT_EQ(m.activeTheFinishObjectCode.size(), 50u);
    for (size_t i = 0; i < m._levels.size(); ++i) {
      // Names count from 1 and indices from 0, so index 0 is Level1 and index 49 is Level50.
      EXPECT_EQ(m._levels[i]->name(), "Level" + std::to_string(i + 1));
      EXPECT_FALSE(m._levels[i]->activeSelf());
      EXPECT_EQ(m._levels[i]->Child(0)->name(), "Actors");
      EXPECT_FALSE(m._levels[i]->Child(0)->activeSelf());
      ASSERT_TRUE(m.activeTheFinishObjectCode[i]);
      // Being a descendant of the same level catches a list that is complete but shifted by one.
      EXPECT_TRUE(m.activeTheFinishObjectCode[i]->transform().IsChildOf(&m._levels[i]->transform()));
    }
    ASSERT_EQ(m._cars.size(), vehicles.size());
    ASSERT_EQ(m._cut_scenes_cars.size(), vehicles.size());
    for (size_t i = 0; i < m._cars.size(); ++i) {
      const GameObject& car = *m._cars[i];
      EXPECT_FALSE(car.activeSelf());
      EXPECT_FALSE(m._cut_scenes_cars[i]->activeSelf());
      const auto* controller = car.GetComponent<VehicleController>();
      ASSERT_NE(controller, nullptr);
      EXPECT_TRUE(controller->frontWheel && controller->rearWheel);
      EXPECT_NE(car.GetComponent<NosHolder>(), nullptr);
      ASSERT_NE(car.GetComponent<Autopilot>(), nullptr);
      // The autopilot is on every vehicle but must start disabled, or it could compete with the
      // player's input.
      EXPECT_FALSE(car.GetComponent<Autopilot>()->enabled());
      ASSERT_NE(car.GetComponent<AudioSource>(), nullptr);
      EXPECT_FALSE(car.GetComponent<AudioSource>()->playOnAwake);
    }
    EXPECT_EQ(m._positionInEachLevel.size(), 1u);
    EXPECT_EQ(m._cameraPosition.size(), 1u);
    EXPECT_EQ(m.allTimerCount.size(), 4u);
    EXPECT_EQ(m.camerasCount.size(), 4u);
    EXPECT_EQ(m.volumeGlow.size(), 2u);
    EXPECT_EQ(m.musicglow.size(), 2u);
    EXPECT_EQ(m.controls.size(), 3u);
    EXPECT_GE(m.offers_cars.size(), 10u);
    EXPECT_GE(m.offers_cars1.size(), 10u);
    for (const Ref<GameObject>& field :
         {m._camera,          m.counterPanelStart, m.allcharsStart, m.particlestartcarpos,
          m.blank_screen,     m.skipbuttonf,       m.gameplay,      m.rightbuttoncontrol,
          m.levelNum,         m.levelPausePanel,   m.setting_panel, m.loadingPanel,
          m.LoadingPanel_ADs, m.audioGPf,          m.mediaPlayer,   m.nosParticle,
          m.cameraFlash,      m.respawn_text,      m.respawn_ad,    m.skip_level_button}) {
      EXPECT_TRUE(field);
    }
    EXPECT_TRUE(m.master_volume && m.music_volume && m.respawnButton && m.respawn_count && m.Gift_box);
    EXPECT_EQ(m.mediaPlayer->tag(), "media");
    EXPECT_NE(m.mediaPlayer->GetComponent<AudioClipPlayer>(), nullptr);
    // The path is by position: the tagged camera must be the second child of the first child of
    // _camera, so inserting a sibling before it breaks this.
    EXPECT_EQ(m._camera->Child(0)->Child(1)->tag(), "MainCamera");
    // The result panels the level outcome works with are in place.
    for (const char* panel :
         {"ads_panel", "xmulty_popup", "popup_car_offers", "LevelCompletePanel", "levelFailPanel", "revive_panel"}) {
      EXPECT_NE(engine.FindByName("Canvas")->transform().Find(panel), nullptr) << panel;
    }
  }
}

// Checks each track against its own plan, for all levels of both modes, so a change in the builder
// that moves the road but not its volumes shows up here.
TEST_F(GameplaySceneTest, EveryLevelCarriesTheVolumesTheTrackTalksThrough) {
  for (const int mode : {0, 1}) {
    GamePlayManager& m = BuildWithTracks(mode);
    for (size_t l = 0; l < m._levels.size(); ++l) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " level " << l + 1);
      const GameObject& level = *m._levels[l];
      const TrackPlan& plan = *level.GetComponent<TrackPlan>();
      ASSERT_GE(plan.surfaces.size(), 1u);

      // The plan covers the way to the line without holes.
      ASSERT_FALSE(plan.sections.empty());
      EXPECT_EQ(plan.sections.front().startX, 0.0f);
      for (size_t i = 1; i < plan.sections.size(); ++i) {
        // Exact float equality is intended: a section must start at the very value its predecessor
        // ended on, not at one computed separately.
        EXPECT_EQ(plan.sections[i].startX, plan.sections[i - 1].endX);
      }
      // The road has to run on past the line, so a vehicle that crosses it still has track beneath
      // it.
      EXPECT_GT(plan.sections.back().endX, plan.finishX);

      const auto finishes = Tagged(level, "Finish");
      ASSERT_EQ(finishes.size(), 1u);
      EXPECT_NEAR(finishes[0]->transform().LocalPosition().x, plan.finishX, 0.01f);
      EXPECT_GE(finishes[0]->ChildCount(), 1);  // the fireworks

      // Below every gap between two pieces of road, a crash zone clear of both edges.
      const auto crashes = Tagged(level, "Crash");
      // With 3 jumps there are 4 crash zones, one per gap and one under the whole track, and
      // likewise 4 pieces of road.
      EXPECT_EQ(static_cast<int>(crashes.size()), plan.jumps + 1);  // and one beneath everything
      EXPECT_EQ(static_cast<int>(plan.surfaces.size()), plan.jumps + 1);
      // Gap p lies between piece p - 1 and piece p, hence the start at 1.
      for (size_t p = 1; p < plan.surfaces.size(); ++p) {
        const Vector2 lip = plan.surfaces[p - 1].back();
        // The landing edge is the second point of a piece whose last x is above zero, and the
        // first point otherwise.
        const Vector2 edge = plan.surfaces[p].back().x > 0 ? plan.surfaces[p][1] : plan.surfaces[p][0];
        const float middle = (lip.x + edge.x) / 2;
        const bool covered = std::any_of(crashes.begin(), crashes.end(), [&](const GameObject* c) {
          const Extent e = ExtentOf(*c);
          // For a lip at (100, 10) and an edge at (130, 6) the middle is 115; the zone must span
          // it, have its top below 4 and be narrower than 30. The width test also keeps the zone
          // beneath the whole track from counting as cover for a gap.
          return e.left <= middle && middle <= e.right && e.top < std::min(lip.y, edge.y) - 2.0f &&
                 e.right - e.left < edge.x - lip.x;
        });
        EXPECT_TRUE(covered) << "gap " << p << " at x " << middle;
      }
      // Starting from zero means a track that stays above zero is still measured against height 0.
      float lowestRoad = 0.0f;
      for (const auto& piece : plan.surfaces) {
        for (const Vector2& point : piece) lowestRoad = std::min(lowestRoad, point.y);
      }
      const bool beneath = std::any_of(crashes.begin(), crashes.end(), [&](const GameObject* c) {
        const Extent e = ExtentOf(*c);
        // The margin of 10 before the start and the reach past the plan's length catch vehicles
        // that roll backwards or overshoot the end.
        return e.left < -10.0f && e.right > plan.length && e.top < lowestRoad;
      });
      EXPECT_TRUE(beneath);

      for (const GameObject* savepoint : Tagged(level, "Savepoint")) {
        ASSERT_GE(savepoint->ChildCount(), 1);
        const Vector3 mark = savepoint->Child(0)->transform().Position();
        float road = 0.0f;
        // The mark's world x is looked up in the plan's own coordinates, which works while the
        // level stands at the origin. The assertion guards the height used next, which is only
        // meaningful when there is road at that x.
        ASSERT_TRUE(plan.SurfaceAt(mark.x, &road, nullptr)) << savepoint->name();
        // The mark floats above the road by the ride height plus 0.1 to 0.5, so a vehicle put
        // there starts just clear of the surface.
        EXPECT_NEAR(mark.y - road, VehicleBuilder::kRideHeight + 0.3f, 0.2f) << savepoint->name();
      }
      // A track with jumps needs at least one savepoint; one without jumps may have none.
      EXPECT_GE(Tagged(level, "Savepoint").size(), static_cast<size_t>(plan.jumps > 0 ? 1 : 0));

      // Ramp ends sit at the lips.
      for (const GameObject* ramp : Tagged(level, "Rampend")) {
        // The right edge of the trigger is what has to meet the lip, within 2 units, not its
        // centre.
        const float x = ExtentOf(*ramp).right;
        const bool atLip = std::any_of(plan.surfaces.begin(), plan.surfaces.end(),
                                       [&](const auto& piece) { return std::abs(piece.back().x - x) < 2.0f; });
        EXPECT_TRUE(atLip) << ramp->name();
      }
      const auto walkers = Tagged(level, "civil");
      // Equal counts prove that no walker stands outside the level's first child, because the
      // second search covers a part of the first.
      EXPECT_EQ(walkers.size(), Tagged(*level.Child(0), "civil").size());
      for (const GameObject* walker : walkers) {
        EXPECT_TRUE(plan.SurfaceAt(walker->transform().Position().x, nullptr, nullptr));
      }
      for (const char* tag : {"Finish", "Crash", "Savepoint", "Rampend", "civil"}) {
        // A solid collider here would stop the vehicle instead of reporting the contact.
        for (const GameObject* volume : Tagged(level, tag)) EXPECT_TRUE(volume->GetComponent<Collider>()->IsTrigger());
      }
    }
  }
}

TEST_F(GameplaySceneTest, LevelsGetHarderAndTheModesDiffer) {
  struct Stats {
    float gaps = 0;
    int jumps = 0;
  };
  // Adds up rather than divides. The comparisons hold because both ranges span ten levels. Levels
  // are numbered from 1, so level 41 is read at index 40.
  auto average = [](const GamePlayManager& m, int from, int to) {
    Stats s;
    for (int l = from; l <= to; ++l) {
      const TrackPlan& plan = *m._levels[static_cast<size_t>(l - 1)]->GetComponent<TrackPlan>();
      s.gaps += plan.longestGap;
      s.jumps += plan.jumps;
    }
    return s;
  };
  GamePlayManager& megaRamp = BuildWithTracks(0);
  const Stats easy0 = average(megaRamp, 1, 10);
  const Stats hard0 = average(megaRamp, 41, 50);
  // Copied out now, because building the other mode destroys this scene and leaves megaRamp
  // unusable.
  const float longestMegaRampGap = megaRamp._levels[49]->GetComponent<TrackPlan>()->longestGap;
  EXPECT_NE(megaRamp._levels[0]->transform().Find("Ground"), nullptr);
  GamePlayManager& impossible = BuildWithTracks(1);
  const Stats easy1 = average(impossible, 1, 10);
  const Stats hard1 = average(impossible, 41, 50);
  EXPECT_NE(impossible._levels[0]->transform().Find("CatchFloor"), nullptr);

  // The last ten levels must total more than one and a half times the gap length of the first ten:
  // a sum of 100 early asks for more than 150 late.
  EXPECT_GT(hard0.gaps, easy0.gaps * 1.5f);
  EXPECT_GT(hard0.jumps, easy0.jumps);
  EXPECT_GT(hard1.gaps, easy1.gaps * 1.5f);
  EXPECT_GT(hard1.jumps, easy1.jumps);
  // Big jumps on the mega ramps, many short ones between narrow decks on the impossible tracks.
  EXPECT_GT(longestMegaRampGap, 2.0f * impossible._levels[49]->GetComponent<TrackPlan>()->longestGap);
  EXPECT_GT(hard1.jumps, hard0.jumps);
}

TEST_F(GameplaySceneTest, AnUnusableProfileStillGivesADrivableLevelAndSaysWhy) {
  LogCapture log;
  TrackBuilder builder(engine, 0);
  // A null profile must still produce a finish and cost exactly one error line.
  GameObject* missing = builder.Build(3, nlohmann::json(), nullptr);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
  EXPECT_GT(missing->GetComponent<TrackPlan>()->finishX, 0.0f);
  EXPECT_EQ(Tagged(*missing, "Finish").size(), 1u);

  // Clearing starts the count afresh, so the expected number belongs to the next build alone.
  log.Clear();
  GameObject* odd = builder.Build(4, "road 50; loop 20 3; kicker 20; gap 30 2; landing 40 6", nullptr);
  // The unknown section is skipped and the missing finish added, each with a line.
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
  const TrackPlan& plan = *odd->GetComponent<TrackPlan>();
  // The one gap section survives its skipped neighbour and is the single jump.
  EXPECT_EQ(plan.jumps, 1);
  EXPECT_EQ(Tagged(*odd, "Finish").size(), 1u);

  // A section too long to sample into points is skipped the same way.
  log.Clear();
  GameObject* huge = builder.Build(5, "road 4294967296 10; road 30; kicker 20 1e9; finish 200", nullptr);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
  // The oversized road and the kicker with the huge height are dropped with one line each, leaving
  // road 30 and finish 200, which add up to 230.
  EXPECT_FLOAT_EQ(huge->GetComponent<TrackPlan>()->length, 230.0f);
}

TEST(VehicleRatingsTest, AnEntryOfTheWrongShapeFallsBackWithALinePerFault) {
  LogCapture log;
  // Index 2 supplies the replacement name. Three fields are at fault: the name is a number, speed
  // 3 comes out as 1, and the text for handling comes out as 0.5. Acceleration and grip are usable
  // and pass through unchanged.
  const auto ratings = VehicleBuilder::Ratings::FromConfig(
      nlohmann::json::parse(R"({"name": 6, "speed": 3, "handling": "fast", "acceleration": 0.25, "grip": 0.5})"), 2);
  EXPECT_EQ(ratings.name, "Vehicle 2");
  EXPECT_FLOAT_EQ(ratings.speed, 1.0f);
  EXPECT_FLOAT_EQ(ratings.handling, 0.5f);
  EXPECT_FLOAT_EQ(ratings.acceleration, 0.25f);
  EXPECT_FLOAT_EQ(ratings.grip, 0.5f);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 3) << ::testing::PrintToString(log.Texts());
}

TEST_F(GameplaySceneTest, VehicleHandlingFollowsTheRatingsOfTheVehicleScreen) {
  const nlohmann::json& list = GameConfig::Node("/vehicles");
  std::vector<VehicleBuilder::Ratings> ratings;
  for (size_t i = 0; i < list.size(); ++i) {
    ratings.push_back(VehicleBuilder::Ratings::FromConfig(list[i], static_cast<int>(i)));
  }
  ASSERT_GE(ratings.size(), 10u);
  EXPECT_EQ(ratings[0].name, list[0]["name"].get<std::string>());
  // Every ordered pair is compared, both ways round. For two equal ratings neither side is less
  // than the other, so their handling values must be equal too; the mapping has to keep order
  // without flattening distinct ratings together.
  for (const auto& a : ratings) {
    for (const auto& b : ratings) {
      const auto ha = VehicleBuilder::Handling::FromRatings(a);
      const auto hb = VehicleBuilder::Handling::FromRatings(b);
      EXPECT_EQ(a.speed < b.speed, ha.maxSpeed < hb.maxSpeed);
      EXPECT_EQ(a.acceleration < b.acceleration, ha.acceleration < hb.acceleration);
      EXPECT_EQ(a.grip < b.grip, ha.wheelFriction < hb.wheelFriction);
      EXPECT_EQ(a.handling < b.handling, ha.airControl < hb.airControl);
    }
  }

  // On the road: the best-rated vehicle pulls away from the first one and runs faster.
  GameObject* road = engine.CreateObject("Road");
  // A flat road starting behind the vehicles and 3000 units long ahead leaves room to reach top
  // speed without slopes affecting the result.
  road->AddComponent<ChainCollider>(std::vector<Vector2>{{-20.0f, 0.0f}, {3000.0f, 0.0f}})->SetFriction(1.0f);
  VehicleBuilder builder(engine);
  std::vector<VehicleController*> cars;
  // Takes the first and the last entry of the list, so cars[1] is the last vehicle however many
  // the configuration holds.
  for (const size_t i : {size_t{0}, ratings.size() - 1}) {
    GameObject* car = builder.Build(ratings[i], static_cast<int>(i));
    car->transform().SetPosition({0.0f, VehicleBuilder::kRideHeight, 0.0f});
    car->SetActive(true);
    auto* controller = car->GetComponent<VehicleController>();
    // Hands the controls to the test, so the throttle set next is what drives the vehicle.
    controller->externalInput = true;
    controller->throttleInput = 1.0f;
    cars.push_back(controller);
  }
  // Speeds are sampled at 2 seconds, while both still accelerate, and again at 16 seconds, when
  // each should be within a tenth of its own top speed.
  engine.RunFor(2.0, Clock::kFixedStep);
  const float early0 = cars[0]->Speed();
  const float early9 = cars[1]->Speed();
  engine.RunFor(14.0, Clock::kFixedStep);
  EXPECT_GT(early9, early0 * 1.2f);
  EXPECT_NEAR(cars[0]->Speed(), cars[0]->maxSpeed, 0.1f * cars[0]->maxSpeed);
  EXPECT_NEAR(cars[1]->Speed(), cars[1]->maxSpeed, 0.1f * cars[1]->maxSpeed);
  EXPECT_GT(cars[1]->gameObject()->transform().Position().x, cars[0]->gameObject()->transform().Position().x + 50.0f);
}

}  // namespace
}  // namespace stunt
