/*
 * Ties the strings used in templates to C++ types and members, so that screen data can be loaded
 * into components. The codecs for the two nested toggle structs come first, then a helper for the
 * fields that the win and lose screens share, then the function that registers the screens one
 * after another. The strings are the contract with the templates: a member can be renamed freely
 * here, but a changed string no longer matches the existing data.
 */
#include "ui/ScreenRegistration.h"

#include "engine/scene/StructCodec.h"  // first: brings the scene object the reference codec needs
#include "engine/scene/ComponentRegistry.h"
#include "ui/UICountdown.h"
#include "ui/UIGameplay.h"
#include "ui/UILeave.h"
#include "ui/UILoading.h"
#include "ui/UILose.h"
#include "ui/UIManager.h"
#include "ui/UIMenu.h"
#include "ui/UIPause.h"
#include "ui/UISettings.h"
#include "ui/UITransition.h"
#include "ui/UIWin.h"

namespace engine {
// The layout is a function-local static, built on the first call and then shared by reference. A
// field added to the struct is not read from templates until it has an Add line here.
template <>
const StructCodec<UISettings::ToggleData>& StructLayout<UISettings::ToggleData>() {
  using D = UISettings::ToggleData;
  static const auto layout = StructCodec<D>()
                                 .Add("name", &D::name)
                                 .Add("backgroundOn", &D::backgroundOn)
                                 .Add("handleOn", &D::handleOn)
                                 .Add("toggle", &D::toggle)
                                 .Add("handle", &D::handle);
  return layout;
}
// Must be declared before anything instantiates the codec for this struct, so it stands above the
// registration of toggleData.
template <>
struct FieldCodec<UISettings::ToggleData> : StructFieldCodec<UISettings::ToggleData> {};

// UIPause::ToggleData is a separate type from the one in UISettings, despite the shared name, so
// it needs its own layout and codec.
template <>
const StructCodec<UIPause::ToggleData>& StructLayout<UIPause::ToggleData>() {
  using D = UIPause::ToggleData;
  static const auto layout = StructCodec<D>()
                                 .Add("name", &D::name)
                                 .Add("handle", &D::handle)
                                 .Add("backgroundOn", &D::backgroundOn)
                                 .Add("toggle", &D::toggle);
  return layout;
}
template <>
struct FieldCodec<UIPause::ToggleData> : StructFieldCodec<UIPause::ToggleData> {};
}  // namespace engine

namespace {
// Works for any T that has these seven members. The builder comes by reference, so the caller can
// go on adding fields to it afterwards.
template <class T>
void RegisterResultScreen(engine::ComponentTypeBuilder<T>& b) {
  b.Field("cont", &T::cont)
      .Field("position", &T::position)
      .Field("score", &T::score)
      .Field("bestScore", &T::bestScore)
      .Field("playersName", &T::playersName)
      .Field("playersKill", &T::playersKill)
      .Field("newBest", &T::newBest);
}
}  // namespace

void RegisterScreenComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Register<UIManager>("UIManager")
      .Field("canvas", &UIManager::canvas)
      .Field("loadingScreen", &UIManager::loadingScreen)
      .Field("CheatMoney", &UIManager::CheatMoney)
      .Field("canBuy", &UIManager::canBuy);
  r.Register<UILoading>("UILoading")
      .Field("loading", &UILoading::loading)
      .Field("loadingBar", &UILoading::loadingBar)
      .Field("allCapital", &UILoading::allCapital);
  r.Register<UITransition>("UITransition").Field("background", &UITransition::background);
  r.Register<UIMenu>("UIMenu")
      .Field("level", &UIMenu::level)
      .Field("inputName", &UIMenu::inputName)
      .Field("settings", &UIMenu::settings)
      .Field("play", &UIMenu::play)
      .Field("notice", &UIMenu::notice);
  r.Register<UICountdown>("UICountdown").Field("countdown", &UICountdown::countdown).Field("you", &UICountdown::you);
  // Only template data is listed; run-time state such as popHome_ stays out.
  r.Register<UIGameplay>("UIGameplay")
      .Field("progress", &UIGameplay::progress)
      .Field("altitude", &UIGameplay::altitude)
      .Field("position", &UIGameplay::position)
      .Field("level", &UIGameplay::level)
      .Field("killCount", &UIGameplay::killCount)
      .Field("altitudeMeter", &UIGameplay::altitudeMeter)
      .Field("pauseButton", &UIGameplay::pauseButton)
      .Field("pause", &UIGameplay::pause)
      .Field("killPop", &UIGameplay::killPop);
  // The builder needs a name here because the helper takes a non-const reference, which cannot
  // bind to a temporary.
  auto win = r.Register<UIWin>("UIWin");
  RegisterResultScreen(win);
  auto lose = r.Register<UILose>("UILose");
  RegisterResultScreen(lose);
  // Fields that only the lose screen has, added to the same builder after the shared ones.
  lose.Field("retry", &UILose::retry).Field("heading", &UILose::heading);
  r.Register<UISettings>("UISettings")
      .Field("anim", &UISettings::anim)
      .Field("accept", &UISettings::accept)
      .Field("toggleData", &UISettings::toggleData);
  r.Register<UIPause>("UIPause")
      .Field("anim", &UIPause::anim)
      .Field("resume", &UIPause::resume)
      .Field("home", &UIPause::home)
      .Field("toggleData", &UIPause::toggleData)
      .Field("countdown", &UIPause::countdown);
  r.Register<UILeave>("UILeave").Field("cancel", &UILeave::cancel).Field("confirm", &UILeave::confirm);
}
