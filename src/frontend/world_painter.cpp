/*
 * Draws the physics world as a side view into an ImGui draw list and writes a text log of what it
 * drew. Paint runs the whole frame: it collects the car's bodies, places the view, then paints
 * from the sky forward to the progress bar. PlaceView sets the centre and scale that ToScreen
 * uses, so it has to come before anything placed in metres. PaintRoads also finds the level
 * object, which the wheel, the crowd and the progress bar then look things up in. The view's
 * smoothing, the dust and the crash flash carry state from one frame to the next.
 */
#include "frontend/world_painter.h"

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/paint_style.h"
#include "frontend/rect_filler.h"
#include "game/game_play_manager.h"
#include "game/track_plan.h"
#include "menus/main_menu.h"
#include "platform/engine/engine.h"
#include "platform/packages/follow_camera.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas_group.h"
#include "scenes/vehicle_builder.h"

namespace stunt {
namespace {

using Rgb = PaintStyle::Rgb;

ImU32 Col(const Rgb& c, float alpha = 1.0f) { return PaintStyle::Rgba(c.r, c.g, c.b, alpha); }

constexpr Rgb kRoadTop{92, 94, 104};
constexpr Rgb kRoadSlab{44, 46, 54};
constexpr Rgb kStripe{250, 210, 60};
constexpr Rgb kGrass{74, 150, 62};
constexpr Rgb kEarth{120, 86, 52};
constexpr Rgb kSteel{62, 64, 74};
constexpr Rgb kSpike{205, 210, 222};
constexpr Rgb kWater{28, 88, 168};
constexpr Rgb kFoam{120, 180, 235};
constexpr float kPi = 3.14159265f;

// Reads the fixture's user data as a Collider pointer, so anything else stored there would be
// misread. Fixtures without user data give null, which callers have to allow for.
const GameObject* OwnerOf(b2Fixture* fixture) {
  const auto* collider = reinterpret_cast<const Collider*>(fixture->GetUserData().pointer);
  return collider ? collider->gameObject() : nullptr;
}

// The vehicle an object is part of ("Vehicle<index>"), or null.
const GameObject* VehicleOf(const GameObject* object) {
  // The search begins with the object itself and climbs. rfind from position 0 is a plain "starts
  // with" test.
  for (const GameObject* o = object; o; o = o->Parent()) {
    if (o->name().rfind("Vehicle", 0) == 0) return o;
  }
  return nullptr;
}

// The index a vehicle or its cut-scene model carries at the end of its name.
int VehicleIndex(const GameObject& vehicle) {
  const std::string& name = vehicle.name();
  // Steps back over the trailing digits: "Vehicle12" stops at 7 and yields 12. A name without a
  // number yields 0, the same as an explicit 0. The cast is needed because isdigit is undefined
  // for negative char values.
  size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  return digits < name.size() ? std::atoi(name.c_str() + digits) : 0;
}

// A child of `parent` by name, active or not.
const GameObject* ChildNamed(const GameObject* parent, const char* name) {
  // Accepting null lets lookups be nested, as PaintCrowd does, without a check between them. Only
  // direct children are searched.
  if (!parent) return nullptr;
  for (const Transform* child : parent->transform().Children()) {
    if (child->gameObject()->name() == name) return child->gameObject();
  }
  return nullptr;
}

// The car a shot frames: the live vehicle, else the cut-scene's model of it.
const GameObject* Subject(Engine& engine, bool* model) {
  *model = false;
  // A live vehicle wins over the models. When its object is inactive the search falls through to
  // the cut-scene's cars, and the first active one is taken.
  if (const Component* car = engine.FindComponentByClass("VehicleController");
      car && car->gameObject()->activeInHierarchy()) {
    return car->gameObject();
  }
  if (const GameObject* models = engine.FindByName("CutSceneCars")) {
    for (const Transform* child : models->transform().Children()) {
      if (child->gameObject()->activeInHierarchy()) {
        *model = true;
        return child->gameObject();
      }
    }
  }
  return nullptr;
}

// Box2D lists a contact as soon as two bounding boxes overlap, so IsTouching is needed to know
// that the shapes really meet. Sensors are left out, or passing through a checkpoint would count
// as standing on something.
bool Touching(const b2Body* body) {
  for (const b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
    const b2Contact* c = e->contact;
    if (c->IsTouching() && !c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor()) return true;
  }
  return false;
}

// A repeatable pseudo-random 0..1 for star `i`, coordinate `k`.
float Scatter(int i, int k) {
  // Unsigned arithmetic wraps by definition, so the mixing is repeatable. The same pair gives the
  // same value in each frame, which keeps the stars from flickering. The result runs from 0 to
  // 0.9999.
  unsigned h = static_cast<unsigned>(i) * 2654435761u + static_cast<unsigned>(k) * 40503u + 12345u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h % 10000u) / 10000.0f;
}

constexpr float kShotNearest = 9.0f;    // metres of height a close shot still shows
constexpr double kLandingAfter = 0.35;  // s in the air that make a landing throw dust
constexpr double kPuffLife = 0.8;       // s a puff of dust lasts
constexpr double kFlashLength = 0.35;   // s of the crash flash (real time)

}  // namespace

// Maps metres to pixels with the view's centre in the middle of the window. Y is flipped, as the
// world's points up and the screen's down. At 30 pixels a metre in 1280x720, a point 2 m right of
// the centre and 1 m above it lands on 700,330.
ImVec2 WorldPainter::ToScreen(float x, float y) const {
  return {width_ * 0.5f + (x - centreX_) * pixelsPerMetre_, height_ * 0.5f - (y - centreY_) * pixelsPerMetre_};
}

// Takes the top left and bottom right corners and writes position and size. The longest text the
// callers build is 95 characters, which with four full-length integers makes 146, so a line fits
// the buffer.
void WorldPainter::Log(const char* what, ImVec2 a, ImVec2 b) {
  char line[160];
  std::snprintf(line, sizeof line, "%s @ %d,%d %dx%d\n", what, static_cast<int>(a.x), static_cast<int>(a.y),
                static_cast<int>(b.x - a.x), static_cast<int>(b.y - a.y));
  log_ += line;
}

// Fills the band between two outlines that share an index: top[i] is joined to bottom[i]. Fewer
// than two points enclose nothing.
void WorldPainter::Strip(ImDrawList& draw, const ImVec2* top, const ImVec2* bottom, int count, ImU32 colour) {
  if (count < 2) return;
  // On whole pixels across, so that neighbouring triangles meet without a
  // seam of background between them.
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  // ImGui expects exactly the reserved numbers of indices and vertices to be written. The base
  // index is read after this call, which may begin a new vertex range, and before the vertices,
  // which advance it.
  draw.PrimReserve((count - 1) * 6, count * 2);
  const auto base = static_cast<ImDrawIdx>(draw._VtxCurrentIdx);
  for (int i = 0; i < count; ++i) {
    draw.PrimWriteVtx({std::round(top[i].x), top[i].y}, uv, colour);
    draw.PrimWriteVtx({std::round(bottom[i].x), bottom[i].y}, uv, colour);
  }
  for (int i = 0; i + 1 < count; ++i) {
    const auto t0 = static_cast<ImDrawIdx>(base + 2 * i);
    // Even vertices are top points and odd ones bottom points. With base 0 the second stretch uses
    // 2 to 5, as the triangles 2,4,3 and 3,4,5.
    for (const int k : {0, 2, 1, 1, 2, 3}) draw.PrimWriteIdx(static_cast<ImDrawIdx>(t0 + k));
  }
}

// Paints over the whole window, so it has to be the first thing drawn. It reads the view's centre
// and scale for the drift of stars and hills.
void WorldPainter::PaintSky(ImDrawList& draw, bool night) {
  if (night) {
    filler_->Gradient(draw, {0, 0}, {width_, height_}, PaintStyle::Rgba(6, 10, 32, 1), PaintStyle::Rgba(36, 46, 92, 1));
    // Stars, drifting a little with the view, and the moon.
    const float drift = std::fmod(centreX_ * 0.8f, width_);
    for (int i = 0; i < 80; ++i) {
      // fmod keeps the sign of its first argument, so a star that has drifted off the left edge
      // comes out negative and is moved in from the right. In a window 1280 wide, 100 less a drift
      // of 300 gives -200, drawn at 1080.
      float x = std::fmod(Scatter(i, 0) * width_ - drift, width_);
      if (x < 0.0f) x += width_;
      const float y = Scatter(i, 1) * height_ * 0.6f;
      const float s = 1.0f + 2.0f * Scatter(i, 2) * height_ / 720.0f;
      draw.AddRectFilled({x, y}, {x + s, y + s}, PaintStyle::Rgba(255, 255, 230, 0.5f + 0.5f * Scatter(i, 3)));
    }
    const ImVec2 moon{width_ * 0.8f, height_ * 0.17f};
    const float r = height_ * 0.055f;
    draw.AddCircleFilled(moon, r * 1.6f, PaintStyle::Rgba(240, 240, 200, 0.08f), 32);
    draw.AddCircleFilled(moon, r, PaintStyle::Rgba(244, 242, 214, 1), 32);
    draw.AddCircleFilled({moon.x - r * 0.3f, moon.y - r * 0.2f}, r * 0.22f, PaintStyle::Rgba(210, 208, 184, 1), 12);
    draw.AddCircleFilled({moon.x + r * 0.35f, moon.y + r * 0.3f}, r * 0.15f, PaintStyle::Rgba(210, 208, 184, 1), 12);
  } else {
    filler_->Gradient(draw, {0, 0}, {width_, height_}, PaintStyle::Rgba(70, 140, 220, 1),
                      PaintStyle::Rgba(196, 226, 248, 1));
  }
  // Two ranges of far hills, each a smooth profile moving slower than the
  // track: the part above their lowest dip as one strip, the rest one fill.
  struct Range {
    // pace is the share of the view's movement the hills follow. base and rise are fractions of
    // the window's height, and waves is in radians per metre. For the first range the outline
    // stays between 0.56 and 0.76 of the height.
    float pace, base, rise, waves;
    Rgb day, dark;
  };
  static constexpr Range kRanges[] = {{0.2f, 0.76f, 0.2f, 0.11f, {132, 180, 164}, {30, 44, 66}},
                                      {0.45f, 0.86f, 0.15f, 0.07f, {98, 160, 110}, {22, 36, 48}}};
  constexpr int kMaxPoints = 256;
  ImVec2 top[kMaxPoints];
  ImVec2 bottom[kMaxPoints];
  for (const Range& range : kRanges) {
    // The step widens with the window so that the points reach the right edge within the arrays.
    // At 1280 it is 12 pixels and 108 points are used; at 8192 it is about 32 pixels.
    const float step = std::max(12.0f, width_ / (kMaxPoints - 2));
    int n = 0;
    float lowest = 0.0f;
    for (float sx = 0.0f; n < kMaxPoints; sx += step) {
      // When the view moves 10 m, the far range shifts by 2 m and the near one by 4.5 m, which
      // gives the sense of depth.
      const float wx = (std::min(sx, width_) - width_ * 0.5f) / pixelsPerMetre_ + centreX_ * range.pace;
      // The two waves add at most 0.3 and 0.2 to the middle value, so hill stays between 0 and 1.
      const float hill = 0.5f + 0.3f * std::sin(wx * range.waves) + 0.2f * std::sin(wx * range.waves * 3.3f + 1.0f);
      top[n] = {std::min(sx, width_), height_ * (range.base - range.rise * hill)};
      // Screen y grows downwards, so the largest y is the lowest dip.
      lowest = std::max(lowest, top[n].y);
      ++n;
      // The last point was clamped to the right edge, so the outline ends exactly there.
      if (sx >= width_) break;
    }
    for (int i = 0; i < n; ++i) bottom[i] = {top[i].x, lowest};
    const ImU32 colour = Col(night ? range.dark : range.day);
    Strip(draw, top, bottom, n, colour);
    // Rounded down to start at or just above the strip's flat bottom, so no line of sky shows
    // between the two.
    filler_->Fill(draw, {0.0f, std::floor(lowest)}, {width_, height_}, colour);
  }
}

// Returns false, with an empty log and nothing drawn, when there is no physics world, no body in
// it or no area to draw on. The car, wheel and size members are renewed here, and the painting
// methods rely on them.
bool WorldPainter::Paint(Engine& engine, ImDrawList& draw, int width, int height) {
  log_.clear();
  PhysicsWorld* physics = engine.FindSystem<PhysicsWorld>();
  if (!physics || physics->World().GetBodyCount() == 0 || width <= 0 || height <= 0) return false;
  width_ = static_cast<float>(width);
  height_ = static_cast<float>(height);
  const double now = engine.clock().GameTime();
  const bool night = MainMenu::DayNight_ == 1;
  // The live car's parts, for the view and the drawing.
  chassis_ = nullptr;
  vehicle_ = nullptr;
  // The body pointers belong to the physics world, so the list is rebuilt each frame rather than
  // kept.
  wheels_.clear();
  for (b2Body* body = physics->World().GetBodyList(); body; body = body->GetNext()) {
    if (!body->IsEnabled() || body->GetType() != b2_dynamicBody) continue;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      const GameObject* vehicle = f->IsSensor() ? nullptr : VehicleOf(OwnerOf(f));
      if (!vehicle) continue;
      // The first solid polygon found on a vehicle is taken as its chassis and solid circles as
      // its wheels. Further polygons are ignored.
      if (f->GetType() == b2Shape::e_polygon && !chassis_) {
        chassis_ = body;
        vehicle_ = vehicle;
      } else if (f->GetType() == b2Shape::e_circle) {
        wheels_.push_back(body);
      }
    }
  }
  // Needs the window's size set above, and lastGameTime_ still holding the previous frame's time.
  PlaceView(engine);
  PaintSky(draw, night);
  log_ += night ? "world sky night\n" : "world sky day\n";
  PaintRoads(*physics, draw);
  PaintTriggers(*physics, draw, now);
  PaintMarkers(draw);
  // The back row goes in before the car and the front row after it, so the car passes between
  // them.
  PaintCrowd(draw, now, false);
  PaintEffects(draw, now);
  PaintCar(draw);
  PaintModel(draw);
  PaintCrowd(draw, now, true);
  // The flash runs on real time, so its fade does not depend on how game time moves.
  PaintFlash(draw, engine.clock().RealTime());
  PaintProgress(draw);
  // Stored last, because PlaceView and PaintEffects both compare the current time with the
  // previous frame's.
  lastGameTime_ = now;
  return true;
}

// Draws the chain shapes of enabled static bodies. Neighbouring edges are gathered into a run of
// screen points and painted together, as ground and walls are handled edge by edge instead.
void WorldPainter::PaintRoads(PhysicsWorld& physics, ImDrawList& draw) {
  const float bottom = height_ + 4.0f;
  const float slab = 1.4f * pixelsPerMetre_;
  // The surface keeps at least 3 pixels, so it remains visible when the view is far out.
  const float surface = std::max(3.0f, 0.3f * pixelsPerMetre_);
  // Found anew each frame, so no level from an earlier frame is used by the methods that follow.
  level_ = nullptr;
  std::vector<ImVec2> top;
  std::vector<ImVec2> under;
  // Paints the gathered run and empties it. The deep slab goes first and the thin surface over its
  // upper part, both hanging down from the same outline.
  const auto flush = [&] {
    const int n = static_cast<int>(top.size());
    if (n >= 2) {
      under.resize(top.size());
      for (int i = 0; i < n; ++i) under[i] = {top[i].x, top[i].y + slab};
      Strip(draw, top.data(), under.data(), n, Col(kRoadSlab));
      for (int i = 0; i < n; ++i) under[i] = {top[i].x, top[i].y + surface};
      Strip(draw, top.data(), under.data(), n, Col(kRoadTop));
      // The centre line, a dash on every other stretch.
      for (int i = 0; i + 1 < n; i += 2) {
        draw.AddLine({top[i].x, top[i].y + slab * 0.45f}, {top[i + 1].x, top[i + 1].y + slab * 0.45f}, Col(kStripe),
                     std::max(1.5f, 0.08f * pixelsPerMetre_));
      }
    }
    top.clear();
  };
  for (b2Body* body = physics.World().GetBodyList(); body; body = body->GetNext()) {
    if (!body->IsEnabled() || body->GetType() != b2_staticBody) continue;
    const b2Transform& xf = body->GetTransform();
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      if (f->IsSensor() || f->GetType() != b2Shape::e_chain) continue;
      const GameObject* owner = OwnerOf(f);
      // The level is the parent that carries a TrackPlan. The first one met is kept, and the
      // lookup is skipped from then on.
      if (owner && !level_ && owner->Parent() && owner->Parent()->GetComponent<TrackPlan>()) level_ = owner->Parent();
      const bool ground = owner && (owner->name() == "Ground" || owner->name() == "CatchFloor");
      const auto* chain = static_cast<const b2ChainShape*>(f->GetShape());
      // A chain of m_count vertices has one edge fewer, hence the bound.
      for (int i = 0; i + 1 < chain->m_count; ++i) {
        const b2Vec2 w0 = b2Mul(xf, chain->m_vertices[i]);
        const b2Vec2 w1 = b2Mul(xf, chain->m_vertices[i + 1]);
        const ImVec2 a = ToScreen(w0.x, w0.y);
        const ImVec2 b = ToScreen(w1.x, w1.y);
        // An edge well outside the window ends the run. Without the flush, the next visible edge
        // would be joined to the last one across the skipped stretch.
        if (std::max(a.x, b.x) < -50.0f || std::min(a.x, b.x) > width_ + 50.0f) {
          flush();
          continue;
        }
        if (ground) {
          // A plain fill below the lower end, a sliver of triangle above it.
          const float low = std::max(a.y, b.y);
          // Takes a as the left end, so ground vertices have to run from left to right. Rounding
          // outwards makes neighbouring fills overlap instead of leaving gaps, and the clamps keep
          // long edges near the window.
          filler_->Fill(draw, {std::floor(std::max(a.x, -1.0f)), std::floor(low)},
                        {std::ceil(std::min(b.x, width_ + 1.0f)), bottom}, Col(kEarth));
          // The triangle's third corner lies under the higher end, level with the lower one. Below
          // half a pixel of slope it would not be visible.
          if (std::fabs(a.y - b.y) > 0.5f)
            draw.AddTriangleFilled(a, b, a.y > b.y ? ImVec2{b.x, a.y} : ImVec2{a.x, b.y}, Col(kEarth));
          draw.AddLine(a, b, Col(kGrass), std::max(3.0f, 0.5f * pixelsPerMetre_));
          continue;
        }
        // Steep means a run of less than 0.3 of the rise: 1 m across and 4 m up is a wall (1 <
        // 1.2), while 1 m across and 3 m up is still road (1 > 0.9).
        if (std::fabs(w1.x - w0.x) < 0.3f * std::fabs(w1.y - w0.y)) {
          // A barrier or the face of a road's edge: a wall, not a stretch of road.
          flush();
          const float half = 0.3f * pixelsPerMetre_;
          // The wall is centred on the edge's first point and reaches a slab's depth below its
          // lower end, so it meets the road beside it.
          filler_->Fill(draw, {a.x - half, std::min(a.y, b.y)}, {a.x + half, std::max(a.y, b.y) + slab},
                        Col(kRoadSlab));
          filler_->Fill(draw, {a.x - half, std::min(a.y, b.y)}, {a.x + half, std::min(a.y, b.y) + surface},
                        Col(kStripe));
          continue;
        }
        // Only the first edge of a run adds its near end. For later edges that point is already
        // there as the previous far end.
        if (top.empty()) top.push_back(a);
        top.push_back(b);
      }
      // Ends the run with the chain, so that separate chains are not bridged.
      flush();
    }
  }
}

// low and high are the zone's top left and bottom right on the screen, since PaintTriggers takes
// the smallest and largest pixel values. OffTrack is drawn as water, other names as spikes.
void WorldPainter::PaintHazard(ImDrawList& draw, const GameObject& zone, ImVec2 low, ImVec2 high, double now) {
  const float u = pixelsPerMetre_;
  // Cut to a metre beyond either side of the window, so a very long zone costs no more than a
  // visible one.
  const float left = std::max(low.x, -u);
  const float right = std::min(high.x, width_ + u);
  if (zone.name() == "OffTrack") {
    // Falling off the track ends in the water below it.
    filler_->Fill(draw, {left, std::max(low.y, 0.0f)}, {right, std::min(high.y, height_)}, Col(kWater));
    // With the waterline out of sight the fill above is enough. The foam and the log line are left
    // out.
    if (low.y > height_ || low.y + 0.5f * u < 0.0f) return;
    ImVec2 crest[130];
    ImVec2 foot[130];
    int n = 0;
    // At most 128 steps cross the visible width, which keeps the points within the arrays of 130.
    const float step = std::max(10.0f, (right - left) / 128.0f);
    for (float x = left; n < 130; x += step) {
      const float cx = std::min(x, right);
      // The wave is computed from the world position, so it stays with the track when the view
      // moves and travels only with time.
      const float wx = (cx - width_ * 0.5f) / u + centreX_;
      // The crest moves between 0.04 m and 0.32 m above the waterline.
      crest[n] = {cx, low.y - (0.18f + 0.14f * std::sin(wx * 1.4f + static_cast<float>(now) * 2.5f)) * u};
      foot[n] = {cx, low.y + 0.35f * u};
      ++n;
      if (x >= right) break;
    }
    Strip(draw, crest, foot, n, Col(kFoam));
    Log("world hazard water OffTrack", {left, low.y - 0.3f * u}, {right, high.y});
    return;
  }
  // A gap's crash zone: a bed of spikes on a striped beam across the pit.
  const float beam = 0.55f * u;
  // Two legs half a metre in from the ends carry the beam down to the bottom of the zone.
  for (const float x : {low.x + 0.5f * u, high.x - 0.5f * u}) {
    filler_->Fill(draw, {x - 0.22f * u, std::max(low.y, 0.0f)}, {x + 0.22f * u, std::min(high.y, height_)},
                  Col(kSteel, 1));
  }
  filler_->Fill(draw, {left, low.y}, {right, low.y + beam}, Col(kSteel));
  const float stripe = 1.0f * u;
  for (float x = low.x; x < high.x; x += stripe) {
    // Stripes start from the zone's own edge and are skipped when out of sight. Starting at the
    // window's edge instead would make them slide along the beam as the view moves.
    if (x + stripe < 0.0f || x > width_) continue;
    const float x1 = std::min(x + stripe * 0.5f, high.x);
    draw.AddQuadFilled({x, low.y + beam}, {x + stripe * 0.3f, low.y}, {x1 + stripe * 0.3f, low.y}, {x1, low.y + beam},
                       Col(kStripe));
  }
  const float spike = 0.8f * u;
  // Draws whole spikes only, 0.8 m wide, so a zone of 4 m gets five. The half pixel of tolerance
  // keeps rounding in the repeated additions from dropping the last one.
  for (float x = low.x; x + spike <= high.x + 0.5f; x += spike) {
    if (x + spike < 0.0f || x > width_) continue;
    const ImVec2 tip{x + spike * 0.5f, low.y - 1.1f * u};
    // A light left half and a darker right half give the spike its shape, and a small red triangle
    // covers the tip.
    draw.AddTriangleFilled({x, low.y}, tip, {x + spike * 0.5f, low.y}, Col(kSpike));
    draw.AddTriangleFilled({x + spike * 0.5f, low.y}, tip, {x + spike, low.y}, PaintStyle::Shade(kSpike, 0.7f, 1));
    draw.AddTriangleFilled({tip.x - spike * 0.12f, tip.y + 0.3f * u}, tip, {tip.x + spike * 0.12f, tip.y + 0.3f * u},
                           PaintStyle::Rgba(200, 30, 30, 1));
  }
  char what[96];
  std::snprintf(what, sizeof what, "world hazard spikes %s", zone.name().c_str());
  Log(what, {low.x, low.y - 1.1f * u}, {high.x, low.y + beam});
}

// low and high are the trigger's screen corners. The whole gate is measured from the road's height
// and the trigger's middle, so the trigger's width does not change its size.
void WorldPainter::PaintFinishGate(ImDrawList& draw, ImVec2 low, ImVec2 high) {
  // The trigger stands from a metre under the road to 11 m over it.
  const float u = pixelsPerMetre_;
  const float road = high.y - 1.0f * u;
  const float line = (low.x + high.x) * 0.5f;
  // A checked band across the road at the line.
  const float cell = 0.35f * u;
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 3; ++col) {
      const bool dark = (row + col) % 2 == 0;
      // Three cells wide, so starting one and a half cells to the left centres the band on the
      // line.
      const float x = line - 1.5f * cell + col * cell;
      draw.AddRectFilled({x, road + row * cell}, {x + cell, road + (row + 1) * cell},
                         dark ? PaintStyle::Rgba(20, 20, 20, 1) : PaintStyle::Rgba(250, 250, 250, 1));
    }
  }
  // The arch: two posts and a banner over the road, chequered under a red board.
  // Under the sponsor's wheel, whose rim comes down to 8 m over the road.
  const float postTop = road - 6.4f * u;
  const float half = 3.2f * u;
  for (const float x : {line - half, line + half}) {
    filler_->Fill(draw, {x - 0.25f * u, postTop}, {x + 0.25f * u, road}, PaintStyle::Rgba(225, 228, 236, 1));
    filler_->Fill(draw, {x - 0.25f * u, postTop}, {x + 0.25f * u, postTop + 0.4f * u}, PaintStyle::Rgba(40, 40, 48, 1));
  }
  const float board = 1.3f * u;
  filler_->Fill(draw, {line - half - 0.4f * u, postTop - board}, {line + half + 0.4f * u, postTop},
                PaintStyle::Rgba(206, 40, 46, 1));
  // Twelve squares fill the banner's width: 6.4 m between the posts plus 0.4 m on either side is
  // 7.2 m, or 0.6 m a square.
  const float square = (2.0f * half + 0.8f * u) / 12.0f;
  // White under the black squares (the fill goes first among the draw commands).
  filler_->Fill(draw, {line - half - 0.4f * u, postTop}, {line + half + 0.4f * u, postTop + 2.0f * square},
                PaintStyle::Rgba(250, 250, 250, 1));
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 12; ++col) {
      if ((row + col) % 2 != 0) continue;
      const float x = line - half - 0.4f * u + col * square;
      draw.AddRectFilled({x, postTop + row * square}, {x + square, postTop + (row + 1) * square},
                         PaintStyle::Rgba(20, 20, 20, 1));
    }
  }
  ImFont* font = ImGui::GetFont();
  const float size = board * 0.8f;
  const char* kText = "FINISH";
  // The huge maximum width and the zero wrap width measure the text as one line, which is then
  // centred on the board by its extent.
  const ImVec2 extent = font->CalcTextSizeA(size, 1e6f, 0.0f, kText);
  draw.AddText(font, size, {line - extent.x * 0.5f, postTop - board * 0.5f - extent.y * 0.5f},
               PaintStyle::Rgba(255, 255, 255, 1), kText);
  Log("world finish-gate Finish", {line - half - 0.4f * u, postTop - board}, {line + half + 0.4f * u, road});
}

// Draws the polygon fixtures that are not part of a vehicle: solid ones as plain blocks, sensors
// by their owner's tag. Sensors with other tags stay invisible.
void WorldPainter::PaintTriggers(PhysicsWorld& physics, ImDrawList& draw, double now) {
  for (b2Body* body = physics.World().GetBodyList(); body; body = body->GetNext()) {
    if (!body->IsEnabled()) continue;
    const b2Transform& xf = body->GetTransform();
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      const GameObject* owner = OwnerOf(f);
      if (!owner || f->GetType() != b2Shape::e_polygon || VehicleOf(owner)) continue;
      const auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
      ImVec2 points[b2_maxPolygonVertices];
      // Starts as an inside-out box, so the first vertex sets both corners.
      ImVec2 low{1e9f, 1e9f};
      ImVec2 high{-1e9f, -1e9f};
      for (int i = 0; i < polygon->m_count; ++i) {
        const b2Vec2 w = b2Mul(xf, polygon->m_vertices[i]);
        points[i] = ToScreen(w.x, w.y);
        low = {std::min(low.x, points[i].x), std::min(low.y, points[i].y)};
        high = {std::max(high.x, points[i].x), std::max(high.y, points[i].y)};
      }
      // The finish gate reaches a little past its trigger; the rest stays inside.
      const float margin = 4.0f * pixelsPerMetre_;
      // Skipped zones are not logged either, so the log holds what is in or near the window.
      if (high.x + margin < 0.0f || low.x - margin > width_ || high.y < -margin || low.y > height_ + margin) continue;
      if (!f->IsSensor()) {
        // Uses the transformed vertices rather than the box, so a tilted block is drawn tilted.
        draw.AddConvexPolyFilled(points, polygon->m_count, PaintStyle::Rgba(150, 120, 90, 1));
        draw.AddPolyline(points, polygon->m_count, PaintStyle::Rgba(80, 60, 40, 1), ImDrawFlags_Closed, 2.0f);
        continue;
      }
      const std::string& tag = owner->tag();
      if (tag == "Savepoint") {
        // A checkpoint: a pole with a pennant, up from the road (the
        // trigger reaches a metre below it).
        const float u = pixelsPerMetre_;
        const float x = (low.x + high.x) * 0.5f;
        const float road = high.y - 1.0f * u;
        const float top = road - 5.5f * u;
        filler_->Fill(draw, {x - 0.1f * u, top}, {x + 0.1f * u, road}, PaintStyle::Rgba(230, 230, 240, 1));
        draw.AddTriangleFilled({x, top}, {x + 1.4f * u, top + 0.45f * u}, {x, top + 0.9f * u},
                               PaintStyle::Rgba(40, 130, 255, 1));
      } else if (tag == "Crash") {
        PaintHazard(draw, *owner, low, high, now);
      } else if (tag == "Finish") {
        PaintFinishGate(draw, low, high);
      } else if (tag == "civil") {
        // Stands on the box's lower edge and is scaled to its height: a box 54 pixels high gives
        // 30 pixels per metre of figure.
        Figure(draw, {(low.x + high.x) * 0.5f, high.y}, (high.y - low.y) / 1.8f, PaintStyle::Rgba(40, 90, 200, 1),
               0.0f);
      }
    }
  }
}

// Draws a standing figure about 1.85 times u tall with its feet at foot, so u sets the size apart
// from the view's scale. cheer runs from 0, arms down, to 1, arms up, and values outside are
// clamped.
void WorldPainter::Figure(ImDrawList& draw, ImVec2 foot, float u, ImU32 shirt, float cheer) {
  const ImU32 skin = PaintStyle::Rgba(240, 196, 160, 1);
  const ImU32 trousers = PaintStyle::Rgba(40, 42, 62, 1);
  const float hip = foot.y - 0.9f * u;
  const float shoulder = foot.y - 1.4f * u;
  draw.AddQuadFilled({foot.x - 0.2f * u, foot.y}, {foot.x - 0.12f * u, hip}, {foot.x + 0.02f * u, hip},
                     {foot.x - 0.04f * u, foot.y}, trousers);
  draw.AddQuadFilled({foot.x + 0.04f * u, foot.y}, {foot.x - 0.02f * u, hip}, {foot.x + 0.12f * u, hip},
                     {foot.x + 0.2f * u, foot.y}, trousers);
  draw.AddRectFilled({foot.x - 0.2f * u, shoulder - 0.05f * u}, {foot.x + 0.2f * u, hip + 0.05f * u}, shirt, 0.12f * u);
  // Arms: down at the sides, or up and waving.
  for (const float side : {-1.0f, 1.0f}) {
    const float raise = std::clamp(cheer, 0.0f, 1.0f);
    const ImVec2 from{foot.x + side * 0.17f * u, shoulder + 0.05f * u};
    // At 0 the hand is 0.55 u below the start of the arm, at 1 it is 0.5 u above, and it moves
    // outwards on the way.
    const ImVec2 to{from.x + side * (0.12f + 0.25f * raise) * u, from.y + (0.55f - 1.05f * raise) * u};
    draw.AddLine(from, to, shirt, std::max(2.0f, 0.13f * u));
    draw.AddCircleFilled(to, std::max(1.5f, 0.08f * u), skin, 8);
  }
  draw.AddCircleFilled({foot.x, shoulder - 0.25f * u}, 0.2f * u, skin, 16);
}

void WorldPainter::PaintMarkers(ImDrawList& draw) {
  // The sponsor's wheel over the finish line.
  const GameObject* wheel = ChildNamed(level_, "FinishWheel");
  if (wheel && wheel->activeInHierarchy()) {
    const Vector3 p = wheel->transform().Position();
    const ImVec2 c = ToScreen(p.x, p.y);
    const float r = 4.0f * pixelsPerMetre_;
    if (c.x + r > 0.0f && c.x - r < width_) {
      const float turn = wheel->transform().EulerAngles().z * kPi / 180.0f;
      draw.AddCircle(c, r, PaintStyle::Rgba(250, 250, 255, 0.9f), 40, 4.0f);
      for (int i = 0; i < 8; ++i) {
        // Eight spokes an eighth of a turn apart, about 0.785 radians, all offset by the wheel's
        // own rotation.
        const float a = turn + static_cast<float>(i) * 0.785f;
        const ImVec2 rim{c.x + std::cos(a) * r, c.y + std::sin(a) * r};
        draw.AddLine(c, rim, PaintStyle::Rgba(230, 230, 240, 0.8f), 2.0f);
        draw.AddCircleFilled(rim, 0.45f * pixelsPerMetre_, PaintStyle::Rgba(255, 120, 40, 1), 12);
      }
    }
  }
}

void WorldPainter::PaintCrowd(ImDrawList& draw, double now, bool front) {
  // The cut-scene's crowd: a row behind the car, and nearer the viewer (lower
  // on the screen, drawn over the road's edge) a row either side of it.
  const GameObject* crowd = ChildNamed(ChildNamed(level_, "FinishCutScene"), "Spectators");
  if (!crowd || !crowd->activeInHierarchy()) return;
  const Vector3 p = crowd->transform().Position();
  static constexpr Rgb kShirts[] = {{60, 80, 200},   {230, 160, 30}, {40, 160, 90}, {200, 60, 140},
                                    {240, 240, 240}, {120, 70, 200}, {30, 170, 200}};
  const float u = pixelsPerMetre_;
  const float t = static_cast<float>(now);
  ImVec2 low{1e9f, 1e9f};
  ImVec2 high{-1e9f, -1e9f};
  // Draws one spectator and widens the logged box around it. lift moves the feet up or down in
  // metres, and i picks the shirt, the phase and the height of the hop.
  const auto one = [&](float x, float lift, float scale, int i) {
    // Swings between 0 and 1. The offset by index keeps neighbours out of step.
    const float cheer = 0.5f + 0.5f * std::sin(t * 7.0f + static_cast<float>(i) * 1.7f);
    const float hop = (i % 2 == 0 ? 0.25f : 0.1f) * cheer * u;
    const ImVec2 foot = ToScreen(x, p.y + lift);
    Figure(draw, {foot.x, foot.y - hop}, u * scale, Col(kShirts[i % std::size(kShirts)]), cheer);
    low = {std::min(low.x, foot.x - 0.4f * u * scale), std::min(low.y, foot.y - hop - 1.9f * u * scale)};
    high = {std::max(high.x, foot.x + 0.4f * u * scale), std::max(high.y, foot.y)};
  };
  if (front) {
    // The offsets leave the middle, from -4.4 m to 4.2 m, open so that the front row does not
    // cover the car.
    const float offsets[] = {-6.2f, -4.4f, 4.2f, 6.0f};
    for (int i = 0; i < 4; ++i) one(p.x + offsets[i], -1.1f, 1.15f, i + 3);
    Log("world spectators front", low, high);
  } else {
    // Eight figures 2 m apart from -7 m to 7 m around the crowd's position, smaller and raised to
    // look farther away.
    for (int i = 0; i < 8; ++i) one(p.x - 7.0f + 2.0f * static_cast<float>(i), 0.6f, 0.8f, i);
    Log("world spectators back", low, high);
  }
}

void WorldPainter::PaintCar(ImDrawList& draw) {
  if (!chassis_ || !vehicle_) return;
  const b2Transform& xf = chassis_->GetTransform();
  // Cosine and sine of the chassis angle, scaled to pixels. The frame takes the car's forward and
  // up directions on the screen, with y negated for the flip. On level road these are one metre to
  // the right and one metre up.
  const float c = xf.q.c * pixelsPerMetre_;
  const float s = xf.q.s * pixelsPerMetre_;
  const PaintStyle::CarFrame frame{ToScreen(xf.p.x, xf.p.y), {c, -s}, {-s, -c}};
  const float reach = 2.6f * pixelsPerMetre_;
  // Leaves before the log line, so a car out of sight at the sides is not reported.
  if (frame.origin.x + reach < 0.0f || frame.origin.x - reach > width_) return;
  PaintStyle::CarBody(draw, frame, PaintStyle::VehicleColour(VehicleIndex(*vehicle_)), 1.0f);
  for (b2Body* wheel : wheels_) {
    const b2Vec2 w = wheel->GetPosition();
    const b2Fixture* f = wheel->GetFixtureList();
    // The radius comes from the wheel's first fixture, so the drawing follows the physics. The
    // builder's constant serves a body without one.
    const float r = (f ? f->GetShape()->m_radius : VehicleBuilder::kWheelRadius) * pixelsPerMetre_;
    PaintStyle::CarWheel(draw, ToScreen(w.x, w.y), r, wheel->GetAngle(), 1.0f);
  }
  char what[96];
  std::snprintf(what, sizeof what, "world car %s", vehicle_->name().c_str());
  Log(what, {frame.origin.x - reach, frame.origin.y - reach}, {frame.origin.x + reach, frame.origin.y + reach});
}

void WorldPainter::PaintEffects(ImDrawList& draw, double now) {
  const float u = pixelsPerMetre_;
  // The nitro's flame out of the exhaust, flickering.
  if (const GameObject* flame = ChildNamed(vehicle_, "AfterBurner"); chassis_ && flame && flame->activeInHierarchy()) {
    const b2Transform& xf = chassis_->GetTransform();
    const PaintStyle::CarFrame frame{ToScreen(xf.p.x, xf.p.y), {xf.q.c * u, -xf.q.s * u}, {-xf.q.s * u, -xf.q.c * u}};
    const float t = static_cast<float>(now);
    // Two sine waves at unrelated speeds make the length vary between 0.8 m and 2.4 m without an
    // obvious rhythm.
    const float length = 1.6f + 0.5f * std::sin(t * 43.0f) + 0.3f * std::sin(t * 71.0f);
    const float rear = -2.05f;
    // Points are in the car's own metres, so the flame turns with the chassis. The tip lies behind
    // the rear by the current length.
    const ImVec2 outer[] = {frame.At(rear, 0.05f), frame.At(rear - length, -0.2f), frame.At(rear, -0.45f)};
    const ImVec2 inner[] = {frame.At(rear, -0.05f), frame.At(rear - length * 0.55f, -0.2f), frame.At(rear, -0.35f)};
    draw.AddTriangleFilled(outer[0], outer[1], outer[2], PaintStyle::Rgba(255, 120, 20, 0.95f));
    draw.AddTriangleFilled(inner[0], inner[1], inner[2], PaintStyle::Rgba(255, 236, 120, 1));
    const ImVec2 tip = outer[1];
    Log("world effect nitro", {std::min(tip.x, outer[0].x) - 4, std::min(tip.y, outer[0].y) - 4},
        {std::max(tip.x, outer[0].x) + 4, std::max(tip.y, outer[2].y) + 4});
  }
  // Landing dust: a wheel that comes down after a while in the air.
  if (lastGameTime_ > now) {
    // Game time has gone back, so the stored times lie in the future and would give negative ages
    // and flight times.
    puffs_.clear();
    airborneSince_.clear();
  }
  for (auto it = airborneSince_.begin(); it != airborneSince_.end();) {
    // Forgets wheels that are not in this frame's list. The stored body pointers are only
    // compared, never followed, so it does not matter that a body may be gone. erase hands back
    // the next entry, which keeps the loop valid.
    it = std::find(wheels_.begin(), wheels_.end(), it->first) == wheels_.end() ? airborneSince_.erase(it)
                                                                               : std::next(it);
  }
  for (b2Body* wheel : wheels_) {
    const auto since = airborneSince_.find(wheel);
    if (!Touching(wheel)) {
      // Records only the first frame off the ground. Later frames keep that time, as it is what
      // the flight is measured from.
      if (since == airborneSince_.end()) airborneSince_.emplace(wheel, now);
      continue;
    }
    if (since == airborneSince_.end()) continue;
    // Off the ground at 10.0 and down at 10.4 throws dust; down at 10.2 does not. Either way the
    // entry is erased below, so the next flight is timed afresh.
    if (now - since->second >= kLandingAfter) {
      const b2Fixture* f = wheel->GetFixtureList();
      const float r = f ? f->GetShape()->m_radius : VehicleBuilder::kWheelRadius;
      // Born at the bottom of the wheel, in world metres, so the dust stays where the car landed
      // while the view moves on.
      puffs_.push_back({wheel->GetPosition().x, wheel->GetPosition().y - r, now});
    }
    airborneSince_.erase(since);
  }
  puffs_.erase(std::remove_if(puffs_.begin(), puffs_.end(), [now](const Puff& p) { return now - p.born > kPuffLife; }),
               puffs_.end());
  ImVec2 low{1e9f, 1e9f};
  ImVec2 high{-1e9f, -1e9f};
  for (const Puff& puff : puffs_) {
    // Runs from 0 at birth to 1 at the end of the puff's life, and the opacity falls with it from
    // 0.6 to 0.
    const float age = static_cast<float>((now - puff.born) / kPuffLife);
    const float alpha = 0.6f * (1.0f - age);
    for (int i = 0; i < 5; ++i) {
      // Five discs from -1.1 to 1.1 around the landing point. The outermost spread from 0.66 m to
      // 2.42 m as the puff ages, and they stay smaller and lower than the middle one.
      const float side = static_cast<float>(i - 2) * 0.55f;
      const float r = (0.35f + 0.8f * age) * u * (1.0f - 0.12f * std::fabs(side));
      const ImVec2 c =
          ToScreen(puff.x + side * (0.6f + 1.6f * age), puff.y + (0.2f + 0.5f * age) * (1.0f - 0.3f * std::fabs(side)));
      draw.AddCircleFilled(c, r, PaintStyle::Rgba(206, 186, 150, alpha), 14);
      low = {std::min(low.x, c.x - r), std::min(low.y, c.y - r)};
      high = {std::max(high.x, c.x + r), std::max(high.y, c.y + r)};
    }
  }
  if (!puffs_.empty()) Log("world effect dust", low, high);
}

void WorldPainter::PaintFlash(ImDrawList& draw, double realNow) {
  const bool crashed = GamePlayManager::revive_ad || GamePlayManager::isLevelFailed;
  // Starts the flash only on the frame in which the crash state appears. The state may last much
  // longer, and without crashed_ the flash would start again each frame.
  if (crashed && !crashed_) flashAt_ = realNow;
  crashed_ = crashed;
  // A negative start means that no flash has been set. A start later than the present, after the
  // clock went back, is ignored as well.
  if (flashAt_ < 0.0 || realNow - flashAt_ >= kFlashLength || realNow < flashAt_) return;
  // Fades evenly: halfway, at 0.175 s, fade is 0.5 and the overlay's opacity 0.4.
  const float fade = 1.0f - static_cast<float>((realNow - flashAt_) / kFlashLength);
  filler_->Fill(draw, {0, 0}, {width_, height_}, PaintStyle::Rgba(255, 236, 214, 0.8f * fade));
  Log("world effect crash-flash", {0, 0}, {width_, height_});
}

void WorldPainter::PaintProgress(ImDrawList& draw) {
  const GamePlayManager* game = GamePlayManager::instance.Get();
  // Shown only while the gameplay screen is active and both a car and a level were found in this
  // frame.
  if (!game || !game->gameplay || !game->gameplay->activeInHierarchy() || !chassis_ || !vehicle_ || !level_) return;
  if (const CanvasGroup* group = game->gameplay->GetComponent<CanvasGroup>(); group && group->alpha() < 0.01f) return;
  const TrackPlan* plan = level_->GetComponent<TrackPlan>();
  // finishX is the divisor below, so a plan without a positive finish draws no bar.
  if (!plan || plan->finishX <= 0.0f) return;
  const float start = level_->transform().Position().x;
  // The finish is measured from the level's position. With the level at 100, finishX 400 and the
  // car at 200, progress is 0.25. Driving behind the start or past the finish is held at 0 or 1.
  const float progress = std::clamp((chassis_->GetPosition().x - start) / plan->finishX, 0.0f, 1.0f);
  // Under the level's label at the top: the road to the finish, the car on it.
  const float s = std::min(height_ / 720.0f, width_ / 1280.0f);
  const ImVec2 a{width_ * 0.5f - 200.0f * s, 90.0f * s};
  const ImVec2 b{width_ * 0.5f + 200.0f * s, 106.0f * s};
  const float r = (b.y - a.y) * 0.5f;
  draw.AddRectFilled({a.x - 3.0f * s, a.y - 3.0f * s}, {b.x + 3.0f * s, b.y + 3.0f * s},
                     PaintStyle::Rgba(10, 14, 30, 0.6f), r + 3.0f * s);
  draw.AddRectFilled(a, b, PaintStyle::Rgba(255, 255, 255, 0.3f), r);
  const float at = a.x + (b.x - a.x) * progress;
  // The filled part is at least as wide as its two rounded ends, which would otherwise lose their
  // shape just after the start.
  if (progress > 0.0f) draw.AddRectFilled(a, {std::max(at, a.x + 2.0f * r), b.y}, PaintStyle::Rgba(255, 196, 40, 1), r);
  // The finish flag at the end, the car's mark where it is.
  const float cell = (b.y - a.y) / 2.0f;
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 3; ++col) {
      const bool dark = (row + col) % 2 == 0;
      draw.AddRectFilled({b.x + 6.0f * s + col * cell, a.y + row * cell},
                         {b.x + 6.0f * s + (col + 1) * cell, a.y + (row + 1) * cell},
                         dark ? PaintStyle::Rgba(20, 20, 20, 1) : PaintStyle::Rgba(250, 250, 250, 1));
    }
  }
  const ImVec2 mark{at, (a.y + b.y) * 0.5f};
  draw.AddCircleFilled(mark, r + 5.0f * s, PaintStyle::Rgba(255, 255, 255, 1), 20);
  draw.AddCircleFilled(mark, r + 2.0f * s, Col(PaintStyle::VehicleColour(VehicleIndex(*vehicle_))), 20);
  char what[64];
  // Rounded down, so 100% appears only once the car has reached the finish.
  std::snprintf(what, sizeof what, "hud progress %d%%", static_cast<int>(std::floor(progress * 100.0f)));
  Log(what, {a.x - 3.0f * s, a.y - 3.0f * s}, {b.x + 6.0f * s + 3.0f * cell, b.y + 3.0f * s});
}

// Chooses the view's centre and height in one of three ways: leading the driven car, framing it
// for a shot, or following the main camera's position. With no car to frame and no main camera,
// the previous centre stays.
void WorldPainter::PlaceView(Engine& engine) {
  subject_ = Subject(engine, &subjectIsModel_);
  const Camera* main = Camera::Main();
  const Camera* shot = nullptr;
  // The first enabled camera that is neither the main one nor tagged as main counts as a cut-scene
  // shot and rules out the driving view.
  for (const Camera* camera : engine.FindComponents<Camera>()) {
    if (camera->enabled() && camera != main && camera->gameObject()->tag() != Camera::kMainCameraTag) {
      shot = camera;
      break;
    }
  }
  float viewHeight = kViewHeightMetres;
  const FollowCamera* follow = main ? main->gameObject()->GetComponentInParent<FollowCamera>() : nullptr;
  // The main camera must be following this very car. Otherwise the game is showing something else,
  // and leading the car would pull the view away from it.
  const bool driving = subject_ && !subjectIsModel_ && !shot && main && main->enabled() && follow &&
                       follow->enabled() && follow->target.Get() == subject_;
  if (driving) {
    // The driving view leads the car: ahead of it as it goes, and over it so
    // the road it will land on shows above the drive controls and the banner
    // (further over it the faster it falls).
    const Vector3 at = subject_->transform().Position();
    const Rigidbody* body = subject_->GetComponent<Rigidbody>();
    const Vector3 v = body ? body->Velocity() : Vector3{};
    // Looks ahead by 0.6 s of travel: 6 m at 10 m/s, and at most 11 m forward or 5 m back.
    const float goalX = at.x + std::clamp(v.x * 0.6f, -5.0f, 11.0f);
    // The centre lies below the car, which puts the car high in the window. It is 3 m below when
    // level or rising, 5 m when falling at 8 m/s, and 6 m from 12 m/s on.
    const float goalY = at.y - std::clamp(3.0f - v.y * 0.25f, 3.0f, 6.0f);
    const double now = engine.clock().GameTime();
    // Limited so that a clock that went back moves nothing and a long pause does not turn into one
    // big step.
    const float dt = static_cast<float>(std::clamp(now - lastGameTime_, 0.0, 0.1));
    // Jumps straight to the goal on the first driving frame, or when the goal is over 30 m away,
    // as after the car is moved. Easing would sweep the view across the track.
    if (!leading_ || std::fabs(goalX - leadX_) > 30.0f || std::fabs(goalY - leadY_) > 30.0f) {
      leadX_ = goalX;
      leadY_ = goalY;
    } else {
      // The exponential makes the easing independent of the frame rate. At 60 frames a second,
      // about 4.9% of the remaining distance is covered per frame.
      leadX_ += (goalX - leadX_) * (1.0f - std::exp(-3.0f * dt));
      leadY_ += (goalY - leadY_) * (1.0f - std::exp(-2.5f * dt));
    }
    leading_ = true;
    centreX_ = leadX_;
    centreY_ = leadY_;
  } else {
    // Makes the next driving frame start at its goal instead of easing over from an old position.
    leading_ = false;
    if (subject_ && (shot || !main)) {
      // A shot of the car: nearer the closer its camera stands, the car kept
      // in the middle third whichever side the camera looks from.
      const Vector3 at = subject_->transform().Position();
      centreX_ = at.x;
      centreY_ = at.y + 2.0f;
      if (shot) {
        const Vector3 from = shot->transform().Position();
        // The camera's distance in z, kept at 4 m or more so that a camera level with the car does
        // not shrink the view to nothing.
        const float depth = std::max(4.0f, std::fabs(from.z - at.z));
        const float fov = std::clamp(shot->fieldOfView, 20.0f, 90.0f) * kPi / 180.0f;
        // The height a perspective camera sees at that distance: 10 m away with a 60 degree angle
        // gives about 11.5 m. The limits keep the picture between a close shot and the normal
        // view.
        viewHeight = std::clamp(2.0f * depth * std::tan(fov * 0.5f), kShotNearest, kViewHeightMetres);
        const float halfWidth = viewHeight * 0.5f * width_ / std::max(height_, 1.0f);
        // Moves the centre halfway towards the camera, but by no more than 0.3 of half the
        // window's width, so the car stays near the middle.
        centreX_ = at.x + std::clamp((from.x - at.x) * 0.5f, -0.3f * halfWidth, 0.3f * halfWidth);
        // The centre never drops below the car and rises by at most a quarter of the view's
        // height.
        centreY_ = at.y + std::clamp((from.y - at.y) * 0.5f, 0.0f, 0.25f * viewHeight);
      }
    } else if (main) {
      const Vector3 p = main->transform().Position();
      centreX_ = p.x;
      centreY_ = p.y;
    }
  }
  // The height in metres always fills the window, so a wider window shows more track at the same
  // scale.
  pixelsPerMetre_ = height_ / viewHeight;
}

// Draws the cut-scene's model when Subject found one instead of a live car. It has no physics
// bodies, so the wheels are placed from the builder's axle offsets.
void WorldPainter::PaintModel(ImDrawList& draw) {
  if (!subject_ || !subjectIsModel_) return;
  const Vector3 p = subject_->transform().Position();
  // The model stands where the chassis would, its wheels on the road.
  const float u = pixelsPerMetre_;
  // The model's rotation is not read: the frame is upright, a metre to the right and a metre up.
  const PaintStyle::CarFrame frame{ToScreen(p.x, p.y), {u, 0.0f}, {0.0f, -u}};
  PaintStyle::CarBody(draw, frame, PaintStyle::VehicleColour(VehicleIndex(*subject_)), 1.0f);
  for (const float x : {-VehicleBuilder::kAxleOffsetX, VehicleBuilder::kAxleOffsetX}) {
    PaintStyle::CarWheel(draw, frame.At(x, VehicleBuilder::kAxleOffsetY), VehicleBuilder::kWheelRadius * u, 0.0f, 1.0f);
  }
  char what[96];
  std::snprintf(what, sizeof what, "world car-model %s", subject_->name().c_str());
  // The frame's y points up, so the corner at 1.0 is the top and the lower edge of the wheels is
  // the bottom.
  Log(what, frame.At(-2.2f, 1.0f), frame.At(2.2f, VehicleBuilder::kAxleOffsetY - VehicleBuilder::kWheelRadius));
}

}  // namespace stunt
