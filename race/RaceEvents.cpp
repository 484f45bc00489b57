/*
 * Builds the one shared RaceEvents on the first Get call.
 */
#include "race/RaceEvents.h"

RaceEvents& RaceEvents::Get() {
  static RaceEvents events;
  return events;
}
