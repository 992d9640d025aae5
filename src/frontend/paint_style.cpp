/*
 * Paints the window's pictures out of ImGui shapes: sprites chosen by name, the prize wheel, and a
 * car seen from the side. Picture tries its cases from top to bottom and the first match wins; a
 * name that fits none becomes a plain panel in its tint or in a colour derived from the name.
 * CarPicture fits a frame to a box and hands it to CarBody, then to CarWheel, so the wheels land
 * over the body. Nothing is kept between calls: shapes are appended to the caller's draw list, and
 * later ones cover earlier ones. Colour channels run 0..255 while alpha runs 0..1.
 */
#include "frontend/paint_style.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "scenes/vehicle_builder.h"

namespace stunt {
namespace {

// The match is case-sensitive and may sit anywhere: "Gas" is found in "GasButton" but not in
// "gas".
bool Has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The empty check is needed because all_of is true for an empty range. Taking unsigned char keeps
// isdigit defined for bytes above 127.
bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

constexpr PaintStyle::Rgb kGreen{46, 176, 84};
constexpr PaintStyle::Rgb kRed{206, 58, 58};
constexpr PaintStyle::Rgb kPurple{146, 72, 214};
constexpr PaintStyle::Rgb kOrange{238, 146, 28};
constexpr PaintStyle::Rgb kBlue{38, 118, 218};
constexpr PaintStyle::Rgb kCyan{20, 170, 210};
constexpr PaintStyle::Rgb kGrey{110, 116, 134};

// The body colours of the vehicles, by index, on the vehicle screen and the track.
PaintStyle::Rgb Palette(int index) {
  static constexpr PaintStyle::Rgb kPalette[] = {PaintStyle::kVehicle, {30, 110, 230}, {250, 190, 20}, {40, 170, 80},
                                                 {150, 60, 200},       {240, 120, 20}, {20, 180, 190}, {90, 90, 100},
                                                 {230, 230, 235},      {200, 40, 130}};
  // Negative indices become 0 and large ones wrap round the ten entries: -3 gives colour 0, 12
  // gives colour 2.
  return kPalette[static_cast<size_t>(std::max(index, 0)) % std::size(kPalette)];
}

ImU32 Rgba(float r, float g, float b, float alpha) { return PaintStyle::Rgba(r, g, b, alpha); }

ImVec2 Centre(ImVec2 a, ImVec2 b) { return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }

void Coin(ImDrawList& draw, ImVec2 c, float radius, float alpha) {
  draw.AddCircleFilled(c, radius, Rgba(255, 196, 0, alpha), 24);
  // The stroke is held to at least one pixel so that a tiny coin still shows its inner ring.
  draw.AddCircle(c, radius * 0.7f, Rgba(200, 130, 0, alpha), 24, std::max(1.0f, radius * 0.12f));
}

// The prize wheel: eight coloured segments round a hub, turned `degrees`
// counter-clockwise on screen.
void TurnedPrizeWheel(ImDrawList& draw, ImVec2 a, ImVec2 b, float degrees, float alpha) {
  static constexpr PaintStyle::Rgb kSegments[] = {{230, 60, 60},  {250, 170, 30}, {60, 170, 80},  {40, 130, 220},
                                                  {160, 70, 210}, {240, 110, 30}, {20, 170, 190}, {220, 50, 130}};
  const ImVec2 c = Centre(a, b);
  const float radius = std::min(b.x - a.x, b.y - a.y) * 0.5f;
  constexpr int kCount = static_cast<int>(std::size(kSegments));
  constexpr float kTurn = 6.2831853f;
  // Screen y points down, so growing angles run clockwise and subtracting the turn goes the other
  // way. At 45 degrees segment 1 starts at -90 + 45 - 45 = -90, which is the top.
  for (int i = 0; i < kCount; ++i) {
    // Segment i lies clockwise from the top, as the wheel's prizes are laid out.
    const float from = -1.5707963f + kTurn * static_cast<float>(i) / kCount - degrees * kTurn / 360.0f;
    // The centre point followed by the arc makes a closed wedge. Filling it also empties the path,
    // so the next segment starts afresh.
    draw.PathLineTo(c);
    draw.PathArcTo(c, radius, from, from + kTurn / kCount, 12);
    draw.PathFillConvex(PaintStyle::Shade(kSegments[i], 1.0f, alpha));
  }
  // Rim and hub come last to cover the segments' outer edge and the point where they meet.
  draw.AddCircle(c, radius, Rgba(255, 220, 90, alpha), 64, std::max(3.0f, radius * 0.04f));
  draw.AddCircleFilled(c, radius * 0.12f, Rgba(255, 220, 90, alpha), 24);
}

// A pointer aimed down at what it marks.
void PointerDown(ImDrawList& draw, ImVec2 a, ImVec2 b, float alpha) {
  const float w = b.x - a.x;
  draw.AddTriangleFilled({a.x, a.y}, {b.x, a.y}, {a.x + w * 0.5f, b.y}, Rgba(255, 230, 80, alpha));
  draw.AddTriangle({a.x, a.y}, {b.x, a.y}, {a.x + w * 0.5f, b.y}, Rgba(150, 90, 0, alpha), std::max(1.5f, w * 0.05f));
}

// The hint that a button wants tapping: a fingertip ring.
void TapHint(ImDrawList& draw, ImVec2 a, ImVec2 b, float alpha) {
  const ImVec2 c = Centre(a, b);
  const float r = std::min(b.x - a.x, b.y - a.y) * 0.3f;
  // The ring outside this disc has a radius of 0.3 * 1.5 = 0.45 of the shorter side, so it stays
  // within the box.
  draw.AddCircleFilled(c, r, Rgba(255, 255, 255, 0.55f * alpha), 20);
  draw.AddCircle(c, r * 1.5f, Rgba(255, 255, 255, 0.45f * alpha), 24, std::max(1.5f, r * 0.18f));
}

// A film with a play mark: this costs a video.
void VideoMark(ImDrawList& draw, ImVec2 a, ImVec2 b, float alpha) {
  const float w = b.x - a.x;
  const float h = b.y - a.y;
  draw.AddRectFilled({a.x, a.y + h * 0.15f}, {b.x, b.y - h * 0.15f}, Rgba(146, 72, 214, alpha), w * 0.18f);
  draw.AddTriangleFilled({a.x + w * 0.38f, a.y + h * 0.32f}, {a.x + w * 0.38f, b.y - h * 0.32f},
                         {a.x + w * 0.7f, a.y + h * 0.5f}, Rgba(255, 255, 255, alpha));
}

// Light rays behind a prize, faint so the prize stays readable.
void Rays(ImDrawList& draw, ImVec2 a, ImVec2 b, float alpha) {
  const ImVec2 c = Centre(a, b);
  const float radius = std::min(b.x - a.x, b.y - a.y) * 0.5f;
  // Twelve rays stand 30 degrees apart and each is 0.24 radians wide, about 14 degrees, which
  // leaves gaps of about 16.
  for (int i = 0; i < 12; ++i) {
    const float angle = static_cast<float>(i) * 0.5235988f;
    const ImVec2 p1{c.x + std::cos(angle - 0.12f) * radius, c.y + std::sin(angle - 0.12f) * radius};
    const ImVec2 p2{c.x + std::cos(angle + 0.12f) * radius, c.y + std::sin(angle + 0.12f) * radius};
    draw.AddTriangleFilled(c, p1, p2, Rgba(255, 230, 120, 0.22f * alpha));
  }
}

// A driving control: a round pad coloured by what it does.
bool ControlPad(ImDrawList& draw, const std::string& sprite, ImVec2 a, ImVec2 b, float scale, float alpha) {
  static constexpr std::pair<std::string_view, PaintStyle::Rgb> kPads[] = {
      {"GasButton", {46, 176, 84}},          {"BrakeButton", {206, 58, 58}},  {"LeanBackButton", {38, 118, 218}},
      {"LeanForwardButton", {38, 118, 218}}, {"NitroButton", {20, 170, 210}}, {"SteeringWheel", {90, 96, 120}}};
  // Names must match in full. The result tells Picture whether anything was drawn, so that it can
  // go on to its later cases.
  for (const auto& [name, colour] : kPads) {
    if (sprite != name) continue;
    const ImVec2 c = Centre(a, b);
    const float r = std::min(b.x - a.x, b.y - a.y) * 0.5f;
    draw.AddCircleFilled(c, r, PaintStyle::Shade(colour, 1.0f, 0.72f * alpha), 40);
    draw.AddCircle(c, r, Rgba(255, 255, 255, 0.8f * alpha), 40, 4.0f * scale);
    if (name == "SteeringWheel") {
      draw.AddCircle(c, r * 0.7f, Rgba(230, 230, 240, 0.8f * alpha), 40, 14.0f * scale);
    }
    return true;
  }
  return false;
}

// A cover over a choice that is not open yet: dark glass with a padlock.
void LockCover(ImDrawList& draw, ImVec2 a, ImVec2 b, float r, float alpha) {
  // Only the glass is laid here; Picture draws the padlock over it for "mode_locked".
  draw.AddRectFilled(a, b, Rgba(10, 12, 20, 0.55f * alpha), r);
}

}  // namespace

ImU32 PaintStyle::Rgba(float r, float g, float b, float alpha) {
  // Clamping keeps a channel from spilling into its neighbours in the packed colour. Fractions are
  // cut off: an alpha of 0.5 gives 127.5 and is stored as 127.
  const auto byte = [](float v) { return static_cast<ImU32>(std::clamp(v, 0.0f, 255.0f)); };
  return IM_COL32(byte(r), byte(g), byte(b), byte(alpha * 255.0f));
}

// The factor leaves alpha alone. Above 1 it lightens until a channel hits its limit: kVehicle's
// red at 1.35 is 313 and is stored as 255.
ImU32 PaintStyle::Shade(const Rgb& c, float factor, float alpha) {
  return Rgba(c.r * factor, c.g * factor, c.b * factor, alpha);
}

// The order of the tests decides when a name fits several: one with both "Next" and "Video" is
// green, not purple. Names match by part, labels only in full and in capitals, so "NO THANKS" is
// not taken for "NO".
PaintStyle::Look PaintStyle::ButtonLook(const std::string& name, const std::string& label) {
  if (name == "Lock" && label.empty()) return {{0, 0, 0}, true};
  if (Has(name, "Gas") || Has(name, "Play") || Has(name, "Next") || Has(name, "Resume") || label == "YES" ||
      label == "OK" || label == "NEXT" || label == "PLAY") {
    return {kGreen};
  }
  if (label == "NO THANKS" || Has(name, "nothanks") || Has(name, "NoThanks")) return {kGrey};
  if (label == "X" || Has(name, "Close") || Has(name, "Brake") || Has(name, "Back") || Has(name, "Exit") ||
      label == "NO" || label == "CLOSE") {
    return {kRed};
  }
  if (Has(name, "Video") || Has(name, "Double") || Has(name, "Revive") || Has(name, "Multiply") ||
      Has(name, "GetButton") || Has(name, "SkipLevel") || Has(name, "FreeCoins")) {
    return {kPurple};
  }
  if (Has(name, "Nitro")) return {kCyan};
  // The label must be a number too: a level button labelled "12" is orange, while one labelled
  // with a word falls through to blue.
  if (Has(name, "Level") && AllDigits(label)) return {kOrange};
  return {kBlue};
}

PaintStyle::Rgb PaintStyle::VehicleColour(int index) { return Palette(index); }

void PaintStyle::CarPicture(ImDrawList& draw, ImVec2 a, ImVec2 b, const Rgb& body, float alpha) {
  // The car reaches from the wheels' foot to the cabin's roof and from bumper to bumper.
  constexpr float kLength = 4.3f;
  // The axle's height less the wheel's radius is where the wheels touch the ground. The roof
  // repeats the cabin's top in CarBody, so the two must change together.
  constexpr float kFoot = VehicleBuilder::kAxleOffsetY - VehicleBuilder::kWheelRadius;
  constexpr float kRoof = 0.95f;
  // The tighter direction sets the scale, so the whole car fits undistorted: a box 430 pixels wide
  // and tall enough gives 100 pixels per metre.
  const float unit = std::min((b.x - a.x) / kLength, (b.y - a.y) / (kRoof - kFoot));
  const ImVec2 c = Centre(a, b);
  // The origin is the chassis centre, not the middle of the car's height, so it is shifted until
  // the midpoint of roof and foot falls on the box's centre. The up vector is negative because
  // screen y grows downwards.
  const CarFrame frame{{c.x, c.y + unit * (kRoof + kFoot) * 0.5f}, {unit, 0.0f}, {0.0f, -unit}};
  CarBody(draw, frame, body, alpha);
  for (const float x : {-VehicleBuilder::kAxleOffsetX, VehicleBuilder::kAxleOffsetX}) {
    CarWheel(draw, frame.At(x, VehicleBuilder::kAxleOffsetY), VehicleBuilder::kWheelRadius * unit, 0.0f, alpha);
  }
}

void PaintStyle::CarBody(ImDrawList& draw, const CarFrame& frame, const Rgb& body, float alpha) {
  // Corners go through the frame, so a turned frame turns the whole car. The buffer takes at most
  // twelve points; the largest shape here, the body, has eight.
  const auto polygon = [&](std::initializer_list<ImVec2> local, ImU32 colour) {
    ImVec2 points[12];
    int n = 0;
    for (const ImVec2& p : local) points[n++] = frame.At(p.x, p.y);
    draw.AddConvexPolyFilled(points, n, colour);
  };
  // The length of the forward vector is the number of pixels per metre at any tilt: (3, 4) gives
  // 5. Circles need it because they take a radius, not corners.
  const float metre = std::sqrt(frame.along.x * frame.along.x + frame.along.y * frame.along.y);
  // Wheel arches, dark, behind the wheels the caller draws.
  for (const float x : {-VehicleBuilder::kAxleOffsetX, VehicleBuilder::kAxleOffsetX}) {
    // Sized from the wheel, an arch reaches 0.22 m above the wheel's top and 0.02 m below its
    // foot.
    draw.AddCircleFilled(frame.At(x, VehicleBuilder::kAxleOffsetY + 0.1f),
                         (VehicleBuilder::kWheelRadius + 0.12f) * metre, Rgba(20, 20, 24, alpha), 20);
  }
  // Cabin, then its windows split by the door pillar.
  polygon({{-1.2f, 0.25f}, {1.1f, 0.25f}, {0.55f, 0.95f}, {-0.8f, 0.95f}}, Shade(body, 0.82f, alpha));
  // The panes stop at -0.12 and resume at 0.02, so 0.14 m of cabin colour remains as the pillar.
  // The body is drawn afterwards and overlaps the cabin's lower edge.
  polygon({{-1.0f, 0.3f}, {-0.12f, 0.3f}, {-0.12f, 0.86f}, {-0.68f, 0.86f}}, Rgba(170, 220, 255, alpha));
  polygon({{0.02f, 0.3f}, {0.9f, 0.3f}, {0.48f, 0.86f}, {0.02f, 0.86f}}, Rgba(150, 205, 250, alpha));
  // The body: a low wedge with rounded corners, in the vehicle's colour.
  polygon({{-2.05f, -0.3f},
           {-1.9f, -0.5f},
           {1.95f, -0.5f},
           {2.12f, -0.3f},
           {2.12f, 0.02f},
           {1.9f, 0.25f},
           {-1.95f, 0.35f},
           {-2.05f, 0.2f}},
          Shade(body, 1.0f, alpha));
  // A light stripe along the side, a headlight and a tail light.
  polygon({{-1.9f, -0.08f}, {2.0f, -0.08f}, {2.0f, 0.02f}, {-1.9f, 0.02f}}, Shade(body, 1.35f, alpha));
  // The lights have fixed colours, the same for every vehicle, and lie over the finished body.
  polygon({{1.94f, 0.04f}, {2.1f, 0.04f}, {2.1f, 0.16f}, {1.9f, 0.2f}}, Rgba(255, 240, 150, alpha));
  polygon({{-2.04f, 0.04f}, {-1.9f, 0.04f}, {-1.9f, 0.22f}, {-2.04f, 0.18f}}, Rgba(150, 20, 20, alpha));
}

void PaintStyle::CarWheel(ImDrawList& draw, ImVec2 c, float r, float radians, float alpha) {
  draw.AddCircleFilled(c, r, Rgba(24, 24, 28, alpha), 24);
  draw.AddCircleFilled(c, r * 0.58f, Rgba(190, 192, 204, alpha), 18);
  // Five spokes stand 72 degrees apart. The sine is subtracted because screen y grows downwards,
  // which makes a growing angle turn the wheel counter-clockwise; a quarter turn points the first
  // spoke straight up.
  for (int spoke = 0; spoke < 5; ++spoke) {
    const float a = radians + static_cast<float>(spoke) * 1.2566371f;
    draw.AddLine(c, {c.x + std::cos(a) * r * 0.56f, c.y - std::sin(a) * r * 0.56f}, Rgba(70, 72, 84, alpha),
                 std::max(1.5f, r * 0.12f));
  }
  draw.AddCircleFilled(c, r * 0.16f, Rgba(70, 72, 84, alpha), 10);
}

void PaintStyle::PrizeWheel(ImDrawList& draw, ImVec2 a, ImVec2 b, float degrees, float alpha) {
  TurnedPrizeWheel(draw, a, b, degrees, alpha);
}

// Only the "black" case and the closing panel use the tint, and only that panel uses the fill; the
// other pictures have their own colours.
void PaintStyle::Picture(ImDrawList& draw, const std::string& sprite, const Color& tint, float fill, ImVec2 a, ImVec2 b,
                         float scale, float alpha) {
  const float w = b.x - a.x;
  const float h = b.y - a.y;
  // Corners are 16 units at most and never more than a quarter of the shorter side: a box 40
  // pixels high gets 10 at scale 1.
  const float r = std::min(16.0f * scale, std::min(w, h) * 0.25f);
  if (sprite == "black") {
    // The colour is the tint itself, whose channels run 0..1 and are scaled up here.
    draw.AddRectFilled(a, b, Rgba(tint.r * 255, tint.g * 255, tint.b * 255, tint.a * alpha));
    return;
  }
  if (Has(sprite, "glow") || Has(sprite, "highlight")) {
    // The chosen one: a bright ring with a halo and a tick in its corner. No
    // wash over the face, which would read as a greyed-out, disabled button.
    const float halo = 6.0f * scale;
    // At scale 1 the halo covers about 3 to 9 pixels outside the box and the ring 3 pixels either
    // side of its edge, so the two meet without a gap.
    draw.AddRect({a.x - halo, a.y - halo}, {b.x + halo, b.y + halo}, Rgba(255, 236, 120, 0.35f * alpha), r + halo, 0,
                 halo);
    draw.AddRect(a, b, Rgba(255, 220, 60, alpha), r, 0, 6.0f * scale);
    // Only the exact name "glow" gets the tick, and only in a box large enough to hold it.
    if (sprite == "glow" && w > 60.0f * scale && h > 40.0f * scale) {
      const float t = std::min(w, h) * 0.22f;
      // Set in by its own radius from the top and the right, the disc touches both edges from
      // inside.
      const ImVec2 c{b.x - t * 0.6f, a.y + t * 0.6f};
      draw.AddCircleFilled(c, t * 0.6f, Rgba(40, 170, 80, alpha), 16);
      // The temporary array lives until the call ends, so its pointer is valid throughout.
      draw.AddPolyline(std::array<ImVec2, 3>{ImVec2{c.x - t * 0.3f, c.y}, ImVec2{c.x - t * 0.08f, c.y + t * 0.24f},
                                             ImVec2{c.x + t * 0.32f, c.y - t * 0.26f}}
                           .data(),
                       3, Rgba(255, 255, 255, alpha), 0, std::max(2.0f, t * 0.16f));
    }
    return;
  }
  if (sprite == "lock_icon" || sprite == "vehicle_lock") {
    const ImVec2 c{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    const float s = std::min(w, h) * 0.4f;
    // The shackle is a full circle; the lock's body, drawn next, hides its lower part.
    draw.AddCircle({c.x, c.y - s * 0.35f}, s * 0.55f, Rgba(230, 230, 240, alpha), 20, s * 0.18f);
    draw.AddRectFilled({c.x - s * 0.8f, c.y - s * 0.2f}, {c.x + s * 0.8f, c.y + s * 0.9f}, Rgba(230, 230, 240, alpha),
                       s * 0.15f);
    draw.AddCircleFilled({c.x, c.y + s * 0.3f}, s * 0.15f, Rgba(60, 60, 70, alpha), 12);
    return;
  }
  if (sprite == "level_done" || sprite == "claimed" || sprite == "won_mark") {
    draw.AddRectFilled(a, b, Rgba(40, 170, 80, 0.35f * alpha), r);
    const ImVec2 tick[] = {
        {a.x + w * 0.25f, a.y + h * 0.55f}, {a.x + w * 0.42f, a.y + h * 0.72f}, {a.x + w * 0.76f, a.y + h * 0.32f}};
    draw.AddPolyline(tick, 3, Rgba(120, 255, 140, alpha), 0, std::max(3.0f, 10.0f * scale));
    return;
  }
  if (sprite == "level_stars") {
    // Stars are centred at 0.2, 0.5 and 0.8 of the width with a radius of at most a seventh of it.
    // At 70 pixels wide that is 14, 35 and 56 with radius 10, so neighbours stay a pixel apart.
    for (int i = 0; i < 3; ++i) {
      const ImVec2 c{a.x + w * (0.2f + 0.3f * static_cast<float>(i)), (a.y + b.y) * 0.5f};
      const float s = std::min(w / 7.0f, h * 0.45f);
      ImVec2 star[10];
      for (int k = 0; k < 10; ++k) {
        const float angle = -1.5708f + static_cast<float>(k) * 0.6283f;
        const float radius = k % 2 == 0 ? s : s * 0.45f;
        star[k] = {c.x + std::cos(angle) * radius, c.y + std::sin(angle) * radius};
      }
      // A star is not convex, so it is filled as ten triangles from its centre; the remainder
      // joins the last point to the first.
      for (int k = 0; k < 10; ++k) draw.AddTriangleFilled(c, star[k], star[(k + 1) % 10], Rgba(255, 210, 40, alpha));
    }
    return;
  }
  if (sprite == "wheel") return TurnedPrizeWheel(draw, a, b, 0.0f, alpha);
  if (sprite == "pointer") return PointerDown(draw, a, b, alpha);
  if (sprite == "tap_hand") return TapHint(draw, a, b, alpha);
  if (sprite == "video_icon") return VideoMark(draw, a, b, alpha);
  if (sprite == "gift_rays") return Rays(draw, a, b, alpha);
  // An open mode draws nothing; without this case it would end as a coloured panel.
  if (sprite == "mode_open") return;
  if (sprite == "mode_locked") {
    LockCover(draw, a, b, r, alpha);
    // The padlock takes the middle 30% of the width, from 10% to 45% of the height, leaving the
    // lower half free.
    return Picture(draw, "lock_icon", tint, 1.0f, {a.x + w * 0.35f, a.y + h * 0.1f}, {b.x - w * 0.35f, a.y + h * 0.45f},
                   scale, alpha);
  }
  if (sprite == "coins" || sprite.rfind("prize_", 0) == 0) {
    return Coin(draw, Centre(a, b), std::min(w, h) * 0.4f, alpha);
  }
  if (ControlPad(draw, sprite, a, b, scale, alpha)) return;
  // The digit is required so that other names starting with "car" pass on; "car3" is drawn as
  // "vehicle_3".
  if (sprite.rfind("car", 0) == 0 && sprite.size() > 3 && std::isdigit(static_cast<unsigned char>(sprite[3]))) {
    return Picture(draw, "vehicle_" + sprite.substr(3), tint, fill, a, b, scale, alpha);
  }
  if (sprite.rfind("vehicle_", 0) == 0) {
    // The number starts after the eight characters of "vehicle_", and text that is no number
    // counts as 0. "vehicle_lock" must therefore be handled earlier, as it is above.
    const int index = std::atoi(sprite.c_str() + 8);
    draw.AddRectFilled(a, b, Rgba(30, 40, 70, 0.6f * alpha), r);
    CarPicture(draw, {a.x + w * 0.05f, a.y + h * 0.1f}, {b.x - w * 0.05f, b.y - h * 0.1f}, Palette(index), alpha);
    return;
  }
  Rgb colour{tint.r * 255, tint.g * 255, tint.b * 255};
  // White means that no colour was asked for, so the name's hash picks one: equal names look alike
  // within a run, and the ranges (70..219, blue 90..229) avoid near-black and near-white.
  if (tint == Color::White()) {
    const size_t hash = std::hash<std::string>{}(sprite);
    colour = {static_cast<float>(70 + hash % 150), static_cast<float>(70 + (hash >> 8) % 150),
              static_cast<float>(90 + (hash >> 16) % 140)};
  }
  const float a8 = tint.a * alpha;
  // The dark backing shows the part not yet filled: at 0.25 a bar 200 pixels wide is coloured for
  // its first 50. A full panel needs no backing and an empty one no colour.
  if (fill < 0.999f) draw.AddRectFilled(a, b, Rgba(16, 20, 34, 0.85f * a8), r);
  if (fill > 0.001f) draw.AddRectFilled(a, {a.x + w * fill, b.y}, Shade(colour, 1.0f, a8), r);
  draw.AddRect(a, b, Rgba(255, 255, 255, 0.35f * a8), r, 0, 2.0f * scale);
}

}  // namespace stunt
