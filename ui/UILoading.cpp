/*
 * Cycles the loading text, adds up the boot progress for the bar and the page, and closes the
 * screen through a timed routine.
 */
#include "ui/UILoading.h"

#include "engine/platform/PageProgress.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiTweens.h"

void UILoading::Start() {
  anim = GetComponent<engine::Animator>();
  StartRoutine(LoadingText());
  if (loadingBar) loadingBar->SetValue(0);
}

engine::Routine UILoading::LoadingText() {
  static const char* const kSteps[2][4] = {{"Loading", "Loading.", "Loading..", "Loading..."},
                                           {"LOADING", "LOADING.", "LOADING..", "LOADING..."}};
  for (const char* step : kSteps[allCapital ? 1 : 0]) {
    if (loading) loading->SetText(step);
    co_await engine::Seconds{0.75f};
  }
  // The next pass is a new routine, so a changed allCapital shows only from there, at most 3 s
  // later.
  StartRoutine(LoadingText());
}

void UILoading::AddLoadingBar(float value) {
  currValue += value;
  engine::ReportBootProgress(currValue);
  // From a total of 0, a value of 0.1 reports 0.1 but sends the bar to 0.2.
  if (loadingBar) engine::UiTweens::SliderValueTo(*loadingBar, currValue + value, 0.3f);
}

engine::Routine UILoading::_FadeAnimation() {
  if (anim) anim->Play("Close");
  engine::ReportBootDone();
  co_await engine::Seconds{0.67f};
  GetObject().SetActive(false);
}

void UILoading::FadeAnimation() { StartRoutine(_FadeAnimation()); }
