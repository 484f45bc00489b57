#include "engine/platform/Vibration.h"

namespace engine {
namespace {
bool g_enabled = true;
std::vector<int> g_pulses;
}  // namespace
void Vibration::Vibrate(int ms) {
  if (g_enabled) g_pulses.push_back(ms);
}
void Vibration::SetEnabled(bool on) { g_enabled = on; }
bool Vibration::Enabled() { return g_enabled; }
const std::vector<int>& Vibration::Pulses() { return g_pulses; }
void Vibration::ClearPulses() { g_pulses.clear(); }
}  // namespace engine
