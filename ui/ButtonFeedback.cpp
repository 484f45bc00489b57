/*
 * Requests the pulse even without an audio manager; only the sound is skipped.
 */
#include "ui/ButtonFeedback.h"

#include "engine/platform/Vibration.h"

void PressFeedback(SFX sound) {
  if (auto* audio = AudioManager::Instance()) audio->PlaySFX(sound);
  engine::Vibration::Vibrate(25);
}
