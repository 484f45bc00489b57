/*
 * Activates one or the other of two scene objects, as GameManager::EnviDefault says.
 */
#include "race/FinishEnvi.h"

#include "core/GameManager.h"

void FinishEnvi::Start() {
  GameManager* gm = GameManager::Instance();
  if (!gm || envis.size() < 2) return;
  if (envis[0]) envis[0]->SetActive(gm->EnviDefault());
  if (envis[1]) envis[1]->SetActive(!gm->EnviDefault());
}
