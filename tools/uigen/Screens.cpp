/*
 * Builds the game's twelve UI screens as JSON templates and returns their text keyed by resource
 * path. AllScreens walks a table of builder functions; each starts a root with Screen, hangs nodes
 * made here or by the widgets in Style.h on it, and ends with json(). A screen's component finds
 * its nodes by string id: Ref("x") in the component pairs with Id("x") on a node of the same
 * screen, so both strings must change together. Siblings are attached back to front, later ones
 * drawing over earlier ones, and a node is given its own children before it goes to its parent.
 */
#include "tools/uigen/Screens.h"

#include <string>

#include "tools/common/JsonText.h"
#include "tools/uigen/Style.h"

namespace uigen {

namespace {

namespace c = colour;

/// A screen's root: fills the canvas and carries the screen's component.
Node Screen(const std::string& name, Json component = nullptr) {
  Node root(name);
  root.Fill();
  // The default argument turns into a JSON null, and this check keeps that null out of the node's
  // component list. Loading, for one, passes nothing and adds its components itself.
  if (!component.is_null()) root.Comp(std::move(component));
  return root;
}

/// The game's name where the menu and the loading screen both show it, clear of the
/// menu's settings button in the top right corner on the narrowest canvas.
Node MenuLogo() {
  // The two lines exactly fit the 400-unit box set below: each is 190 high and centred 95 from its
  // edge, which leaves a gap of 400 - 2 * 190 = 20 between them. Change the line height, inset and
  // box height together.
  Node title = Logo(700, 190, 190, 95, c::kMenu);
  // The box spans 170 to 570 units below the top edge. The menu's settings button ends at 150, so
  // 20 units stay free between them.
  title.Centre(0.5, 1, 0, -370, 700, 400);
  return title;
}

Json Loading() {
  Node root = Screen("Loading");
  // Group() gives the root the alpha that the Close track below takes from 1 to 0 in half a
  // second, so the fade depends on it.
  root.Group().Comp({{"type", "UILoading"}, {"loading", Ref("loadingText")}, {"loadingBar", Ref("loadingBar")},
                     {"allCapital", true}});
  // Fades the whole screen (its group) out and lifts it a little.
  root.Comp({{"type", "Animator"},
             {"states", Json::array({{{"name", "Close"},
                                      {"loop", false},
                                      {"tracks", Json::array({{{"path", ""}, {"property", "alpha"},
                                                               {"keys", Json::array({Json::array({0, 1}), Json::array({0.5, 0})})}}})}}})}});
  // The menu's sky behind the menu's logo, with the pool's water rising from the
  // bottom; both reach under the notch and the home bar in their own colours.
  Node bg("Background");
  bg.Fill().FullBleed().Image(c::kSky, 0, true);
  Node waves("Waves");
  waves.Fill().FullBleed();
  const char* bands[] = {"#8FD8FF", "#5CC3F2", "#36A9E6"};
  // Each band is 150 units shorter than the one before (600, 450, 300, plus the bleed), so
  // attaching them from tallest to shortest leaves a strip of every colour visible.
  for (int i = 0; i < 3; ++i) {
    Node band("Band" + std::to_string(i + 1));
    // A little wider than the screen, so each band's rounded shoulders show as a swell.
    band.Band(0, 0, Node::kBleed + 600 - 150 * i, Node::kBleed - 60 - 40 * i, 0).Image(bands[i], 220);
    // Shifts the bands by -70, 70 and -70, so the rounded shoulders of neighbours do not line up.
    band.Pos(i % 2 ? 70 : -70, -80);
    waves.Child(band);
  }
  Node title = MenuLogo();
  Node text("LoadingText");
  text.Id("loadingText").Centre(0.5, 0, 0, 450, 760, 90).Label("LOADING", 64, c::kWhite, "left", c::kInk, 4);
  Node bar("LoadingBar");
  bar.Id("loadingBar").Centre(0.5, 0, 0, 360, 760, 48).Image(c::kTrack, 24);
  // A display only: interactable is off so touches cannot drag it, and the range is 0 to 1, so
  // progress is given as a fraction. It starts empty.
  bar.Comp({{"type", "Slider"}, {"interactable", false}, {"minValue", 0}, {"maxValue", 1}, {"value", 0},
            {"fillRect", Ref("loadingFill")}});
  Node fill("Fill");
  // Both horizontal anchors start at 0 and the offsets are 0, so the fill has no width until the
  // slider stretches it through fillRect. The same set-up serves the progress and speed bars in
  // Gameplay.
  fill.Id("loadingFill").Anchors(0, 0, 0, 1).Offsets(0, 0, 0, 0).Image(c::kMenu, 24);
  bar.Child(fill);
  return root.Child(bg).Child(waves).Child(title).Child(text).Child(bar).json();
}

/// Glints twinkling across a button, clipped to it: each grows and shrinks as a small diamond.
Node Sparkle(double w, double h) {
  Node sparkle("Sparkle");
  // The mask goes on the parent and the particles on its child, since it is the child that gets
  // clipped.
  sparkle.Fill().Mask();
  Node glints("Glints");
  // Squares turned by 45 degrees give the diamonds, and size over life runs 0, 1, 0 so none pops
  // in or out. At 6 a second living at most 1.1 seconds, about 7 are alive at once, well under the
  // cap of 16. The spawn box is inset from the button: 640 x 140 for the 720 x 200 play button.
  glints.Fill().Particles(
      {{"main", {{"duration", 1}, {"looping", true}, {"startLifetime", Json::array({0.6, 1.1})}, {"startSpeed", 0},
                 {"startSize", Json::array({20, 40})}, {"startRotation", 45}, {"startColor", "#FFFFFFE6"},
                 {"gravityModifier", -5}, {"maxParticles", 16}}},
       {"emission", {{"rateOverTime", 6}}},
       {"shape", {{"shape", "Box"}, {"size", Json::array({w - 80, h - 60, 0})}}},
       {"sizeOverLifetime", {{"enabled", true}, {"size", Json::array({Json::array({0, 0}), Json::array({0.5, 1}),
                                                                        Json::array({1, 0})})}}}});
  return sparkle.Child(glints);
}

// The ids in the component must match the nodes below, including settingsButton and playButton,
// which Button() sets from its second argument.
Json MainMenu() {
  Node root = Screen("MainMenu", {{"type", "UIMenu"}, {"level", Ref("menuLevel")}, {"inputName", Ref("nameField")},
                                  {"settings", Ref("settingsButton")}, {"play", Ref("playButton")},
                                  {"notice", Ref("menuNotice")}});
  root.Comp({{"type", "Animator"}});

  Node title = MenuLogo();

  Node pill("LevelPill");
  pill.Centre(0.5, 1, 0, -645, 420, 110).Image(c::kInk, 55);
  Node level("Level");
  // "LEVEL 1" is only the template's starting text; the component holds a reference to this label
  // through its level key.
  level.Id("menuLevel").Fill(20, 4, 20, 0).Label("LEVEL 1", 64, c::kCountdown);
  pill.Child(level);

  Node notice("Notice");
  // Starts with an empty text, so nothing shows here until the menu's notice is filled in. It sits
  // just under the level pill, which ends 700 units down while this box begins at 710.
  notice.Id("menuNotice").Centre(0.5, 1, 0, -750, 900, 80).Label("", 50, c::kLose, "center", c::kInk, 4);

  Node settings = Button("SettingsButton", "settingsButton", "\u2699", c::kSecondary, c::kSecondaryShade, 80);
  settings.Centre(1, 1, -90, -90, 120, 120);

  Node nameCaption("NameCaption");
  nameCaption.Centre(0.5, 0, 0, 640, 720, 70).Label("YOUR NAME", 52, c::kCream, "center", c::kInk, 4);
  Node field("NameField");
  field.Id("nameField").Centre(0.5, 0, 0, 540, 720, 130).Image(c::kWhite, 65, true);
  // The field needs both text nodes below: textComponent shows what is typed and placeholder shows
  // while it is empty. Names are held to 8 characters here.
  field.Comp({{"type", "InputField"}, {"characterLimit", 8}, {"textComponent", Ref("nameText")},
              {"placeholder", Ref("namePlaceholder")}, {"caretColor", c::kMenu}});
  Node placeholder("Placeholder");
  // Uses the same 40-unit side insets as the typed text, so the prompt and the name share one
  // area.
  placeholder.Id("namePlaceholder").Fill(40, 0, 40, 0).Label("Tap to type", 60, "#8A9BB0").Regular();
  Node nameText("Text");
  nameText.Id("nameText").Fill(40, 0, 40, 0).Label("", 68, c::kInk);
  field.Child(placeholder).Child(nameText);

  Node play = Button("PlayButton", "playButton", "PLAY", c::kMenu, c::kMenuShade, 110);
  // Sparkle gets the button's own size, because its spawn box is worked out from it; resize both
  // together. Being added after the shade, face and label, the glints pass over them.
  play.Centre(0.5, 0, 0, 300, 720, 200).Child(Sparkle(720, 200));
  Node hint("Hint");
  hint.Centre(0.5, 0, 0, 120, 960, 70).Label("HOLD TO SPEED UP \u00b7 DRAG TO STEER", 44, c::kWhite, "center", c::kInk, 4);
  return root.Child(title).Child(pill).Child(notice).Child(settings).Child(nameCaption).Child(field)
      .Child(play).Child(hint).json();
}

Json Countdown() {
  Node root = Screen("Countdown", {{"type", "UICountdown"}, {"countdown", Ref("countdownText")}, {"you", Ref("youMarker")}});
  // Low on the slide, below the pack the camera looks down on: never over the player.
  Node ring("Ring");
  // The corner radius of 220 is half the 440-unit side, which makes the square a circle. Keep that
  // ratio when resizing.
  ring.Centre(0.5, 0.3, 0, 0, 440, 440).Image("#0820388C", 220);
  Node text("Count");
  text.Id("countdownText").Centre(0.5, 0.5, 0, 6, 380, 320).Label("3", 300, c::kCountdown, "center", c::kInk, 14)
      .Shadow("#00000080", -12);
  ring.Child(text);
  // Kept over the player's racer by the countdown; its pivot is the arrow's tip.
  Node you("You");
  // Box() is followed by Pivot() so the marker hangs from the middle of its bottom edge. It starts
  // inactive, so it does not show before it has been placed.
  you.Id("youMarker").Box(0, 0, 0, 0, 200, 130).Pivot(0.5, 0).Active(false);
  Node arrow("Arrow");
  // A 44-unit square turned by 45 degrees reaches 44 * 1.414 / 2, about 31 units, below its
  // centre. Lifting it by 31 puts the lower corner on the marker's pivot; a new size needs a new
  // lift.
  arrow.Centre(0.5, 0, 0, 31, 44, 44).Image(c::kMenu, 6).Rot(45);
  Node pill("Pill");
  // Takes the top 92 of the marker's 130 units, so it starts 38 above the tip. The arrow reaches
  // up to about 62, and the pill, attached after it, covers that upper part and leaves only the
  // point showing.
  pill.Band(1, 0, 92, 0, 1).Image(c::kMenu, 46);
  Node label("Label");
  label.Fill(10, 4, 10, 0).Label("YOU", 62, c::kWhite, "center", c::kInk, 5);
  pill.Child(label);
  you.Child(arrow).Child(pill);
  return root.Child(ring).Child(you).json();
}

// Returns a Node rather than JSON because the dialog is nested in Gameplay and not a file of its
// own. Its ids therefore share that screen, and the refs below resolve against it.
Node PauseDialog() {
  Node pause("Pause");
  pause.Fill();
  // Each switch's three refs are the id given to SwitchList plus a suffix: "pauseSound" yields
  // pauseSoundToggle, pauseSoundOn and pauseSoundKnob. The on-image is bound as backgroundOn here
  // but as handleOn in Settings, so the two blocks cannot be swapped as they are.
  pause.Comp({{"type", "UIPause"},
              {"resume", Ref("resumeButton")},
              {"home", Ref("homeButton")},
              {"countdown", Ref("resumeCount")},
              {"toggleData",
               Json::array({{{"name", "Sound"}, {"handle", Ref("pauseSoundKnob")}, {"backgroundOn", Ref("pauseSoundOn")},
                             {"toggle", Ref("pauseSoundToggle")}},
                            {{"name", "Music"}, {"handle", Ref("pauseMusicKnob")}, {"backgroundOn", Ref("pauseMusicOn")},
                             {"toggle", Ref("pauseMusicToggle")}},
                            {{"name", "Vibration"}, {"handle", Ref("pauseVibrateKnob")},
                             {"backgroundOn", Ref("pauseVibrateOn")}, {"toggle", Ref("pauseVibrateToggle")}}})}});
  // The path must stay equal to the node name that DialogPanel gives its root, "Panel". Unscaled
  // time lets the dialog open and close even while game time is stopped.
  pause.Comp(OpenClose("Panel", true, 0.25));
  Node panel = DialogPanel("PAUSED", c::kPause, 40, 840, 1120);
  // Shown in the settings screen's order; the switches' indices above stay as they are.
  panel.Child(SwitchList({{"Sound", "pauseSound", "SOUND"}, {"Vibration", "pauseVibrate", "VIBRATION"},
                          {"Music", "pauseMusic", "MUSIC"}},
                         c::kPause, 22.5, 72, true, -230));
  // The three switch rows take 420 units from 230 down, ending at 650. This button's top edge is
  // 705 down in the 1120-unit panel, so a fourth row of 140 would run into it.
  Node resume = Button("ResumeButton", "resumeButton", "RESUME", c::kPause, c::kPauseShade, 84);
  resume.Centre(0.5, 0, 0, 330, 620, 170);
  Node home = Button("HomeButton", "homeButton", "HOME", c::kSecondary, c::kSecondaryShade, 70);
  home.Centre(0.5, 0, 0, 130, 460, 140);
  panel.Child(resume).Child(home);
  Node count("ResumeCount");
  // Kept beside the panel and not inside it, so the panel's closing fade and shrink leave the
  // number alone. Its text is empty until the count begins.
  count.Id("resumeCount").Centre(0.5, 0.5, 0, 180, 700, 380).Label("", 300, c::kCountdown, "center", c::kInk, 14)
      .Shadow("#00000080", -12);
  return pause.Child(Dim()).Child(panel).Child(count);
}

Json Gameplay() {
  // Go by the ids here, not the keys: altitude is bound to the bar captioned SPEED, while
  // altitudeMeter is bound to the text captioned HEIGHT.
  Node root = Screen("Gameplay", {{"type", "UIGameplay"},
                                  {"progress", Ref("progressBar")},
                                  {"altitude", Ref("speedBar")},
                                  {"position", Ref("rankText")},
                                  {"level", Ref("levelText")},
                                  {"killCount", Ref("killText")},
                                  {"altitudeMeter", Ref("heightText")},
                                  {"pauseButton", Ref("pauseButton")},
                                  {"killPop", Ref("killPop")}});

  // Pause button: two bars on a round face.
  Node pauseButton("PauseButton");
  // The Button component is on the root, so a press scales the shade, face and bars as one. Built
  // by hand because Button() always adds a text label.
  pauseButton.Id("pauseButton").Centre(0, 1, 100, -100, 130, 130).KeepWorldClear()
      .Comp({{"type", "Button"}, {"transition", "scale"}, {"pressedScale", 0.9}});
  Node shade("Shade");
  shade.Fill(0, -10, 0, 10).Image(c::kInk, 65);
  Node face("Face");
  face.Fill().Image(c::kSecondary, 65, true);
  Node left("BarLeft");
  left.Centre(0.5, 0.5, -18, 0, 22, 62).Image(c::kWhite, 8);
  Node right("BarRight");
  right.Centre(0.5, 0.5, 18, 0, 22, 62).Image(c::kWhite, 8);
  pauseButton.Child(shade).Child(face).Child(left).Child(right);

  Node levelBox("LevelBox");
  // A pill like the knock-off counter's: the level reads on the palest sky.
  levelBox.Centre(0.5, 1, 0, -100, 240, 130).Image(c::kPill, 60).KeepWorldClear();
  Node caption("Caption");
  caption.Band(1, -6, 44, 0, 1).Label("LEVEL", 38, c::kCream, "center", c::kInk, 3);
  Node levelText("Level");
  levelText.Id("levelText").Band(0, 4, 74, 0, 0).Label("1", 70, c::kWhite, "center", c::kInk, 5);
  levelBox.Child(caption).Child(levelText);

  Node kills("Kills");
  kills.Centre(1, 1, -130, -100, 220, 120).Image(c::kPill, 60).KeepWorldClear();
  Node killIcon = KnockOffIcon("KillIcon", 84);
  // The icon's parts are sized from the 84 passed above, so the box repeats that number to stay
  // aligned with them.
  killIcon.Centre(0, 0.5, 62, 0, 84, 84);
  Node killText("KillText");
  killText.Id("killText").Box(1, 0.5, -24, 2, 100, 100).Label("0", 80, c::kWhite, "center", c::kInk, 5);
  kills.Child(killIcon).Child(killText);
  // A knock-off's points pop up under the counter (clear of the progress bar), rise and fade.
  Node killPop("KillPop");
  killPop.Id("killPop").Centre(1, 1, -130, -300, 240, 90).Label("+100", 68, "#FFD23F", "center", c::kInk, 5)
      .Active(false);

  // Progress along the slide, start to finish flag.
  Node progress("Progress");
  progress.Id("progressBar").Band(1, -210, 34, 90).Image(c::kTrack, 17).KeepWorldClear();
  progress.Comp({{"type", "Slider"}, {"interactable", false}, {"fillRect", Ref("progressFill")},
                 {"handleRect", Ref("progressHandle")}});
  Node progressFill("Fill");
  progressFill.Id("progressFill").Anchors(0, 0, 0, 1).Offsets(0, 0, 0, 0).Image(c::kHud, 17);
  Node handleArea("HandleAnchor");
  // A zero-size point that the slider moves along the bar. The visible dot is its child with a
  // fixed 64-unit size, so it travels with the point without being stretched.
  handleArea.Id("progressHandle").Anchors(0, 0.5, 0, 0.5).Offsets(0, 0, 0, 0);
  Node dot("Dot");
  dot.Centre(0.5, 0.5, 0, 0, 64, 64).Image(c::kWhite, 32);
  Node dotInner("Inner");
  dotInner.Centre(0.5, 0.5, 0, 0, 40, 40).Image(c::kMenu, 20);
  dot.Child(dotInner);
  handleArea.Child(dot);
  Node flag("Finish");
  flag.Centre(1, 0.5, 40, 0, 56, 56).Image(c::kWhite, 10);
  Node flagInner("Check");
  flagInner.Centre(0.5, 0.5, 0, 0, 36, 36).Image(c::kInk, 6);
  flag.Child(flagInner);
  // The handle goes last so that the player's dot passes over the finish flag instead of behind
  // it.
  progress.Child(progressFill).Child(flag).Child(handleArea);

  Node rank("Rank");
  rank.Id("rankText").Box(0, 1, 50, -260, 420, 170).Label("8TH", 150, c::kWhite, "left", c::kInk, 9).Shadow()
      .KeepWorldClear();

  // Bottom: speed bar and height, small, clear of the racer and the finger.
  Node speed("Speed");
  speed.Box(0, 0, 60, 70, 480, 110).KeepWorldClear();
  Node speedCaption("Caption");
  speedCaption.Band(1, 0, 50, 0, 1).Label("SPEED", 40, c::kCream, "left", c::kInk, 3);
  Node speedBar("SpeedBar");
  speedBar.Id("speedBar").Band(0, 10, 34, 0, 0).Image(c::kTrack, 17);
  speedBar.Comp({{"type", "Slider"}, {"interactable", false}, {"fillRect", Ref("speedFill")}});
  Node speedFill("Fill");
  speedFill.Id("speedFill").Anchors(0, 0, 0, 1).Offsets(0, 0, 0, 0).Image(c::kCountdown, 17);
  speedBar.Child(speedFill);
  speed.Child(speedCaption).Child(speedBar);
  Node height("Height");
  height.Box(1, 0, -60, 60, 280, 120).KeepWorldClear();
  Node heightCaption("Caption");
  heightCaption.Band(1, 0, 50, 0, 1).Label("HEIGHT", 40, c::kCream, "right", c::kInk, 3);
  Node heightText("HeightText");
  heightText.Id("heightText").Band(0, 0, 70, 0, 0).Label("0m", 66, c::kWhite, "right", c::kInk, 5);
  height.Child(heightCaption).Child(heightText);

  Node pause = PauseDialog();
  // Hidden at first, and attached last below so that it covers the whole HUD when shown.
  pause.Active(false);
  return root.Child(progress).Child(pauseButton).Child(levelBox).Child(kills).Child(rank).Child(speed)
      .Child(height).Child(killPop).Child(pause).json();
}

Json Tutorial() {
  Node root = Screen("Tutorial");
  Node card = Card("Card", "#0B3A66E6", 56);
  // Anchored to the bottom edge, covering 270 to 570 units above it.
  card.Centre(0.5, 0, 0, 420, 880, 300);
  Node hold("Hold");
  hold.Band(1, -70, 100, 40).Label("HOLD TO SPEED UP", 72, c::kCountdown, "center", c::kInk, 5);
  Node drag("Drag");
  drag.Band(0, 70, 100, 40).Label("DRAG TO STEER", 72, c::kWhite, "center", c::kInk, 5);
  card.Child(hold).Child(drag);
  return root.Child(card).json();
}

Json Shop() {
  Node root = Screen("Shop");
  Node card = Card("Card");
  card.Centre(0.5, 0.5, 0, 0, 860, 600);
  Node title("Title");
  title.Band(1, -120, 150, 40).Label("SHOP", 120, c::kWin, "center", c::kInk, 7).Shadow();
  Node soon("Soon");
  soon.Band(0, 160, 90, 40).Label("COMING SOON", 64, c::kCream);
  card.Child(title).Child(soon);
  return root.Child(Dim()).Child(card).json();
}

Json Settings() {
  // The toggleData entries run in the same order as the rows on show, unlike the pause dialog's.
  Node root = Screen("Settings", {{"type", "UISettings"},
                                  {"accept", Ref("acceptButton")},
                                  {"toggleData",
                                   Json::array({{{"name", "Sound"}, {"handleOn", Ref("soundOn")},
                                                 {"toggle", Ref("soundToggle")}, {"handle", Ref("soundKnob")}},
                                                {{"name", "Vibration"}, {"handleOn", Ref("vibrateOn")},
                                                 {"toggle", Ref("vibrateToggle")}, {"handle", Ref("vibrateKnob")}},
                                                {{"name", "Music"}, {"handleOn", Ref("musicOn")},
                                                 {"toggle", Ref("musicToggle")}, {"handle", Ref("musicKnob")}}})}});
  root.Comp(OpenClose("Panel", false));
  Node panel = DialogPanel("SETTINGS", c::kSettings, 0, 860, 1000);
  // The knob's place is given by anchored x here (false) and by local x in the pause dialog
  // (true). With travel 29 and height 80 the track is 80 + 2 * 29 = 138 wide and the knob 68,
  // which leaves 6 units between knob and track end.
  panel.Child(SwitchList({{"Sound", "sound", "SOUND"}, {"Vibration", "vibrate", "VIBRATION"}, {"Music", "music", "MUSIC"}},
                         c::kSettings, 29, 80, false, -240));
  Node accept = Button("AcceptButton", "acceptButton", "OK", c::kSettings, c::kSettingsShade, 96);
  accept.Centre(0.5, 0, 0, 150, 560, 180);
  panel.Child(accept);
  return root.Child(Dim()).Child(panel).json();
}

/// The column shared by the win and lose screens, top to bottom: heading, position,
/// eight rows, score, best and the "NEW BEST" callout, with the buttons at its foot
/// (added by the caller). Centred on the screen, so a tall phone gets even margins
/// rather than one gap above the buttons.
Node ResultColumn(Node& root, const std::string& heading, const std::string& accent, const std::string& screenType) {
  Node column("Column");
  // The fixed height has to hold the callout and the caller's buttons: the callout ends 1462 down,
  // and the Lose screen's upper button begins at 1820 - 302 = 1518.
  column.Centre(0.5, 0.5, 0, 0, 1000, 1820);
  Node title = Heading("Heading", heading, accent, 130);
  title.Id("heading").Centre(0.5, 1, 0, -80, 960, 160);
  Node position("Position");
  position.Id("position").Centre(0.5, 1, 0, -262, 700, 190).Label("1ST", 170, c::kWhite, "center", c::kInk, 10).Shadow();
  Node board = Card("Board");
  // The height is 8 rows of 86 plus 24 above and below: 688 + 48 = 736. Adding a row or changing
  // its height means changing this and moving everything under the board.
  board.Centre(0.5, 1, 0, -752, 860, 736);
  Json names = Json::array(), kills = Json::array();
  for (int i = 0; i < 8; ++i) {
    const std::string n = std::to_string(i + 1);
    Node row("Row" + n);
    // Rows hang from the board's top edge: the first starts 24 down, the eighth 24 + 7 * 86 = 626
    // down and ends at 712.
    row.Band(1, -24 - 86.0 * i, 86, 24, 1);
    Node marker("Marker");
    // A highlight filling the row less 4 units above and below, hence the radius of 39, half of
    // 78. It starts inactive, and the icon and kill count are its children, so a row shows its
    // kills only once its marker is switched on.
    marker.Fill(0, 4, 0, 4).Image(accent, 39).Active(false);
    // The hole takes the accent, the same colour as the marker behind it, so the ring looks
    // pierced.
    Node icon = KnockOffIcon("KillIcon", 62, c::kInk, c::kWhite, accent);
    icon.Centre(1, 0.5, -150, 0, 62, 62);
    Node kill("Kills");
    kill.Id("kill" + n).Box(1, 0.5, -30, 0, 90, 70).Label("0", 54, c::kInk, "right");
    marker.Child(icon).Child(kill);
    Node rank("Rank");
    rank.Box(0, 0.5, 24, 0, 90, 70).Label(n, 52, c::kCream, "left", c::kInk, 3);
    Node name("Name");
    name.Id("name" + n).Box(0, 0.5, 120, 0, 520, 70).Label("Racer", 54, c::kWhite, "left", c::kInk, 3);
    row.Child(marker).Child(rank).Child(name);
    board.Child(row);
    // The arrays grow in row order, so index 0 stands for row 1 in both and the two can be read
    // side by side.
    names.push_back(Ref("name" + n));
    kills.push_back(Ref("kill" + n));
  }
  Node scoreCaption("ScoreCaption");
  scoreCaption.Centre(0.5, 1, 0, -1150, 600, 60).Label("SCORE", 52, c::kCream, "center", c::kInk, 4);
  Node score("Score");
  score.Id("score").Centre(0.5, 1, 0, -1235, 800, 100).Label("0", 100, accent, "center", c::kInk, 7).Shadow();
  Node best("Best");
  best.Id("bestScore").Centre(0.5, 1, 0, -1325, 800, 70).Label("BEST: 0", 56, c::kWhite, "center", c::kInk, 4);
  // The badge sets its own id, "newBest", which the ref below relies on. Its radius and text size
  // come from these two numbers, so the box on the next line must repeat them.
  Node newBest = NewBestBadge(380, 84);
  newBest.Centre(0.5, 1, 0, -1420, 380, 84).Active(false);
  column.Child(title).Child(position).Child(board).Child(scoreCaption).Child(score).Child(best).Child(newBest);
  // Adds to the component the caller already gave to Screen, so screenType must be that same type
  // string. What the caller set, such as cont, stays, as the keys added here are different ones.
  Json& screen = root.Component(screenType);
  screen["position"] = Ref("position");
  screen["score"] = Ref("score");
  screen["bestScore"] = Ref("bestScore");
  screen["playersName"] = names;
  screen["playersKill"] = kills;
  screen["newBest"] = Ref("newBest");
  // Returned unattached, so the caller can add its buttons and choose what lies behind the column.
  return column;
}

/// Paper confetti for the win: a burst from under the heading, then a light rain over the
/// whole screen while it shows. Both fall behind the board; 200 pieces at most.
Node Confetti() {
  const Json colours = Json::array({"#FF4F6D", "#FFD23F", "#3DDC97", "#3FA7FF", "#B66DFF", "#FF8C3F"});
  // Pieces stay opaque for the first 85% of their life and then fade out, so they do not vanish
  // abruptly.
  const Json fade = {{"enabled", true},
                     {"color", Json::array({Json::array({0, "#FFFFFFFF"}), Json::array({0.85, "#FFFFFFFF"}),
                                            Json::array({1, "#FFFFFF00"})})}};
  // The range runs through zero, so pieces turn either way and at different speeds.
  const Json spin = {{"enabled", true}, {"angularVelocity", Json::array({-400, 400})}};
  Node confetti("Confetti");
  confetti.Fill().FullBleed();
  Node burst("Burst");
  // All 120 pieces come from one burst at time 0, with the steady rate at 0 and no looping. The
  // count equals maxParticles; raising it alone would gain nothing.
  burst.Centre(0.5, 1, 0, -260, 10, 10).Particles(
      {{"main", {{"duration", 5}, {"looping", false}, {"startLifetime", Json::array({2.2, 3.2})},
                 {"startSpeed", Json::array({500, 1400})}, {"startSize", Json::array({22, 38})},
                 {"startRotation", Json::array({0, 360})}, {"startColor", colours}, {"gravityModifier", 90},
                 {"maxParticles", 120}}},
       {"emission", {{"rateOverTime", 0}, {"bursts", Json::array({{{"time", 0}, {"count", 120}}})}}},
       {"shape", {{"shape", "Sphere"}, {"radius", 30}}},
       {"rotationOverLifetime", spin},
       {"colorOverLifetime", fade}});
  Node rain("Rain");
  // Spawns 420 units above the top edge, so pieces fall into view instead of appearing in it. With
  // no starting speed, gravity alone moves them. At 14 a second living 5.5 seconds on average,
  // about 77 are in the air, close to the cap of 80.
  rain.Centre(0.5, 1, 0, 420, 10, 10).Particles(
      {{"main", {{"duration", 4}, {"looping", true}, {"startLifetime", Json::array({5, 6})}, {"startSpeed", 0},
                 {"startSize", Json::array({18, 30})}, {"startRotation", Json::array({0, 360})},
                 {"startColor", colours}, {"gravityModifier", 18}, {"maxParticles", 80}}},
       {"emission", {{"rateOverTime", 14}}},
       {"shape", {{"shape", "Box"}, {"size", Json::array({1300, 0, 0})}}},
       {"rotationOverLifetime", spin},
       {"colorOverLifetime", fade}});
  return confetti.Child(burst).Child(rain);
}

Json Win() {
  Node root = Screen("Win", {{"type", "UIWin"}, {"cont", Ref("continueButton")}});
  root.Comp({{"type", "Animator"}});
  // Attached before the column so that both the dimming and the confetti lie behind it.
  root.Child(Dim("Backdrop", "#041426CC")).Child(Confetti());
  Node column = ResultColumn(root, "YOU WIN!", c::kWin, "UIWin");
  Node cont = Button("ContinueButton", "continueButton", "CONTINUE", c::kWin, c::kWinShade, 90);
  cont.Centre(0.5, 0, 0, 110, 680, 180);
  return root.Child(column.Child(cont)).json();
}

Json Lose() {
  // Unlike Win, this component is also given the heading, whose id is set in ResultColumn.
  Node root = Screen("Lose", {{"type", "UILose"}, {"cont", Ref("continueButton")}, {"retry", Ref("retryButton")},
                              {"heading", Ref("heading")}});
  root.Comp({{"type", "Animator"}});
  root.Child(Dim("Backdrop", "#041426CC"));
  Node column = ResultColumn(root, "SO CLOSE!", c::kLose, "UILose");
  Node retry = Button("RetryButton", "retryButton", "RETRY", c::kLose, c::kLoseShade, 90);
  // Covers 142 to 302 units above the column's foot; the smaller button below ends at 122, leaving
  // 20 between them.
  retry.Centre(0.5, 0, 0, 222, 680, 160);
  Node cont = Button("ContinueButton", "continueButton", "CONTINUE", c::kSecondary, c::kSecondaryShade, 64);
  cont.Centre(0.5, 0, 0, 62, 480, 120);
  return root.Child(column.Child(retry).Child(cont)).json();
}

Json Leave() {
  Node root = Screen("Leave", {{"type", "UILeave"}, {"cancel", Ref("cancelButton")}, {"confirm", Ref("confirmButton")}});
  root.Comp(OpenClose("Panel", false, 0.33));
  Node panel = DialogPanel("LEAVE THE GAME?", c::kLeave, 0, 860, 620);
  Node note("Note");
  note.Band(1, -235, 70, 60).Label("Your progress is saved.", 50, c::kCream).Regular();
  Node cancel = Button("CancelButton", "cancelButton", "STAY", c::kSettings, c::kSettingsShade, 76);
  // The two buttons hang from opposite bottom corners, 50 units in: 2 * (50 + 360) = 820 of the
  // panel's 860, so 40 remain between them.
  cancel.Box(0, 0, 50, 70, 360, 160);
  Node confirm = Button("ConfirmButton", "confirmButton", "QUIT", c::kLeave, c::kLeaveShade, 76);
  confirm.Box(1, 0, -50, 70, 360, 160);
  panel.Child(note).Child(cancel).Child(confirm);
  return root.Child(Dim()).Child(panel).json();
}

Json Transition() {
  Node root = Screen("Transition", {{"type", "UITransition"}, {"background", Ref("cover")}});
  Node cover("Cover");
  // Starts clear: its alpha is where the first fade-in begins. It catches touches while up.
  cover.Id("cover").Fill().FullBleed().Image("#0B3A6600", 0, true);
  return root.Child(cover).json();
}

// Holds nothing but a full-bleed blocker and has no component of its own.
Json Raycast() {
  Node root = Screen("Raycast");
  Node blocker("Blocker");
  blocker.Fill().FullBleed().Blocker();
  return root.Child(blocker).json();
}

}  // namespace

std::map<std::string, std::string> AllScreens() {
  // A new screen needs a row here to be produced. The name becomes the file name and matches the
  // one its builder passes to Screen; keep the two equal.
  const std::pair<const char*, Json (*)()> screens[] = {
      {"Loading", Loading},   {"MainMenu", MainMenu}, {"Countdown", Countdown},   {"Gameplay", Gameplay},
      {"Tutorial", Tutorial}, {"Shop", Shop},         {"Settings", Settings},     {"Win", Win},
      {"Lose", Lose},         {"Leave", Leave},       {"Transition", Transition}, {"Raycast", Raycast}};
  std::map<std::string, std::string> out;
  // Runs each builder once. The map sorts by path, so the table's order does not affect the
  // result, and a repeated name would silently replace the earlier entry.
  for (const auto& [name, build] : screens)
    out["Prefabs/UI/" + std::string(name) + ".json"] = content::JsonText(build());
  return out;
}

}  // namespace uigen
