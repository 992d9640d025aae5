#pragma once

#include <string>
#include <vector>

#include "platform/engine/ref.h"

struct ImDrawList;
struct ImFont;

namespace stunt {

class RectFiller;

class Button;
class Engine;
class GameObject;
class Slider;

// Draws the active UI objects of every loaded scene from their components and
// rectangles, in hierarchy order, scaled from the 1920 x 1080 reference canvas
// to the window, and keeps what it drew for the mouse and the draw log.
class UiPainter {
 public:
  struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // window pixels, y down
    bool Contains(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  };
  // Label: the text drawn on a button or a drive control, at its drawn extent.
  // Ring: a picture that draws only a frame round what it marks (a glow, a
  // highlight). Card: the card a full-screen dialog draws round its content.
  enum class Kind { Panel, Popup, Text, Button, Slider, Image, Label, Ring, Card };
  struct Widget {
    Kind kind = Kind::Panel;
    Ref<GameObject> object;
    Box box;
    Ref<Button> button;    // Kind::Button
    Ref<Slider> slider;    // Kind::Slider
    bool blocks = false;   // takes the mouse from what lies below
    bool pointer = false;  // one of its components takes pointer down / up (a drive control)
    std::string caption;   // drawn over a picture that has no text of its own
  };

  // Reference canvas to window: uniform scale, centred.
  void SetWindow(int width, int height);
  float Scale() const { return scale_; }
  void SetFont(ImFont* font) { font_ = font; }
  void SetFiller(RectFiller* filler) { filler_ = filler; }
  void SetMouse(float x, float y, bool down) {
    mouseX_ = x;
    mouseY_ = y;
    mouseDown_ = down;
  }

  // Whether any canvas is up (a scene with UI), and whether it covers the view.
  void Paint(Engine& engine, ImDrawList& draw);

  const std::vector<Widget>& Widgets() const { return widgets_; }
  // The widget that takes the mouse at a point: the topmost button, slider or
  // pointer-taking widget under it, unless a panel drawn above it blocks; null when none.
  const Widget* At(float x, float y) const;

  // One line per drawn widget: kind, path, label, window rectangle.
  std::string DrawLog() const;
  static const char* KindName(Kind kind);
  // Whether a component of the object takes pointer down / up as a touch would.
  static bool TakesPointer(const GameObject& object);

 private:
  struct Frame {
    float x0, y0, x1, y1;  // reference pixels, y down
  };
  void PaintObject(GameObject& object, const Frame& parent, float alpha, int depth);
  // The same with the object's frame already placed (a turned parent places its children).
  void PaintPlaced(GameObject& object, const Frame& frame, float alpha, int depth);
  // An object's turn about its centre, degrees counter-clockwise (a prize wheel's spin).
  static float TurnOf(const GameObject& object);
  // Where an object stands inside its parent's frame, from its rectangle and anchor.
  static Frame FrameOf(const GameObject& object, const Frame& parent);
  static Frame ContentFrame(const GameObject& panel, const Frame& frame);
  void PaintPanel(GameObject& object, const Frame& frame, float alpha, int depth);
  void PaintCard(const Box& box, float alpha);
  // Dims `area` round a card that is about to be drawn over it.
  void DimAround(const Box& area, const Box& card, unsigned colour, float alpha);
  void PaintButton(GameObject& object, Button& button, const Frame& frame, float alpha);
  void PaintSlider(GameObject& object, Slider& slider, const Frame& frame, float alpha);
  void PaintImage(GameObject& object, const Frame& frame, float alpha);
  void PaintText(GameObject& object, const std::string& text, const Frame& frame, float alpha, bool onButton);
  // Whether a shown child of the button covers it whole (a level's lock), so its label stays unseen.
  static bool Covered(const GameObject& button);
  Box ToWindow(const Frame& f) const;
  void Add(Kind kind, GameObject& object, const Frame& frame, bool blocks);

  // A full-screen black is a cut between shots: drawn as a quick dip that
  // never holds the screen black. `t` is the seconds since it went up.
  static float CutAlpha(double t);

  ImDrawList* draw_ = nullptr;
  double now_ = 0.0;         // game seconds of the frame being painted
  bool blankUp_ = false;     // a cut was drawn last frame
  bool blankDrawn_ = false;  // ... and this frame
  double blankSince_ = 0.0;
  ImFont* font_ = nullptr;
  RectFiller* filler_ = nullptr;
  float scale_ = 1.0f;
  float offsetX_ = 0.0f;
  float offsetY_ = 0.0f;
  float mouseX_ = -1.0f;
  float mouseY_ = -1.0f;
  bool mouseDown_ = false;
  std::vector<Widget> widgets_;
};

}  // namespace stunt
