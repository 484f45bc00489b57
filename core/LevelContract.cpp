/*
 * Judges a level template by walking its node tree once, tallying the marked nodes and then
 * testing the tallies in a fixed order. The first broken rule becomes the returned text, so a
 * template that breaks several reports just one.
 */
#include "core/LevelContract.h"

#include "engine/scene/ComponentRegistry.h"

namespace {

struct Counts {
  int players = 0;
  int bots = 0;
  int finishLines = 0;
  int controllers = 0;
  std::string padWithoutMultiplier;
};

bool Has(const engine::Template::Node& node, const char* type) {
  for (const auto& c : node.components)
    if (c.type && c.type->name == type) return true;
  return false;
}

void Walk(const engine::Template::Node& node, Counts& n) {
  n.players += Has(node, "PlayerMovement");
  // Has yields at most one per node, so two EnemyMovement components on the same node count as a
  // single bot.
  n.bots += Has(node, "EnemyMovement");
  n.finishLines += Has(node, "FinishLine");
  if (node.tag == "Finish" && !Has(node, "Multiplier") && n.padWithoutMultiplier.empty())
    n.padWithoutMultiplier = node.name;
  for (const auto& child : node.children) Walk(child, n);
}

}  // namespace

std::string LevelContract::Check(const engine::Template& level) {
  Counts n;
  // The controller is looked for on the root alone; one on a child does not count.
  n.controllers = Has(level.Root(), "LevelController");
  Walk(level.Root(), n);
  if (!n.controllers) return "its root has no LevelController";
  if (n.players != 1) return "it has " + std::to_string(n.players) + " player racers instead of one";
  if (n.bots != 7) return "it has " + std::to_string(n.bots) + " bots instead of seven";
  if (n.finishLines != 1) return "it has " + std::to_string(n.finishLines) + " finish lines instead of one";
  if (!n.padWithoutMultiplier.empty()) return "the \"Finish\" pad \"" + n.padWithoutMultiplier + "\" has no Multiplier";
  return {};
}
