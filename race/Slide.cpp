/*
 * Picks a segment's look and decorations once, at Start, from the GameManager's flags; a list with
 * fewer than two entries is left alone.
 */
#include "race/Slide.h"

#include "core/GameManager.h"

void Slide::Start() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  if (slides.size() >= 2) {
    if (slides[0]) slides[0]->SetActive(gm->EnviDefault());
    if (slides[1]) slides[1]->SetActive(!gm->EnviDefault());
  }
  if (offset.size() >= 2) {
    if (offset[0]) offset[0]->SetActive(!gm->isVideo);
    if (offset[1]) offset[1]->SetActive(!gm->isVideo);
  }
}
