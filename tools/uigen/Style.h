#pragma once
// The screens' look: one palette, one type scale, and the widgets every screen
// shares (buttons, cards, switches, dims), so all twelve read as one game.

#include <string>
#include <vector>

#include "tools/uigen/Ui.h"

namespace uigen {

namespace colour {
inline const std::string kInk = "#082038";       // outlines and dark text
inline const std::string kNavy = "#0B3A66";      // cards and the wipe
inline const std::string kWhite = "#FFFFFF";
inline const std::string kCream = "#FFF4DC";
inline const std::string kDim = "#041426B8";     // behind dialogs
inline const std::string kTrack = "#0A2A4A";     // bar and switch tracks
inline const std::string kMenu = "#FF9F1C";      // play orange
inline const std::string kMenuShade = "#C26A00";
inline const std::string kHud = "#3DE0F5";       // race aqua
inline const std::string kCountdown = "#FFD23F";
inline const std::string kSettings = "#2EC27E";
inline const std::string kSettingsShade = "#1A8A56";
inline const std::string kPause = "#8E6CF0";
inline const std::string kPauseShade = "#5E44B8";
inline const std::string kWin = "#FFC93C";
inline const std::string kWinShade = "#C8901A";
inline const std::string kLose = "#FF5D5D";
inline const std::string kLoseShade = "#C23A3A";
inline const std::string kLeave = "#F0433A";
inline const std::string kLeaveShade = "#A8261F";
inline const std::string kSecondary = "#24507F";
inline const std::string kSecondaryShade = "#123358";
inline const std::string kSky = "#BFE8FA";       // the sky behind the menu, for the loading screen
inline const std::string kPill = "#082038B3";    // HUD pills over the sky and the slide
}  // namespace colour

/// A big rounded button: a shade under a coloured face and a bold label. The
/// Button sits on the root, so press feedback scales the whole of it.
inline Node Button(const std::string& name, const std::string& id, const std::string& label, const std::string& face,
                   const std::string& shade, double labelSize = 78) {
  Node b(name);
  b.Id(id).Comp({{"type", "Button"}, {"transition", "scale"}, {"pressedScale", 0.93}});
  Node under("Shade");
  under.Fill(0, -14, 0, 14).Image(shade, 56);
  Node top("Face");
  top.Fill().Image(face, 56, true);
  Node text("Label");
  text.Fill(24, 8, 24, 0).Label(label, labelSize, colour::kWhite, "center", colour::kInk, 5).Shadow("#00000040", -5);
  return b.Child(under).Child(top).Child(text);
}

/// The knock-off mark that stands beside a kill count: a racer's ring tipped over
/// with a burst behind it, `size` units square. Not a letter, so it never reads as
/// a multiplier. `burst` and `ring` colour it for the ground it stands on; the
/// ring's hole takes `hole`.
inline Node KnockOffIcon(const std::string& name, double size, const std::string& burst = colour::kLose,
                         const std::string& ring = colour::kCountdown, const std::string& hole = colour::kInk) {
  Node icon(name);
  const double s = size;
  Node star("Burst");
  star.Centre(0.5, 0.5, s * 0.16, s * 0.16, s * 0.6, s * 0.6).Image(burst, s * 0.05);
  Node star2("Burst2");
  star2.Centre(0.5, 0.5, s * 0.16, s * 0.16, s * 0.6, s * 0.6).Image(burst, s * 0.05).Rot(45);
  Node tube("Ring");
  tube.Centre(0.5, 0.5, -s * 0.08, -s * 0.12, s * 0.82, s * 0.5).Image(ring, s * 0.25).Rot(-28);
  Node gap("Hole");
  gap.Centre(0.5, 0.5, 0, 0, s * 0.4, s * 0.18).Image(hole, s * 0.09);
  tube.Child(gap);
  return icon.Child(star).Child(star2).Child(tube);
}

/// A card: a rounded panel with a soft drop shadow.
inline Node Card(const std::string& name, const std::string& colourHex = colour::kNavy, double radius = 64) {
  Node card(name);
  Node drop("Drop");
  drop.Fill(-6, -20, -6, 6).Image("#00000055", radius + 6);
  Node face("Face");
  face.Fill().Image(colourHex, radius, true);
  return card.Child(drop).Child(face);
}

/// Full-screen dimming that also keeps touches from the screen below.
inline Node Dim(const std::string& name = "Dim", const std::string& colourHex = colour::kDim) {
  Node dim(name);
  dim.Fill().FullBleed().Image(colourHex, 0, true);
  return dim;
}

/// A labelled on/off switch row. The game moves the knob and fades the
/// on-image itself, so the Toggle is given neither.
/// `travel`: the knob's distance from the middle; it sits there by its anchored x
/// (`byLocalX` false) or by its transform's local x.
inline Node SwitchRow(const std::string& name, const std::string& id, const std::string& label,
                      const std::string& accent, double travel, double trackH, bool byLocalX) {
  const double trackW = trackH + 2 * travel;
  Node row(name);
  Node text("Label");
  text.Box(0, 0.5, 40, 0, 420, 90).Label(label, 60, colour::kWhite, "left");
  Node track("Switch");
  track.Id(id + "Toggle").Box(1, 0.5, -40, 0, trackW, trackH).Image(colour::kTrack, trackH / 2, true);
  track.Comp({{"type", "Toggle"}, {"isOn", true}});
  Node on("On");
  on.Id(id + "On").Fill().Image(accent, trackH / 2);
  const double knob = trackH - 12;
  Node handle("Knob");
  handle.Id(id + "Knob").Centre(0.5, 0.5, byLocalX ? 0 : travel, 0, knob, knob).Image(colour::kWhite, knob / 2);
  if (byLocalX) handle.Pos(travel, 0);
  track.Child(on).Child(handle);
  return row.Child(text).Child(track);
}

struct SwitchSpec {
  const char* name;
  const char* id;
  const char* label;
};

/// Switch rows stacked 140 units apart, from `top` units below the parent's top.
inline Node SwitchList(const std::vector<SwitchSpec>& specs, const std::string& accent, double travel, double trackH,
                       bool byLocalX, double top) {
  Node rows("Switches");
  rows.Band(1, top, 140.0 * specs.size(), 30, 1);
  for (size_t i = 0; i < specs.size(); ++i) {
    Node row = SwitchRow(specs[i].name, specs[i].id, specs[i].label, accent, travel, trackH, byLocalX);
    row.Band(1, -70 - 140.0 * i, 120);
    rows.Child(row);
  }
  return rows;
}

/// A dialog's panel, centred `y` units above the screen's middle: a card with the
/// title in the accent. Its group is what the dialog's animations fade.
inline Node DialogPanel(const std::string& title, const std::string& accent, double y, double w, double h) {
  Node panel("Panel");
  panel.Centre(0.5, 0.5, 0, y, w, h).Group();
  Node card = Card("Card");
  card.Fill();
  Node heading("Title");
  heading.Band(1, -112, 145, 40).Label(title, 110, accent, "center", colour::kInk, 7).Shadow();
  return panel.Child(card).Child(heading);
}

/// The "NEW BEST" callout: a tilted gold ribbon, `w` x `h`.
inline Node NewBestBadge(double w, double h) {
  Node badge("NewBest");
  badge.Id("newBest");
  Node under("Shade");
  under.Fill(0, -8, 0, 8).Image(colour::kWinShade, h / 2);
  Node face("Face");
  face.Fill().Image(colour::kCountdown, h / 2);
  Node text("Label");
  text.Fill(20, 4, 20, 0).Label("NEW BEST", h * 0.62, colour::kInk, "center", colour::kWhite, 3);
  return badge.Child(under).Child(face).Child(text).Rot(4);
}

/// The game's name on two lines, "FLUME" over "RUSH" (in `rushColour`), each line
/// `w` x `lineH` and `inset` from the top or bottom edge of the box its caller places.
inline Node Logo(double w, double lineH, double size, double inset, const std::string& rushColour) {
  Node logo("Title");
  Node flume("Flume");
  flume.Centre(0.5, 1, 0, -inset, w, lineH).Label("FLUME", size, colour::kWhite, "center", colour::kInk, 10).Shadow("#00000070", -10);
  Node rush("Rush");
  rush.Centre(0.5, 0, 0, inset, w, lineH).Label("RUSH", size, rushColour, "center", colour::kInk, 10).Shadow("#00000070", -10);
  return logo.Child(flume).Child(rush);
}

/// A heading in the screen's accent, outlined for any background.
inline Node Heading(const std::string& name, const std::string& text, const std::string& accent, double size = 120) {
  Node h(name);
  h.Label(text, size, accent, "center", colour::kInk, 8).Shadow("#00000066", -8);
  return h;
}

/// An Animator with an opening state (the default, played on every showing) and "Close",
/// scaling and fading the group at `path`.
inline Json OpenClose(const std::string& path, bool unscaled, double close = 0.3) {
  auto track = [&](const char* property, Json keys) {
    return Json{{"path", path}, {"property", property}, {"keys", std::move(keys)}};
  };
  Json open = {{"name", "Open"},
               {"loop", false},
               {"tracks", Json::array({track("scale", Json::array({Json::array({0, 0.86}), Json::array({0.12, 1.04}),
                                                                    Json::array({0.22, 1.0})})),
                                       track("alpha", Json::array({Json::array({0, 0}), Json::array({0.16, 1})}))})}};
  Json closing = {{"name", "Close"},
                  {"loop", false},
                  {"tracks", Json::array({track("scale", Json::array({Json::array({0, 1.0}), Json::array({close, 0.9})})),
                                          track("alpha", Json::array({Json::array({0, 1}), Json::array({close, 0})}))})}};
  return {{"type", "Animator"}, {"defaultState", "Open"}, {"unscaledTime", unscaled},
          {"states", Json::array({open, closing})}};
}

}  // namespace uigen
