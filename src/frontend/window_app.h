#pragma once

#include <chrono>
#include <csignal>
#include <string>

#include "frontend/ad_painter.h"
#include "frontend/consent_painter.h"
#include "frontend/frame_stats.h"
#include "frontend/game_audio.h"
#include "frontend/menu_focus.h"
#include "frontend/pad_input.h"
#include "frontend/rect_filler.h"
#include "frontend/ui_painter.h"
#include "frontend/window_options.h"
#include "frontend/world_painter.h"
#include "platform/engine/engine_system.h"

struct SDL_Window;
struct SDL_Renderer;
struct ImFont;
union SDL_Event;

namespace stunt {

class Engine;
class GameHost;

// The game in a window: an engine system that, at the end of every engine
// frame, reads the mouse and keyboard, draws the scene (track, UI, ads) and
// presents it. The program's loop, or a scenario script, runs the frames.
class WindowApp : public EngineSystem {
 public:
  explicit WindowApp(const WindowOptions& options);
  ~WindowApp() override;
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;

  // Opens the window and its renderer: false (with *error) when there is no display.
  bool Open(std::string* error);
  // Joins the host's current engine (again after a restart made a new one).
  void Follow(GameHost& host);
  // While a script plays, the window closes each shown ad after its plan's
  // watch time, as the script expects; otherwise the player closes it.
  // A script also answers the consent form itself, as steered.
  void SetAutoCloseAds(bool autoClose) {
    ads_.SetAutoClose(autoClose);
    autoClose_ = autoClose;
  }
  // The window was closed, a limit was reached, or the game quit.
  bool Done() const { return done_ != 0; }
  // SIGINT and SIGTERM end the window as its close button does.
  static void InstallSignalHandlers();
  // For the scenario runner: it stops when the window is done.
  const volatile std::sig_atomic_t* DoneFlag() const { return &done_; }
  // Writes the draw log's last frame and the frame stats.
  void Finish();
  // The first screenshot or draw-log write that failed during the run, "" when none did.
  const std::string& WriteError() const { return writeError_; }

  void EndOfFrame() override;

 private:
  void FakeFocusCycle(Engine& engine);
  void FakeClicks(Engine& engine);
  void HandleEvents(Engine& engine);
  void HandleEvent(Engine& engine, const SDL_Event& event);
  // `navigates`: the key may move the chosen button (a pad's trigger may not).
  void HandleKey(Engine& engine, int key, bool down, bool repeat, bool navigates = true);
  // Arrows and return choose and press buttons while no car is driven.
  void FocusKey(Engine& engine, int key);
  bool Driving(Engine& engine) const;
  void Press(Engine& engine, float x, float y);
  void Release(Engine& engine, float x, float y);
  void Drag(float x);
  // A touch on a pointer-taking widget: down when pressed, up when let go.
  void PointerDown(Engine& engine, const UiPainter::Widget& widget, float x);
  void PointerUp(Engine& engine);
  void SteerWheel(float x);
  // Quits, the window's close and SIGINT / SIGTERM all end the window.
  void CheckQuit(Engine& engine);
  void Draw(Engine& engine);
  void PaintBackdrop(Engine& engine);
  void TakeScreenshots(Engine& engine);
  bool SavePng(const std::string& path);
  void AppendDrawLog(const std::string& heading);

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  ImFont* font_ = nullptr;
  std::string rendererName_;
  GameHost* host_ = nullptr;
  Engine* engine_ = nullptr;
  RectFiller filler_;
  UiPainter ui_;
  WorldPainter world_;
  AdPainter ads_;
  ConsentPainter consent_;
  GameAudio audio_;
  PadInput pad_;
  MenuFocus focus_;
  bool adUp_ = false;
  bool formUp_ = false;
  bool driving_ = false;  // read once a frame, before its events
  bool autoClose_ = false;
  FrameStats stats_;
  int width_ = 0;
  int height_ = 0;
  size_t nextShot_ = 0;
  size_t nextClick_ = 0;
  long long frames_ = 0;
  bool focused_ = true;
  bool lostFocus_ = false;
  long long focusLostFrame_ = -1;  // the frame --focus-cycle-at took the focus away
  bool drawLogStarted_ = false;
  std::string writeError_;
  Ref<Button> pressed_;
  Ref<Slider> dragging_;
  Ref<GameObject> touched_;  // the pointer-taking widget held down
  float touchX0_ = 0.0f;
  float touchX1_ = 0.0f;
  int quitsSeen_ = -1;
  float dragX0_ = 0.0f;
  float dragX1_ = 0.0f;
  volatile std::sig_atomic_t done_ = 0;
  std::chrono::steady_clock::time_point lastFrameEnd_;
  std::chrono::steady_clock::time_point nextDeadline_;
  std::chrono::steady_clock::time_point opened_;  // when Open succeeded: --exit-after counts from here
  bool imguiReady_ = false;
};

}  // namespace stunt
