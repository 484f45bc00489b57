// A termination request (SIGTERM, Ctrl-C) is heard inside the frame it arrives
// in: that frame draws nothing more and the run ends after it, however long a
// frame takes (a huge window bakes its glyphs for seconds).

#include <gtest/gtest.h>

#include <csignal>

#include "RenderFixture.h"
#include "engine/loop/Application.h"
#include "engine/loop/PlatformEvents.h"
#include "engine/scene/Component.h"

namespace {

// Sends the process a signal from inside a frame, before anything is drawn in it.
class SignalInFrame final : public engine::Component {
 public:
  int signal = SIGTERM;
  uint64_t atFrame = 0;
  void Update() override {
    if (engine::Time::FrameCount() == atFrame) std::raise(signal);
  }
};

class TerminationTest : public testsupport::RenderFixture {};

TEST_F(TerminationTest, ASignalMidFrameEndsTheRunWithoutDrawingThatFrame) {
  for (int signal : {SIGTERM, SIGINT}) {
    Boot();
    engine::PlatformEvents events;  // installs the handlers, as the game binary does
    eng->AddInputSource(&events);
    long long overlays = 0;
    renderer->AddOverlay([&overlays](int, int) { ++overlays; });
    auto* sender = scene().CreateObject("Sender")->AddComponent<SignalInFrame>();
    sender->signal = signal;
    sender->atFrame = 5;
    const int status = eng->Run();  // no frame limit: only the signal ends it
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(engine::Application::TerminationRequested());
    EXPECT_EQ(eng->GetClocks().frameCount, 6u) << "the run ends with the frame the signal came in";
    EXPECT_EQ(overlays, 5) << "frames 0 to 4 drew; the signalled one did not";
  }
}

}  // namespace
