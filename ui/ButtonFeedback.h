#pragma once
// Every button press answers with a sound and a 25 ms vibration pulse (the pulse
// does nothing while vibration is switched off).

#include "services/AudioManager.h"

/// Plays `sound` (ACCEPT forward, DECLINE back) and pulses for 25 ms.
void PressFeedback(SFX sound);
