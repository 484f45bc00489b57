#pragma once
// A small builder for screen templates, so each screen reads like its layout.
// Units are canvas units of the 1080x1920 portrait reference, y up.

#include <string>
#include <utility>

#include "engine/platform/Json.h"

namespace uigen {

using engine::Json;

inline Json Ref(const std::string& id) { return Json{{"ref", id}}; }
inline Json XY(double x, double y) { return Json::array({x, y}); }

class Node {
 public:
  static constexpr double kBleed = 400;

  explicit Node(const std::string& name) {
    j_["name"] = name;
    j_["components"] = Json::array();
    rect_ = {{"type", "RectTransform"}};
  }

  Node& Id(const std::string& id) { return Set("id", id); }
  Node& Active(bool on) { return Set("active", on); }

  // --- placement ---
  /// Fills the parent, inset by the margins (left, bottom, right, top).
  Node& Fill(double l = 0, double b = 0, double r = 0, double t = 0) {
    rect_["anchorMin"] = XY(0, 0);
    rect_["anchorMax"] = XY(1, 1);
    rect_["sizeDelta"] = XY(-(l + r), -(b + t));
    rect_["anchoredPosition"] = XY((l - r) / 2, (b - t) / 2);
    return *this;
  }
  /// A box of w x h whose pivot sits at the anchor point (ax, ay) of the parent, moved by (x, y).
  Node& Box(double ax, double ay, double x, double y, double w, double h) {
    rect_["anchorMin"] = XY(ax, ay);
    rect_["anchorMax"] = XY(ax, ay);
    rect_["pivot"] = XY(ax, ay);
    rect_["anchoredPosition"] = XY(x, y);
    rect_["sizeDelta"] = XY(w, h);
    return *this;
  }
  /// Centred at (x, y) from the anchor point (ax, ay).
  Node& Centre(double ax, double ay, double x, double y, double w, double h) {
    Box(ax, ay, x, y, w, h);
    rect_["pivot"] = XY(0.5, 0.5);
    return *this;
  }
  /// A horizontal band across the parent at anchor height ay, inset by `side`.
  Node& Band(double ay, double y, double h, double side = 0, double pivotY = 0.5) {
    rect_["anchorMin"] = XY(0, ay);
    rect_["anchorMax"] = XY(1, ay);
    rect_["pivot"] = XY(0.5, pivotY);
    rect_["anchoredPosition"] = XY(0, y);
    rect_["sizeDelta"] = XY(-2 * side, h);
    return *this;
  }
  Node& Pivot(double x, double y) {
    rect_["pivot"] = XY(x, y);
    return *this;
  }
  Node& Anchors(double x0, double y0, double x1, double y1) {
    rect_["anchorMin"] = XY(x0, y0);
    rect_["anchorMax"] = XY(x1, y1);
    return *this;
  }
  Node& Offsets(double x, double y, double w, double h) {
    rect_["anchoredPosition"] = XY(x, y);
    rect_["sizeDelta"] = XY(w, h);
    return *this;
  }
  /// Backgrounds and blockers reach under the notch and the home bar: a screen's
  /// root keeps to the safe area, so a filled child reaches 400 units past it on
  /// every side (the window clips what lies beyond). Use after Fill().
  Node& FullBleed() {
    rect_["ignoreSafeArea"] = true;
    const double l = -rect_["sizeDelta"][0].get<double>() / 2 + rect_["anchoredPosition"][0].get<double>();
    const double b = -rect_["sizeDelta"][1].get<double>() / 2 + rect_["anchoredPosition"][1].get<double>();
    const double r = -rect_["sizeDelta"][0].get<double>() / 2 - rect_["anchoredPosition"][0].get<double>();
    const double t = -rect_["sizeDelta"][1].get<double>() / 2 - rect_["anchoredPosition"][1].get<double>();
    return Fill(l - kBleed, b - kBleed, r - kBleed, t - kBleed);
  }
  /// The transform's local offset, on top of the layout (what x tweens move).
  Node& Pos(double x, double y) {
    j_["transform"]["position"] = Json::array({x, y, 0});
    return *this;
  }
  /// Turned in the screen's plane, degrees anticlockwise.
  Node& Rot(double degrees) {
    j_["transform"]["rotation"] = Json::array({0, 0, degrees});
    return *this;
  }
  /// World-space labels (racers' ranks, pad marks) keep off this element.
  Node& KeepWorldClear() {
    rect_["keepWorldClear"] = true;
    return *this;
  }
  Node& Scale(double s) {
    j_["transform"]["scale"] = Json::array({s, s, 1});
    return *this;
  }

  // --- components ---
  Node& Image(const std::string& color, double radius = 0, bool catches = false) {
    Json c = {{"type", "Image"}, {"color", color}, {"raycastTarget", catches}};
    if (radius > 0) c["cornerRadius"] = radius;
    return Comp(std::move(c));
  }
  Node& Label(const std::string& text, double size, const std::string& color, const std::string& align = "center",
              const std::string& outline = "", double outlineWidth = 0) {
    Json c = {{"type", "Text"}, {"text", text}, {"fontSize", size}, {"color", color}, {"alignment", align},
              {"raycastTarget", false}, {"bestFit", true}, {"minSize", size * 0.5}, {"wrap", false}};
    if (outlineWidth > 0) {
      c["outlineColor"] = outline;
      c["outlineWidth"] = outlineWidth;
    }
    return Comp(std::move(c));
  }
  Node& Shadow(const std::string& color = "#00000059", double dy = -6) {
    Json& text = LastOfType("Text");
    text["shadow"] = true;
    text["shadowColor"] = color;
    text["shadowOffset"] = XY(0, dy);
    return *this;
  }
  Node& Regular() {
    LastOfType("Text")["font"] = "Fonts/DejaVuSans";
    return *this;
  }
  Node& Group(double alpha = 1) { return Comp({{"type", "CanvasGroup"}, {"alpha", alpha}}); }
  Node& Blocker(const std::string& color = "#00000000") {
    return Comp({{"type", "InputBlocker"}, {"color", color}});
  }
  /// Clips this node and everything below it to its rectangle.
  Node& Mask() { return Comp({{"type", "RectMask"}}); }
  /// A particle system drawn in the UI (canvas units; its +z is dropped), from its settings modules.
  Node& Particles(Json system) {
    system["type"] = "ParticleSystem";
    Comp(std::move(system));
    return Comp({{"type", "UIParticleSystems"}});
  }
  Node& Comp(Json component) {
    j_["components"].push_back(std::move(component));
    return *this;
  }
  Node& Child(const Node& child) {
    j_["children"].push_back(child.json());
    return *this;
  }

  /// The last component of `type` added (to fill in fields later).
  Json& Component(const std::string& type) { return LastOfType(type.c_str()); }

  /// The template object: the rect transform first, then the other components.
  Json json() const {
    Json out = j_;
    Json comps = Json::array();
    comps.push_back(rect_);
    for (const auto& c : j_["components"]) comps.push_back(c);
    out["components"] = std::move(comps);
    if (out.contains("children") && out["children"].empty()) out.erase("children");
    return out;
  }

 private:
  template <class T>
  Node& Set(const char* key, const T& v) {
    j_[key] = v;
    return *this;
  }
  Json& LastOfType(const char* type) {
    for (auto it = j_["components"].rbegin(); it != j_["components"].rend(); ++it)
      if ((*it)["type"] == type) return *it;
    return j_["components"].back();
  }
  Json j_;
  Json rect_;
};

}  // namespace uigen
