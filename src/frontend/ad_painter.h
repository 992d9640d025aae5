#pragma once

#include <imgui.h>

#include <optional>
#include <string>

#include "frontend/ui_painter.h"
#include "platform/sdk/sim_ad_network_sdk.h"

namespace stunt {

class Engine;
class RectFiller;

// The simulated network's ads as a player sees them: the full-screen ad being
// shown (interstitial and app-open with a close button after a few seconds, a
// rewarded video with its countdown and a close button that forfeits the
// reward until the countdown ends) and the banners at their anchors. Shows are
// held until the player closes them here.
class AdPainter {
 public:
  static constexpr double kCloseAfterSeconds = 3.0;
  static constexpr double kVideoSeconds = 5.0;

  void SetFiller(RectFiller* filler) { filler_ = filler; }
  void SetFont(ImFont* font) { font_ = font; }
  // Closes each shown ad after its plan's watch time, as the ad would by itself.
  void SetAutoClose(bool autoClose) { autoClose_ = autoClose; }
  // True when a full-screen ad covers the window (it takes every click).
  bool Paint(Engine& engine, ImDrawList& draw, int width, int height, float scale);
  // A click that the ad takes: true when a full-screen ad is up.
  bool Click(float x, float y);
  // The ad and its controls drawn in the last frame, as draw-log lines.
  std::string DrawLog() const { return log_; }

 private:
  void PaintBanners(ImDrawList& draw, int width, int height, float scale);
  void Label(ImDrawList& draw, const std::string& text, ImVec2 centre, float size, ImU32 colour, float maxWidth = 0.0f);

  RectFiller* filler_ = nullptr;
  ImFont* font_ = nullptr;
  std::optional<SimAdNetworkSdk::HeldShow> shown_;
  UiPainter::Box close_;
  bool closeUp_ = false;
  bool rewardDue_ = false;
  bool autoClose_ = false;
  std::string log_;
};

}  // namespace stunt
