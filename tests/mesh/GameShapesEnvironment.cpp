// The mesh suite builds the game's own shapes (the slide's trough) beside the
// engine's: the game registers them at start, so the suite does before its tests.

#include <gtest/gtest.h>

#include "race/TroughShape.h"

namespace {
class GameShapes : public ::testing::Environment {
 public:
  void SetUp() override { RegisterTroughShape(); }
};
const ::testing::Environment* const kGameShapes = ::testing::AddGlobalTestEnvironment(new GameShapes);
}  // namespace
