/*
 * Creates the shared set on the first call, with its hooks empty.
 */
#include "core/GameFlowHooks.h"

GameFlowHooks& GameFlowHooks::Get() {
  static GameFlowHooks hooks;
  return hooks;
}
