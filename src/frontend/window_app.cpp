#include "frontend/window_app.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "app/game_host.h"
#include "frontend/draw_data_renderer.h"
#include "frontend/paint_style.h"
#include "game/scene_names.h"
#include "platform/device/host_device.h"
#include "platform/device/pref_store.h"
#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/vehicle_ui_controller.h"
#include "platform/sdk/sim_ad_network_sdk.h"
#include "platform/sdk/sim_consent_sdk.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "progress/pref_keys.h"

namespace stunt {
namespace {

using WallClock = std::chrono::steady_clock;

volatile std::sig_atomic_t gSignalled = 0;
extern "C" void OnSignal(int) { gSignalled = 1; }

// Runs a pointer operation on every component of the object that binds it.
void CallPointer(GameObject& object, const char* operation) {
  for (Component* component : object.GetComponents<Component>()) {
    const ClassBindings* bindings = component->GetBindings();
    if (!bindings || !bindings->FindOperation(operation)) continue;
    std::string error;
    if (!CallOperation(*component, operation, std::nullopt, &error)) Log::Error(error);
  }
}

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float kFontBakeSize = 48.0f;

double Seconds(WallClock::duration d) { return std::chrono::duration<double>(d).count(); }

// A click on the named button when one is up and can be pressed.
bool ClickNamed(Engine& engine, const char* name) {
  GameObject* object = engine.FindByName(name);
  Button* button = object ? object->GetComponent<Button>() : nullptr;
  if (!button || !button->IsClickable()) return false;
  button->Click();
  return true;
}

void CallOnGameplay(Engine& engine, const char* operation) {
  Component* manager = engine.FindComponentByClass("GamePlayManager");
  if (!manager || !manager->gameObject()->activeInHierarchy()) return;
  std::string error;
  if (!CallOperation(*manager, operation, std::nullopt, &error)) Log::Error(error);
}

}  // namespace

WindowApp::WindowApp(const WindowOptions& options) : options_(options) {}

WindowApp::~WindowApp() {
  if (imguiReady_) {
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  audio_.Close();
  pad_.Close();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void WindowApp::InstallSignalHandlers() {
  // The window's own handlers, not SDL's: they end the window from any frame,
  // a script's included.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
}

bool WindowApp::Open(std::string* error) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = std::string("cannot start the video system: ") + SDL_GetError();
    return false;
  }
  // Without a display SDL falls back to drivers that draw nowhere; a window no
  // one can see is refused unless SDL_VIDEODRIVER asks for one of them.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string driverName = driver ? driver : "";
  if (std::getenv("SDL_VIDEODRIVER") == nullptr && (driverName == "offscreen" || driverName == "dummy")) {
    *error =
        "no display to open the window on (DISPLAY and WAYLAND_DISPLAY reach none); run it under a desktop "
        "session or xvfb-run, or set SDL_VIDEODRIVER=offscreen to draw without one";
    return false;
  }
  window_ = SDL_CreateWindow("Stunt Ramps", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                             options_.height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!window_) {
    *error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  // The software renderer unless the environment names a driver (SDL_RENDER_DRIVER).
  const bool driverChosen = std::getenv("SDL_RENDER_DRIVER") != nullptr;
  // The software renderer's picture goes to the display as it is: SDL would
  // otherwise upload it through an OpenGL texture each frame, which on a
  // display without a GPU (a virtual one, a remote one) costs a second software
  // rasteriser about as much time as the drawing itself.
  // The same when the environment asks for the software renderer by name.
  const char* chosen = std::getenv("SDL_RENDER_DRIVER");
  if (!driverChosen || std::string(chosen) == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  renderer_ = SDL_CreateRenderer(window_, -1, driverChosen ? 0 : SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    *error = std::string("cannot create the renderer: ") + SDL_GetError();
    return false;
  }
  // Sound and pads are extras: without them the window plays silent, by keys and mouse.
  std::string why;
  if (!audio_.Open(&why)) Log::Warning("stunt_window: playing without sound (" + why + ")");
  if (!pad_.Open(&why)) {
    Log::Warning("stunt_window: no game controllers (" + why + ")");
  } else if (const char* plan = std::getenv("STUNT_WINDOW_VIRTUAL_PAD")) {
    if (!pad_.AttachVirtual(plan, &why)) {
      *error = why;
      return false;
    }
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) rendererName_ = info.name;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  if (std::filesystem::exists(kFontPath)) font_ = io.Fonts->AddFontFromFileTTF(kFontPath, kFontBakeSize);
  if (!font_) font_ = io.Fonts->AddFontDefault();
  ImGui_ImplSDL2_InitForSDLRenderer(window_);
  ImGui_ImplSDLRenderer_Init(renderer_);
  imguiReady_ = true;
  filler_.SetRenderer(renderer_);
  ui_.SetFont(font_);
  ui_.SetFiller(&filler_);
  world_.SetFiller(&filler_);
  ads_.SetFiller(&filler_);
  ads_.SetFont(font_);
  consent_.SetFiller(&filler_);
  consent_.SetFont(font_);
  lastFrameEnd_ = WallClock::now();
  nextDeadline_ = lastFrameEnd_;
  opened_ = lastFrameEnd_;
  return true;
}

void WindowApp::Follow(GameHost& host) {
  host_ = &host;
  if (quitsSeen_ < 0) quitsSeen_ = host.device().QuitRequests();
  if (!host.Running() || &host.engine() == engine_) return;
  engine_ = &host.engine();
  engine_->AddSystem(this);
  // A person closes the shown ads here; the headless program lets them play out.
  SimAdNetworkSdk::Default().SetHoldShows(true);
  SimConsentSdk::Default().SetHoldForm(!autoClose_);
}

void WindowApp::EndOfFrame() {
  Engine* engine = Engine::Current();
  if (!engine || engine != engine_) return;
  const WallClock::time_point start = WallClock::now();
  FakeFocusCycle(*engine);
  FakeClicks(*engine);
  pad_.PlayPlan(engine->clock().GameTime());
  HandleEvents(*engine);
  Draw(*engine);
  audio_.Update(*engine);
  const WallClock::time_point drawn = WallClock::now();
  stats_.Add(Seconds(start - lastFrameEnd_), Seconds(drawn - start), Seconds(lastFrameEnd_ - opened_));
  ++frames_;
  if (options_.frames > 0 && frames_ >= options_.frames) done_ = 1;
  // Wall-clock time, so a held game clock (the privacy notice, a paused game) does not keep the window open.
  if (options_.exitAfter >= 0.0 && Seconds(drawn - opened_) >= options_.exitAfter) done_ = 1;
  if (options_.exitAt >= 0.0 && engine->clock().GameTime() >= options_.exitAt) done_ = 1;
  CheckQuit(*engine);
  if (!options_.unpaced) {
    nextDeadline_ = std::max(nextDeadline_ + std::chrono::microseconds(16667), drawn - std::chrono::milliseconds(50));
    std::this_thread::sleep_until(nextDeadline_);
  }
  lastFrameEnd_ = WallClock::now();
}

void WindowApp::CheckQuit(Engine& engine) {
  if (engine.QuitRequested() || gSignalled) done_ = 1;
  // The game's own quit (the exit dialog's YES) asks the device to end the app.
  if (host_ && quitsSeen_ >= 0 && host_->device().QuitRequests() > quitsSeen_) done_ = 1;
}

// The events a window manager sends when the player switches away and back,
// queued as the display would queue them.
void WindowApp::FakeFocusCycle(Engine& engine) {
  constexpr long long kFramesAway = 30;
  if (options_.focusCycleAt < 0.0) return;
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(window_);
  if (focusLostFrame_ < 0 && engine.clock().GameTime() >= options_.focusCycleAt) {
    focusLostFrame_ = frames_;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
    return;
  }
  if (focusLostFrame_ >= 0 && frames_ == focusLostFrame_ + kFramesAway) {
    event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&event);
  }
}

// A press and release of the left button at a pixel, queued as the display
// would queue them, so they take the player's path through the window.
void WindowApp::FakeClicks(Engine& engine) {
  while (nextClick_ < options_.clicks.size() && options_.clicks[nextClick_].gameSeconds <= engine.clock().GameTime()) {
    const WindowOptions::Click& click = options_.clicks[nextClick_++];
    using HoldStep = WindowOptions::Click::Action;
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      if ((type == SDL_MOUSEBUTTONDOWN && click.action == HoldStep::Up) ||
          (type == SDL_MOUSEBUTTONUP && click.action == HoldStep::Down)) {
        continue;
      }
      SDL_Event event{};
      event.type = type;
      event.button.windowID = SDL_GetWindowID(window_);
      event.button.button = SDL_BUTTON_LEFT;
      event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.button.clicks = 1;
      event.button.x = click.x;
      event.button.y = click.y;
      SDL_PushEvent(&event);
    }
  }
}

void WindowApp::HandleEvents(Engine& engine) {
  driving_ = Driving(engine);
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    HandleEvent(engine, event);
  }
}

void WindowApp::HandleEvent(Engine& engine, const SDL_Event& event) {
  if (pad_.Handle(event, driving_)) {
    for (const PadInput::Key& key : pad_.TakeKeys()) HandleKey(engine, key.code, key.down, false, key.navigates);
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      done_ = 1;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT)
        Press(engine, static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT)
        Release(engine, static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (dragging_) Drag(static_cast<float>(event.motion.x));
      if (touched_) SteerWheel(static_cast<float>(event.motion.x));
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(engine, event.key.keysym.sym, event.type == SDL_KEYDOWN, event.key.repeat != 0);
      break;
    case SDL_WINDOWEVENT:
      // Leaving the window sends the game to the background; coming back
      // brings it forward (and may bring an app-open ad).
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused_) {
        focused_ = false;
        PointerUp(engine);
        pad_.ReleaseAll();
        for (const PadInput::Key& key : pad_.TakeKeys()) HandleKey(engine, key.code, key.down, false);
        lostFocus_ = true;
        GameHost* host = host_;
        engine.Post([host] { host->SetBackground(true); });
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused_) {
        focused_ = true;
        if (lostFocus_) {
          // Directly: the engine runs nothing posted while the app is away.
          host_->SetBackground(false);
        }
      }
      break;
    default:
      break;
  }
}

void WindowApp::HandleKey(Engine& engine, int key, bool down, bool repeat, bool navigates) {
  HostDevice& device = host_->device();
  const auto hold = [&](KeyCode code) {
    if (down && !repeat) device.PressKey(code);
    if (!down) device.ReleaseKey(code);
  };
  if (down && !repeat && navigates) FocusKey(engine, key);
  switch (key) {
    case SDLK_UP:
    case SDLK_w:
      hold(KeyCode::UpArrow);
      break;
    case SDLK_DOWN:
    case SDLK_s:
      hold(KeyCode::DownArrow);
      hold(KeyCode::S);
      break;
    case SDLK_LEFT:
    case SDLK_a:
      hold(KeyCode::LeftArrow);
      hold(KeyCode::A);
      break;
    case SDLK_RIGHT:
    case SDLK_d:
      hold(KeyCode::RightArrow);
      hold(KeyCode::D);
      break;
    case SDLK_RETURN:
      hold(KeyCode::Return);
      break;
    case SDLK_SPACE:
      hold(KeyCode::Space);
      if (!repeat) engine.Post([&engine, down] { CallOnGameplay(engine, down ? "NosDown" : "NosUp"); });
      break;
    case SDLK_ESCAPE:
      hold(KeyCode::Escape);
      if (down && !repeat) {
        engine.Post([&engine] {
          if (!ClickNamed(engine, "ResumeButton")) ClickNamed(engine, "PauseButton");
        });
      }
      break;
    case SDLK_r:
      if (down && !repeat) {
        engine.Post([&engine] {
          if (!ClickNamed(engine, "RespawnButton")) CallOnGameplay(engine, "respawnCar");
        });
      }
      break;
    default:
      break;
  }
}

// A car the player drives, with no panel or dialog over it (a pause, a revive
// offer, a result): then the arrows drive; otherwise they choose buttons.
bool WindowApp::Driving(Engine& engine) const {
  const auto* car = static_cast<const VehicleController*>(engine.FindComponentByClass("VehicleController"));
  if (!car || !car->gameObject()->activeInHierarchy() || !car->canControl) return false;
  return std::none_of(ui_.Widgets().begin(), ui_.Widgets().end(), [](const UiPainter::Widget& w) {
    return w.blocks && (w.kind == UiPainter::Kind::Popup || w.kind == UiPainter::Kind::Panel);
  });
}

void WindowApp::FocusKey(Engine& engine, int key) {
  if (formUp_ || adUp_ || driving_) return;
  switch (key) {
    case SDLK_UP:
      focus_.Move(ui_, MenuFocus::Direction::Up);
      break;
    case SDLK_DOWN:
      focus_.Move(ui_, MenuFocus::Direction::Down);
      break;
    case SDLK_LEFT:
      focus_.Move(ui_, MenuFocus::Direction::Left);
      break;
    case SDLK_RIGHT:
      focus_.Move(ui_, MenuFocus::Direction::Right);
      break;
    case SDLK_RETURN:
      if (Button* chosen = focus_.Chosen(ui_)) {
        Ref<Button> ref(chosen);
        engine.Post([ref] {
          if (Button* button = ref.Get()) button->Click();
        });
      }
      break;
    default:
      break;
  }
}

void WindowApp::Press(Engine& engine, float x, float y) {
  (void)engine;
  if (formUp_) {
    consent_.Click(x, y);
    return;
  }
  if (adUp_) {
    ads_.Click(x, y);
    return;
  }
  const UiPainter::Widget* widget = ui_.At(x, y);
  if (!widget) return;
  if (widget->pointer) PointerDown(engine, *widget, x);
  if (Slider* slider = widget->slider.Get()) {
    dragging_ = Ref<Slider>(slider);
    dragX0_ = widget->box.x0;
    dragX1_ = widget->box.x1;
    Drag(x);
    return;
  }
  pressed_ = widget->button;
}

void WindowApp::Release(Engine& engine, float x, float y) {
  dragging_ = {};
  PointerUp(engine);
  Button* pressed = pressed_.Get();
  pressed_ = {};
  if (!pressed) return;
  const UiPainter::Widget* widget = ui_.At(x, y);
  if (!widget || widget->button.Get() != pressed) return;
  // The click runs at the start of the next frame, where posted work runs.
  Ref<Button> ref(pressed);
  engine.Post([ref] {
    if (Button* button = ref.Get()) button->Click();
  });
}

void WindowApp::PointerDown(Engine& engine, const UiPainter::Widget& widget, float x) {
  PointerUp(engine);
  touched_ = widget.object;
  touchX0_ = widget.box.x0;
  touchX1_ = widget.box.x1;
  SteerWheel(x);
  Ref<GameObject> ref = touched_;
  engine.Post([ref] {
    if (GameObject* object = ref.Get()) CallPointer(*object, "OnPointerDown");
  });
}

void WindowApp::PointerUp(Engine& engine) {
  if (!touched_) return;
  Ref<GameObject> ref = touched_;
  touched_ = {};
  engine.Post([ref] {
    GameObject* object = ref.Get();
    if (!object) return;
    if (auto* control = object->GetComponent<VehicleUiController>()) control->SetWheelInput(0.0f);
    CallPointer(*object, "OnPointerUp");
  });
}

// A finger on the wheel turns it by how far from its centre it holds.
void WindowApp::SteerWheel(float x) {
  GameObject* object = touched_.Get();
  auto* control = object ? object->GetComponent<VehicleUiController>() : nullptr;
  if (!control || control->role != VehicleUiController::Role::SteeringWheel || touchX1_ <= touchX0_) return;
  const float half = (touchX1_ - touchX0_) * 0.5f;
  control->SetWheelInput(std::clamp((x - (touchX0_ + half)) / half, -1.0f, 1.0f));
}

void WindowApp::Drag(float x) {
  Slider* slider = dragging_.Get();
  if (!slider || dragX1_ <= dragX0_) return;
  const float t = std::clamp((x - dragX0_) / (dragX1_ - dragX0_), 0.0f, 1.0f);
  slider->SetValue(slider->minValue() + t * (slider->maxValue() - slider->minValue()));
}

void WindowApp::PaintBackdrop(Engine& engine) {
  ImDrawList& draw = *ImGui::GetBackgroundDrawList();
  const float w = static_cast<float>(width_);
  const float h = static_cast<float>(height_);
  filler_.Gradient(draw, {0, 0}, {w, h * 0.68f}, PaintStyle::Rgba(40, 36, 100, 1), PaintStyle::Rgba(16, 18, 46, 1));
  // A garage floor with the player's car on it behind the home screen.
  filler_.Gradient(draw, {0, h * 0.68f}, {w, h}, PaintStyle::Rgba(44, 48, 64, 1), PaintStyle::Rgba(14, 14, 22, 1), 12);
  const GameObject* home = engine.FindByName("MainPanel");
  if (engine.ActiveSceneName() == SceneNames::MainMenu && home) {
    const float s = ui_.Scale();
    // Between the title and the play button, clear of both.
    const ImVec2 c{w * 0.5f, h * 0.5f - 70.0f * s};
    draw.AddRectFilled({c.x - 320.0f * s, c.y + 90.0f * s}, {c.x + 320.0f * s, c.y + 135.0f * s},
                       PaintStyle::Rgba(0, 0, 0, 0.45f), 22.0f * s);
    // The player's vehicle, as the vehicle screen and the track draw it.
    PaintStyle::CarPicture(draw, {c.x - 280.0f * s, c.y - 125.0f * s}, {c.x + 280.0f * s, c.y + 135.0f * s},
                           PaintStyle::VehicleColour(PrefStore::GetInt(PrefKeys::SelectedVehicleIndex, 0)), 1.0f);
  }
}

void WindowApp::Draw(Engine& engine) {
  SDL_GetRendererOutputSize(renderer_, &width_, &height_);
  ui_.SetWindow(width_, height_);
  int mx = 0;
  int my = 0;
  const bool down = (SDL_GetMouseState(&mx, &my) & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
  ui_.SetMouse(static_cast<float>(mx), static_cast<float>(my), down);
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  filler_.BeginFrame(width_, height_);
  ImDrawList& draw = *ImGui::GetBackgroundDrawList();
  if (!world_.Paint(engine, draw, width_, height_)) PaintBackdrop(engine);
  ui_.Paint(engine, draw);
  focus_.Paint(ui_, draw);
  adUp_ = ads_.Paint(engine, draw, width_, height_, ui_.Scale());
  formUp_ = consent_.Paint(draw, width_, height_, ui_.Scale());
  ImGui::Render();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  DrawDataRenderer(renderer_).Render(*ImGui::GetDrawData(), filler_.LastCover().list, filler_.LastCover().command);
  TakeScreenshots(engine);
  SDL_RenderPresent(renderer_);
}

void WindowApp::TakeScreenshots(Engine& engine) {
  const double now = engine.clock().GameTime();
  while (nextShot_ < options_.screenshots.size() && options_.screenshots[nextShot_].gameSeconds <= now + 1e-9) {
    const WindowOptions::Screenshot& shot = options_.screenshots[nextShot_++];
    if (!SavePng(shot.path)) {
      Log::Error("cannot write the screenshot '" + shot.path + "'");
      if (writeError_.empty()) writeError_ = "cannot write the screenshot '" + shot.path + "'";
      continue;
    }
    char heading[64];
    std::snprintf(heading, sizeof heading, "%.2f", now);
    AppendDrawLog("screenshot " + shot.path + " at " + heading + " s in scene \"" + engine.ActiveSceneName() + "\"");
    std::fprintf(stderr, "stunt_window: screenshot %s at %.2f s\n", shot.path.c_str(), now);
  }
}

bool WindowApp::SavePng(const std::string& path) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), width_ * 4) != 0) return false;
  // Opaque, whatever the renderer left in the alpha bytes.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  // Encoded in memory and written through a stream whose state is checked:
  // the encoder's own file writing does not report a full disk.
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (stbi_write_png_to_func(append, &png, width_, height_, 4, pixels.data(), width_ * 4) == 0) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  out.close();
  return !out.fail();
}

void WindowApp::AppendDrawLog(const std::string& heading) {
  if (options_.drawLogPath.empty()) return;
  std::ofstream out(options_.drawLogPath, drawLogStarted_ ? std::ios::app : std::ios::trunc);
  drawLogStarted_ = true;
  out << "# " << heading << "\n"
      << ui_.DrawLog() << ads_.DrawLog() << consent_.DrawLog() << focus_.DrawLog(ui_) << audio_.DrawLog()
      << world_.DrawLog();
  // Where the live vehicle stands, in metres, for checks that it moved.
  if (const Component* car = engine_ ? engine_->FindComponentByClass("VehicleController") : nullptr;
      car && car->gameObject()->activeInHierarchy()) {
    const Vector3 p = car->transform().Position();
    char line[96];
    std::snprintf(line, sizeof line, "vehicle %s @ %.2f,%.2f m\n", car->gameObject()->name().c_str(), p.x, p.y);
    out << line;
  }
  out.close();
  if (out.fail() && writeError_.empty()) writeError_ = "cannot write the draw log '" + options_.drawLogPath + "'";
}

void WindowApp::Finish() {
  if (engine_) {
    char heading[64];
    std::snprintf(heading, sizeof heading, "%.2f", engine_->clock().GameTime());
    AppendDrawLog(std::string("last frame at ") + heading + " s in scene \"" + engine_->ActiveSceneName() + "\"");
  }
  if (options_.frameStats) {
    std::fputs(stats_.Summary(width_, height_, rendererName_).c_str(), stderr);
    // The frames over 33 ms once the window has started, one line each.
    std::fputs(stats_.SlowFrames(1.0 / 30.0, FrameStats::kStartUp).c_str(), stderr);
  }
}

}  // namespace stunt
