#include "frontend/world_painter.h"

#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "frontend/paint_style.h"
#include "frontend/rect_filler.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/camera.h"
#include "scenes/vehicle_builder.h"

namespace stunt {
namespace {

using Rgb = PaintStyle::Rgb;

ImU32 Col(const Rgb& c, float alpha = 1.0f) { return PaintStyle::Rgba(c.r, c.g, c.b, alpha); }

constexpr Rgb kRoadTop{70, 72, 80};
constexpr Rgb kRoadSlab{44, 46, 54};
constexpr Rgb kStripe{250, 210, 60};
constexpr Rgb kGrass{74, 150, 62};
constexpr Rgb kEarth{120, 86, 52};
constexpr Rgb kTyre{22, 22, 26};
constexpr Rgb kRim{190, 192, 204};

const GameObject* OwnerOf(b2Fixture* fixture) {
  const auto* collider = reinterpret_cast<const Collider*>(fixture->GetUserData().pointer);
  return collider ? collider->gameObject() : nullptr;
}

// The vehicle an object is part of ("Vehicle<index>"), or null.
const GameObject* VehicleOf(const GameObject* object) {
  for (const GameObject* o = object; o; o = o->Parent()) {
    if (o->name().rfind("Vehicle", 0) == 0) return o;
  }
  return nullptr;
}

// The index a vehicle or its cut-scene model carries at the end of its name.
int VehicleIndex(const GameObject& vehicle) {
  const std::string& name = vehicle.name();
  size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  return digits < name.size() ? std::atoi(name.c_str() + digits) : 0;
}

// The car a shot frames: the live vehicle, else the cut-scene's model of it.
const GameObject* Subject(Engine& engine, bool* model) {
  *model = false;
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

constexpr float kShotNearest = 9.0f;   // metres of height a close shot still shows
constexpr float kCarLength = 4.4f;     // the cut-scene model's drawn length

}  // namespace

ImVec2 WorldPainter::ToScreen(float x, float y) const {
  return {width_ * 0.5f + (x - centreX_) * pixelsPerMetre_, height_ * 0.5f - (y - centreY_) * pixelsPerMetre_};
}

void WorldPainter::PaintSky(ImDrawList& draw) const {
  filler_->Gradient(draw, {0, 0}, {width_, height_}, PaintStyle::Rgba(70, 140, 220, 1),
                    PaintStyle::Rgba(196, 226, 248, 1));
  // Far hills, moving at a third of the track's pace.
  const float step = 32.0f;
  for (float sx = 0.0f; sx < width_; sx += step) {
    const float wx = (sx - width_ * 0.5f) / pixelsPerMetre_ + centreX_ * 0.3f;
    const float hill = 0.5f + 0.25f * std::sin(wx * 0.11f) + 0.15f * std::sin(wx * 0.37f + 1.0f);
    const float top = height_ * (0.78f - 0.22f * hill);
    filler_->Fill(draw, {sx, std::floor(top)}, {sx + step, height_}, PaintStyle::Rgba(120, 170, 150, 1));
  }
}

void WorldPainter::FillPolygon(ImDrawList& draw, const ImVec2* points, int count, ImVec2 low, ImVec2 high,
                               ImU32 colour) const {
  const auto onEdge = [](float v, float a, float b) { return std::fabs(v - a) < 0.5f || std::fabs(v - b) < 0.5f; };
  bool upright = count == 4;
  for (int i = 0; upright && i < count; ++i) {
    upright = onEdge(points[i].x, low.x, high.x) && onEdge(points[i].y, low.y, high.y);
  }
  if (!upright) {
    draw.AddConvexPolyFilled(points, count, colour);
    return;
  }
  filler_->Fill(draw, {std::max(low.x, 0.0f), std::max(low.y, 0.0f)}, {std::min(high.x, width_), std::min(high.y, height_)},
                colour);
}

bool WorldPainter::Paint(Engine& engine, ImDrawList& draw, int width, int height) {
  PhysicsWorld* physics = engine.FindSystem<PhysicsWorld>();
  if (!physics || physics->World().GetBodyCount() == 0) return false;
  width_ = static_cast<float>(width);
  height_ = static_cast<float>(height);
  PlaceView(engine);
  PaintSky(draw);
  const float bottom = height_ + 4.0f;
  const float slab = 1.4f * pixelsPerMetre_;

  // Solid ground and roads first, then markers, then bodies on top.
  for (b2Body* body = physics->World().GetBodyList(); body; body = body->GetNext()) {
    if (!body->IsEnabled() || body->GetType() != b2_staticBody) continue;
    const b2Transform& xf = body->GetTransform();
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      if (f->IsSensor() || f->GetType() != b2Shape::e_chain) continue;
      const GameObject* owner = OwnerOf(f);
      const bool ground = owner && (owner->name() == "Ground" || owner->name() == "CatchFloor");
      const auto* chain = static_cast<const b2ChainShape*>(f->GetShape());
      for (int i = 0; i + 1 < chain->m_count; ++i) {
        const b2Vec2 w0 = b2Mul(xf, chain->m_vertices[i]);
        const b2Vec2 w1 = b2Mul(xf, chain->m_vertices[i + 1]);
        const ImVec2 a = ToScreen(w0.x, w0.y);
        const ImVec2 b = ToScreen(w1.x, w1.y);
        if (std::max(a.x, b.x) < -50.0f || std::min(a.x, b.x) > width_ + 50.0f) continue;
        if (ground) {
          // A plain fill below the lower end, a sliver of triangle above it.
          const float low = std::max(a.y, b.y);
          filler_->Fill(draw, {std::floor(a.x), std::floor(low)}, {std::ceil(b.x), bottom}, Col(kEarth));
          if (std::fabs(a.y - b.y) > 0.5f) draw.AddTriangleFilled(a, b, a.y > b.y ? ImVec2{b.x, a.y} : ImVec2{a.x, b.y}, Col(kEarth));
          draw.AddLine(a, b, Col(kGrass), std::max(3.0f, 0.5f * pixelsPerMetre_));
          continue;
        }
        draw.AddQuadFilled(a, b, {b.x, b.y + slab}, {a.x, a.y + slab}, Col(kRoadSlab));
        draw.AddLine(a, b, Col(kRoadTop), std::max(3.0f, 0.35f * pixelsPerMetre_));
        if (i % 2 == 0) {
          draw.AddLine({a.x, a.y + slab * 0.45f}, {b.x, b.y + slab * 0.45f}, Col(kStripe),
                       std::max(1.5f, 0.08f * pixelsPerMetre_));
        }
      }
    }
  }
  PaintMarkers(engine, draw);
  for (b2Body* body = physics->World().GetBodyList(); body; body = body->GetNext()) {
    if (!body->IsEnabled()) continue;
    const b2Transform& xf = body->GetTransform();
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      const GameObject* owner = OwnerOf(f);
      if (!owner) continue;
      const std::string& tag = owner->tag();
      if (f->GetType() == b2Shape::e_polygon) {
        const auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
        ImVec2 points[b2_maxPolygonVertices];
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (int i = 0; i < polygon->m_count; ++i) {
          const b2Vec2 w = b2Mul(xf, polygon->m_vertices[i]);
          points[i] = ToScreen(w.x, w.y);
          minX = std::min(minX, points[i].x);
          maxX = std::max(maxX, points[i].x);
          minY = std::min(minY, points[i].y);
          maxY = std::max(maxY, points[i].y);
        }
        if (maxX < 0.0f || minX > width_) continue;
        if (f->IsSensor()) {
          if (tag == "Savepoint") {
            FillPolygon(draw, points, polygon->m_count, {minX, minY}, {maxX, maxY}, PaintStyle::Rgba(60, 150, 255, 0.22f));
            const float x = (minX + maxX) * 0.5f;
            draw.AddLine({x, minY}, {x, maxY}, PaintStyle::Rgba(230, 230, 240, 1), 3.0f);
            draw.AddTriangleFilled({x, minY}, {x + 0.9f * pixelsPerMetre_, minY + 0.35f * pixelsPerMetre_},
                                   {x, minY + 0.7f * pixelsPerMetre_}, PaintStyle::Rgba(40, 130, 255, 1));
          } else if (tag == "Crash") {
            FillPolygon(draw, points, polygon->m_count, {minX, minY}, {maxX, maxY}, PaintStyle::Rgba(120, 20, 120, 0.18f));
          } else if (tag == "Finish") {
            const float cell = std::max(4.0f, 0.5f * pixelsPerMetre_);
            int row = 0;
            for (float y = minY; y < maxY; y += cell, ++row) {
              for (int col = 0; col < 2; ++col) {
                const bool dark = (row + col) % 2 == 0;
                draw.AddRectFilled({minX + col * cell, y}, {minX + (col + 1) * cell, std::min(y + cell, maxY)},
                                   dark ? PaintStyle::Rgba(20, 20, 20, 0.9f) : PaintStyle::Rgba(250, 250, 250, 0.9f));
              }
            }
          } else if (tag == "civil") {
            const float cx = (minX + maxX) * 0.5f;
            const float u = (maxY - minY) / 1.8f;
            draw.AddRectFilled({cx - 0.22f * u, minY + 0.45f * u}, {cx + 0.22f * u, minY + 1.2f * u},
                               PaintStyle::Rgba(40, 90, 200, 1), 0.1f * u);
            draw.AddRectFilled({cx - 0.18f * u, minY + 1.2f * u}, {cx + 0.18f * u, maxY},
                               PaintStyle::Rgba(40, 40, 60, 1));
            draw.AddCircleFilled({cx, minY + 0.22f * u}, 0.22f * u, PaintStyle::Rgba(240, 196, 160, 1), 16);
          }
          continue;
        }
        if (const GameObject* vehicle = VehicleOf(owner)) {
          const PaintStyle::Rgb paint = PaintStyle::VehicleColour(VehicleIndex(*vehicle));
          draw.AddConvexPolyFilled(points, polygon->m_count, Col(paint));
          // A cabin and a window on the upper half, turning with the body.
          const b2Vec2 c = polygon->m_centroid;
          const float hw = (polygon->m_vertices[1].x - polygon->m_vertices[0].x) * 0.5f;
          const float hh = (polygon->m_vertices[2].y - polygon->m_vertices[1].y) * 0.5f;
          const b2Vec2 cabin[] = {{c.x - hw * 0.5f, c.y + hh}, {c.x + hw * 0.35f, c.y + hh},
                                  {c.x + hw * 0.1f, c.y + hh * 2.1f}, {c.x - hw * 0.35f, c.y + hh * 2.1f}};
          ImVec2 cabinPoints[4];
          for (int i = 0; i < 4; ++i) {
            const b2Vec2 w = b2Mul(xf, cabin[i]);
            cabinPoints[i] = ToScreen(w.x, w.y);
          }
          draw.AddConvexPolyFilled(cabinPoints, 4, Col(paint));
          draw.AddPolyline(cabinPoints, 4, PaintStyle::Rgba(170, 220, 255, 1), ImDrawFlags_Closed, 3.0f);
          draw.AddPolyline(points, polygon->m_count, PaintStyle::Rgba(110, 10, 20, 1), ImDrawFlags_Closed, 2.0f);
        } else {
          draw.AddConvexPolyFilled(points, polygon->m_count, PaintStyle::Rgba(150, 120, 90, 1));
          draw.AddPolyline(points, polygon->m_count, PaintStyle::Rgba(80, 60, 40, 1), ImDrawFlags_Closed, 2.0f);
        }
      } else if (f->GetType() == b2Shape::e_circle && !f->IsSensor()) {
        const auto* circle = static_cast<const b2CircleShape*>(f->GetShape());
        const b2Vec2 w = b2Mul(xf, circle->m_p);
        const ImVec2 c = ToScreen(w.x, w.y);
        const float r = circle->m_radius * pixelsPerMetre_;
        if (c.x + r < 0.0f || c.x - r > width_) continue;
        draw.AddCircleFilled(c, r, Col(kTyre), 24);
        draw.AddCircleFilled(c, r * 0.55f, Col(kRim), 20);
        const float angle = body->GetAngle();
        for (int spoke = 0; spoke < 3; ++spoke) {
          const float a = angle + static_cast<float>(spoke) * 2.094f;
          draw.AddLine(c, {c.x + std::cos(a) * r * 0.55f, c.y - std::sin(a) * r * 0.55f}, Col(kTyre), 2.0f);
        }
      }
    }
  }
  PaintModel(draw);
  return true;
}

void WorldPainter::PlaceView(Engine& engine) {
  subject_ = Subject(engine, &subjectIsModel_);
  const Camera* main = Camera::Main();
  const Camera* shot = nullptr;
  for (const Camera* camera : engine.FindComponents<Camera>()) {
    if (camera->enabled() && camera != main && camera->gameObject()->tag() != Camera::kMainCameraTag) {
      shot = camera;
      break;
    }
  }
  float viewHeight = kViewHeightMetres;
  if (subject_ && (shot || !main)) {
    // A shot of the car: nearer the closer its camera stands, the car kept
    // in the middle third whichever side the camera looks from.
    const Vector3 at = subject_->transform().Position();
    centreX_ = at.x;
    centreY_ = at.y + 2.0f;
    if (shot) {
      const Vector3 from = shot->transform().Position();
      const float depth = std::max(4.0f, std::fabs(from.z - at.z));
      const float fov = std::clamp(shot->fieldOfView, 20.0f, 90.0f) * 3.14159265f / 180.0f;
      viewHeight = std::clamp(2.0f * depth * std::tan(fov * 0.5f), kShotNearest, kViewHeightMetres);
      const float halfWidth = viewHeight * 0.5f * width_ / std::max(height_, 1.0f);
      centreX_ = at.x + std::clamp((from.x - at.x) * 0.5f, -0.3f * halfWidth, 0.3f * halfWidth);
      centreY_ = at.y + std::clamp((from.y - at.y) * 0.5f, 0.0f, 0.25f * viewHeight);
    }
  } else if (main) {
    const Vector3 p = main->transform().Position();
    centreX_ = p.x;
    centreY_ = p.y;
  }
  pixelsPerMetre_ = height_ / viewHeight;
}

void WorldPainter::PaintModel(ImDrawList& draw) const {
  if (!subject_ || !subjectIsModel_) return;
  const Vector3 p = subject_->transform().Position();
  // The picture's wheels stand on the road below the model's ride height.
  const float road = p.y - VehicleBuilder::kRideHeight;
  const float unit = kCarLength / 4.0f;
  const float centreY = road + unit * (0.48f + 0.35f);
  const ImVec2 a = ToScreen(p.x - kCarLength * 0.5f, centreY + unit * 0.8f);
  const ImVec2 b = ToScreen(p.x + kCarLength * 0.5f, centreY - unit * 0.8f);
  PaintStyle::CarPicture(draw, a, b, PaintStyle::VehicleColour(VehicleIndex(*subject_)), 1.0f);
}

void WorldPainter::PaintMarkers(Engine& engine, ImDrawList& draw) const {
  // The sponsor's wheel over the finish line and the crowd of the cut-scene.
  if (const GameObject* wheel = engine.FindByName("FinishWheel")) {
    const Vector3 p = wheel->transform().Position();
    const ImVec2 c = ToScreen(p.x, p.y);
    const float r = 4.0f * pixelsPerMetre_;
    const float turn = wheel->transform().EulerAngles().z * 3.14159f / 180.0f;
    draw.AddCircle(c, r, PaintStyle::Rgba(250, 250, 255, 0.9f), 40, 4.0f);
    for (int i = 0; i < 8; ++i) {
      const float a = turn + static_cast<float>(i) * 0.785f;
      const ImVec2 rim{c.x + std::cos(a) * r, c.y + std::sin(a) * r};
      draw.AddLine(c, rim, PaintStyle::Rgba(230, 230, 240, 0.8f), 2.0f);
      draw.AddCircleFilled(rim, 0.45f * pixelsPerMetre_, PaintStyle::Rgba(255, 120, 40, 1), 12);
    }
  }
  if (const GameObject* crowd = engine.FindByName("Spectators")) {
    const Vector3 p = crowd->transform().Position();
    for (int i = 0; i < 9; ++i) {
      const ImVec2 base = ToScreen(p.x - 6.0f + 1.5f * static_cast<float>(i), p.y);
      const float u = pixelsPerMetre_;
      const float hop = (i % 2 == 0) ? 0.3f * u : 0.0f;
      draw.AddRectFilled({base.x - 0.25f * u, base.y - 1.3f * u - hop}, {base.x + 0.25f * u, base.y - hop},
                         PaintStyle::Rgba(60.0f + 20.0f * static_cast<float>(i), 80, 200, 1), 0.1f * u);
      draw.AddCircleFilled({base.x, base.y - 1.55f * u - hop}, 0.25f * u, PaintStyle::Rgba(240, 196, 160, 1), 12);
    }
  }
}

}  // namespace stunt
