#pragma once

#include <imgui.h>

#include <string>

#include "platform/engine/color.h"

namespace stunt {

// The window's look: colours of the widgets by what they do, and the pictures
// drawn for the sprites the scenes name (the game ships no images here).
class PaintStyle {
 public:
  struct Rgb {
    float r = 0, g = 0, b = 0;  // 0..255
  };
  struct Look {
    Rgb colour;
    bool cover = false;  // a see-through cover, not a face
  };

  // The vehicle's body colour: the tests look for it in the track view.
  static constexpr Rgb kVehicle{232, 32, 40};
  // The body colour of vehicle `index` (the menu's and the track's).
  static Rgb VehicleColour(int index);

  static ImU32 Rgba(float r, float g, float b, float alpha);
  static ImU32 Shade(const Rgb& colour, float factor, float alpha);
  static Look ButtonLook(const std::string& name, const std::string& label);
  // A sprite by its name, filled to `fill` (0..1) from the left.
  static void Picture(ImDrawList& draw, const std::string& sprite, const Color& tint, float fill, ImVec2 a, ImVec2 b,
                      float scale, float alpha);
  // The prize wheel turned `degrees` counter-clockwise (the widget's own turn).
  static void PrizeWheel(ImDrawList& draw, ImVec2 a, ImVec2 b, float degrees, float alpha);
  // A side view of a car filling the box, facing right: the body of
  // CarBody on its two wheels standing still.
  static void CarPicture(ImDrawList& draw, ImVec2 a, ImVec2 b, const Rgb& body, float alpha);

  // Where a car's own metres land on the screen: x forward from the chassis
  // centre, y up, each a screen vector per metre.
  struct CarFrame {
    ImVec2 origin;
    ImVec2 along;
    ImVec2 up;
    ImVec2 At(float x, float y) const { return {origin.x + along.x * x + up.x * y, origin.y + along.y * x + up.y * y}; }
  };
  // The one vehicle shape of the window, the same in the menu and on the
  // track: body, cabin, windows, lights and wheel arches, over the chassis
  // box of the vehicles (4 m by 1 m); no wheels.
  static void CarBody(ImDrawList& draw, const CarFrame& frame, const Rgb& body, float alpha);
  // A wheel of `radius` pixels turned `radians` counter-clockwise.
  static void CarWheel(ImDrawList& draw, ImVec2 centre, float radius, float radians, float alpha);
};

}  // namespace stunt
