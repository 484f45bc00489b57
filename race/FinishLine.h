#pragma once
// Marks where the race ends: progress is the player's z over this object's z.

#include "engine/scene/Component.h"

class FinishLine : public engine::Component {};
