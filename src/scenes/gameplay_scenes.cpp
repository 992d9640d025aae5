#include "scenes/gameplay_scenes.h"

#include <string>

#include "game/complete_fail.h"
#include "game/game_play_manager.h"
#include "game/nos_holder.h"
#include "game/scene_names.h"
#include "media/audio_clip_player.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_catalog.h"
#include "platform/packages/follow_camera.h"
#include "platform/packages/motion_blur.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/camera.h"
#include "platform/ui/particle_effect.h"
#include "rewards/grantreward.h"
#include "scenes/ad_placement_builder.h"
#include "scenes/game_config.h"
#include "scenes/gameplay_hud_builder.h"
#include "scenes/track_builder.h"
#include "scenes/vehicle_builder.h"

namespace stunt {
namespace {

constexpr int kLevels = GamePlayManager::kLastLevel;
constexpr int kRespawns = 3;
constexpr float kMinFov = 60.0f;
constexpr float kMaxFov = 75.0f;
// The driving camera looks at the vehicle from the side, a little ahead and above it.
const Vector3 kRigOffset{6.0f, 1.5f, 0.0f};
const Vector3 kCameraInRig{0.0f, 2.0f, -18.0f};

void StartMarks(Engine& engine, GamePlayManager& manager) {
  GameObject* marks = engine.CreateObject("StartMarks");
  GameObject* start = engine.CreateObject("StartPosition", marks);
  start->transform().SetPosition({0.0f, VehicleBuilder::kRideHeight + 0.05f, 0.0f});
  manager._positionInEachLevel = {start};
  GameObject* camera = engine.CreateObject("CameraStart", marks);
  camera->transform().SetPosition(start->transform().Position() + kRigOffset);
  manager._cameraPosition = {camera};
}

void CameraRig(Engine& engine, GamePlayManager& manager) {
  GameObject* rig = engine.CreateObject("CameraRig");
  auto* follow = rig->AddComponent<FollowCamera>();
  follow->offset = kRigOffset;
  auto* rigBody = rig->AddComponent<Rigidbody>();
  rigBody->SetKinematic(true);
  // The mode-0 win lets go of the rig's body; it drifts, it does not fall.
  rigBody->SetGravityScale(0.0f);
  GameObject* pivot = engine.CreateObject("Pivot", rig);
  engine.CreateObject("Listener", pivot)->AddComponent<AudioListener>();
  GameObject* view = engine.CreateObject("MainCamera", pivot);
  view->SetTag(Camera::kMainCameraTag);
  view->transform().SetLocalPosition(kCameraInRig);
  view->AddComponent<Camera>()->fieldOfView = kMinFov;
  view->AddComponent<MotionBlur>()->SetEnabled(false);
  GameObject* nitro = engine.CreateObject("NosParticle", view);
  nitro->AddComponent<ParticleEffect>()->loop = true;
  nitro->SetActive(false);
  manager.nosParticle = nitro;
  rig->SetActive(false);
  manager._camera = rig;
}

// What the track triggers and the win sequences show: the mode-1 win shot and
// the checkpoint sound.
struct WinPieces {
  Ref<GameObject> winCamera;
  Ref<AudioSource> checkpointSound;
};

WinPieces BuildWinPieces(Engine& engine, const GamePlayManager& manager) {
  WinPieces pieces;
  // On the rig, so the shot finds the vehicle wherever the finish is.
  GameObject* winCamera = engine.CreateObject("WinCamera", manager._camera.Get());
  winCamera->transform().SetLocalPosition({-4.0f, 5.0f, -14.0f});
  winCamera->AddComponent<Camera>();
  winCamera->SetActive(false);
  pieces.winCamera = winCamera;
  auto* checkpointSound = engine.CreateObject("CheckpointSound")->AddComponent<AudioSource>();
  checkpointSound->SetClip(AudioClip::Make("checkpoint", 1.0));
  checkpointSound->playOnAwake = false;
  pieces.checkpointSound = checkpointSound;
  return pieces;
}

// The track-trigger reactions of a vehicle, with the glide marks the builder put on it.
void TrackReactions(GameObject& vehicle, GamePlayManager& manager, const WinPieces& pieces) {
  auto* reactions = vehicle.AddComponent<CompleteFail>();
  reactions->career = &manager;
  Transform* glideFrom = vehicle.transform().Find(VehicleBuilder::kCameraMark1);
  Transform* glideTo = vehicle.transform().Find(VehicleBuilder::kCameraMark2);
  reactions->campos1 = glideFrom ? glideFrom->gameObject() : nullptr;
  reactions->campos2 = glideTo ? glideTo->gameObject() : nullptr;
  reactions->win_cam = pieces.winCamera.Get();
  reactions->camFlashEffectf = pieces.checkpointSound.Get();
  reactions->DoTweenIDs = VehicleBuilder::JumpAnimationIds();
}

// Every vehicle object is in place from the start, inactive and empty; a
// vehicle's body, wheels and parts are built the first time it is put on the
// road, so a scene pays for the one vehicle driven rather than for all of them.
void Vehicles(Engine& engine, GamePlayManager& manager, const WinPieces& pieces) {
  const nlohmann::json& list = GameConfig::Node("/vehicles");
  if (!list.is_array() || list.empty()) Log::Error("Gameplay scene: no \"vehicles\" in the configuration");
  GameObject* vehicles = engine.CreateObject("Vehicles");
  GameObject* models = engine.CreateObject("CutSceneCars");
  const int count = list.is_array() ? static_cast<int>(list.size()) : 0;
  for (int i = 0; i < count; ++i) {
    const auto ratings = VehicleBuilder::Ratings::FromConfig(list[static_cast<size_t>(i)], i);
    GameObject* vehicle = engine.CreateObject("Vehicle" + std::to_string(i), vehicles);
    vehicle->SetActive(false);
    vehicle->SetContentBuild([ratings, pieces, owner = Ref<GamePlayManager>(&manager)](GameObject& self) {
      VehicleBuilder(self.engine()).Fill(self, ratings);
      auto* nos = self.GetComponent<NosHolder>();
      nos->minFOV = kMinFov;
      nos->MaxFOV = kMaxFov;
      if (GamePlayManager* m = owner.Get()) TrackReactions(self, *m, pieces);
    });
    manager._cars.emplace_back(vehicle);
    GameObject* model = engine.CreateObject("CutSceneCar" + std::to_string(i), models);
    model->SetActive(false);
    manager._cut_scenes_cars.emplace_back(model);
  }
}

// Every level root is in place from the start, inactive and empty; a level's
// track is built the first time it is shown, from its profile in the
// configuration, so a scene pays for the one level played rather than for all
// of them (nor copies their profiles).
void Levels(Engine& engine, GamePlayManager& manager, int mode) {
  GameObject* levels = engine.CreateObject("Levels");
  manager._levels.reserve(kLevels);
  manager.activeTheFinishObjectCode.assign(kLevels, Ref<GameObject>());
  for (int level = 1; level <= kLevels; ++level) {
    GameObject* root = engine.CreateObject("Level" + std::to_string(level), levels);
    root->SetActive(false);
    root->SetContentBuild([mode, level, owner = Ref<GamePlayManager>(&manager)](GameObject& self) {
      const nlohmann::json& tracks = GameConfig::Node("/tracks/mode" + std::to_string(mode));
      const size_t index = static_cast<size_t>(level - 1);
      static const nlohmann::json kNoProfile;
      const nlohmann::json& profile = tracks.is_array() && index < tracks.size() ? tracks[index] : kNoProfile;
      TrackBuilder(self.engine(), mode).Fill(self, level, profile);
      GamePlayManager* m = owner.Get();
      if (!m || static_cast<size_t>(level) > m->activeTheFinishObjectCode.size()) return;
      Transform* finish = self.transform().Find("FinishCutScene");
      m->activeTheFinishObjectCode[static_cast<size_t>(level - 1)] = finish ? finish->gameObject() : nullptr;
    });
    manager._levels.emplace_back(root);
  }
}

void StartLine(Engine& engine, GamePlayManager& manager) {
  GameObject* crowd = engine.CreateObject("StartCharacters");
  for (int i = 0; i < 4; ++i) {
    engine.CreateObject("Character" + std::to_string(i), crowd)
        ->transform()
        .SetPosition({-4.0f + 3.0f * static_cast<float>(i), 0.0f, 3.0f});
  }
  manager.allcharsStart = crowd;
  GameObject* particles = engine.CreateObject("StartParticles");
  particles->transform().SetPosition({0.0f, 0.2f, 0.0f});
  particles->AddComponent<ParticleEffect>()->loop = true;
  manager.particlestartcarpos = particles;
  // Four shots of the car on the line, one per countdown number.
  const Vector3 shots[] = {{-8.0f, 2.0f, -8.0f}, {8.0f, 1.5f, -6.0f}, {0.0f, 6.0f, -12.0f}, {-3.0f, 1.0f, -5.0f}};
  for (int i = 0; i < 4; ++i) {
    GameObject* shot = engine.CreateObject("CountdownShot" + std::to_string(i));
    shot->transform().SetPosition(shots[i]);
    shot->AddComponent<Camera>()->fieldOfView = 50.0f;
    shot->SetActive(false);
    manager.camerasCount.emplace_back(shot);
  }
}

void Music(Engine& engine, GamePlayManager& manager) {
  GameObject* musicSource = engine.CreateObject("LevelMusic");
  auto* source = musicSource->AddComponent<AudioSource>();
  source->playOnAwake = false;
  manager.audioGPf = musicSource;
  GameObject* playerObject = engine.CreateObject("MediaPlayer");
  playerObject->SetTag("media");
  auto* player = playerObject->AddComponent<AudioClipPlayer>();
  player->SetSource(source);
  player->SetAudioClips(AudioClipPlayer::ClipList{AudioClip::Make("gameplay_theme_1", 142.0),
                                                  AudioClip::Make("gameplay_theme_2", 128.0),
                                                  AudioClip::Make("gameplay_theme_3", 155.0)});
  player->repeat = true;
  // Silent through the countdown: the music switch starts it when the level starts.
  player->Pause();
  manager.mediaPlayer = playerObject;
}

}  // namespace

void BuildGameplayScene(Engine& engine, int mode) {
  AddAdPlacement(engine, {.timerOnStart = true});
  auto* manager = engine.CreateObject("GamePlayManager")->AddComponent<GamePlayManager>();
  manager->respawn_counter = kRespawns;
  StartMarks(engine, *manager);
  CameraRig(engine, *manager);
  const WinPieces pieces = BuildWinPieces(engine, *manager);
  Vehicles(engine, *manager, pieces);
  Levels(engine, *manager, mode);
  StartLine(engine, *manager);
  Music(engine, *manager);
  GameplayHudBuilder(engine, *manager).Build();
  // A revive puts the vehicle back on its last checkpoint.
  manager->CarSpawn_Event.AddListener(BoundCall(Ref<Component>(manager), "respawnCar"));
  // So does the HUD's respawn button.
  manager->GamePlayButton_SpawnEvent.AddListener(BoundCall(Ref<Component>(manager), "respawnCar"));
  // Woken after the controller, so an owed reward is paid into a started level.
  engine.CreateObject("GrantReward")->AddComponent<grantreward>();
}

void RegisterGameplayScenes(SceneCatalog& catalog) {
  catalog.Add(SceneNames::MegaRamp, [](Engine& engine) { BuildGameplayScene(engine, 0); });
  catalog.Add(SceneNames::ImpossibleTracks, [](Engine& engine) { BuildGameplayScene(engine, 1); });
}

}  // namespace stunt
