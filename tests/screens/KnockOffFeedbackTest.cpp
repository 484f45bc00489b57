// A knock-off by the player lands: its points pop by the HUD's kill counter, the
// phone gives a pulse (only with vibration on), and the camera jolts and settles
// back exactly onto its follow position. A bot that dies any other way gets none
// of it. Played in a real level with the whole game booted.

#include "ScreensFixture.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Vibration.h"
#include "race/CameraMovement.h"
#include "race/EnemyMovement.h"
#include "race/LevelController.h"
#include "race/PlayerMovement.h"
#include "ui/UIGameplay.h"

namespace {

using engine::Vec3;

class KnockOffFeedbackTest : public testsupport::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    BootToMenu();
    PlayToRace();
    RunSeconds(0.5);
    player = gm->levelController->player.Get();
    hud = ui->uiGameplay.Get();
    ASSERT_TRUE(player && hud && hud->killPop && gm->camMove);
    // Only the bot a case puts on the player can be touched: the pack stays out of it.
    for (const auto& bot : gm->levelController->enemies) Touchable(*bot, false);
  }
  static void Touchable(EnemyMovement& bot, bool on) {
    if (auto* c = bot.GetComponent<engine::Collider>()) c->SetEnabled(on);
  }

  EnemyMovement* LivingBot() const {
    for (const auto& bot : gm->levelController->enemies)
      if (bot && !bot->isDie) return bot.Get();
    return nullptr;
  }
  /// Puts a bot right on the player's racer and runs until the contact knocks it off.
  void KnockOff(EnemyMovement& bot) {
    const Vec3 p = player->GetTransform().Position();
    Touchable(bot, true);
    bot.GetTransform().SetPosition(p + Vec3(0, 0, 0.5f));
    if (bot.rb) bot.rb->SetVelocity(player->rb->Velocity());
    for (int i = 0; i < 10 && !bot.isDie; ++i) RunFrames(1);
    ASSERT_TRUE(bot.isDie);
  }
  /// Where the chase view puts the camera this frame, without a kick.
  Vec3 Follow() const {
    const Vec3 p = player->GetTransform().Position();
    return {gm->camMove->GetTransform().Position().x, std::max(6.44f, p.y + 3), p.z - 7.37f};
  }
  bool PopShown() const { return hud->killPop->GetObject().ActiveInHierarchy(); }

  PlayerMovement* player = nullptr;
  UIGameplay* hud = nullptr;
};

TEST_F(KnockOffFeedbackTest, APlayersKnockOffPopsItsPointsPulsesAndKicksTheCamera) {
  EXPECT_FALSE(PopShown()) << "no pop before the first knock-off";
  for (bool vibration : {true, false}) {
    SCOPED_TRACE(vibration ? "vibration on" : "vibration off");
    engine::Vibration::SetEnabled(vibration);
    engine::Vibration::ClearPulses();
    EnemyMovement* bot = LivingBot();
    ASSERT_TRUE(bot);
    KnockOff(*bot);

    EXPECT_TRUE(PopShown());
    EXPECT_EQ(hud->killPop->text, "+" + std::to_string(GameManager::kKillScore));
    EXPECT_GT(hud->killPop->GetAlpha(), 0.9f);
    EXPECT_EQ(engine::Vibration::Pulses(), vibration ? std::vector<int>{PlayerMovement::kKnockOffPulseMs}
                                                     : std::vector<int>{});
    const Vec3 jolted = gm->camMove->GetTransform().Position() - Follow();
    EXPECT_GT(jolted.y, 0.1f) << "the camera jumps up";
    EXPECT_LT(jolted.z, -0.1f) << "and back";
    EXPECT_FLOAT_EQ(jolted.x, 0) << "never sideways: the chase keeps its x";

    RunSeconds(CameraMovement::kKickSeconds + 0.05);
    const Vec3 settled = gm->camMove->GetTransform().Position(), follow = Follow();
    EXPECT_FLOAT_EQ(settled.x, follow.x);
    EXPECT_FLOAT_EQ(settled.y, follow.y);
    EXPECT_FLOAT_EQ(settled.z, follow.z);
    RunSeconds(UIGameplay::kPopSeconds);
    EXPECT_FALSE(PopShown()) << "the pop has faded and gone";
  }
  EXPECT_EQ(gm->TempKill(), 2);
  EXPECT_EQ(hud->killCount->text, "2");
}

TEST_F(KnockOffFeedbackTest, ABotThatDiesAnyOtherWayGetsNoFeedback) {
  engine::Vibration::ClearPulses();
  EnemyMovement* bot = LivingBot();
  ASSERT_TRUE(bot);
  bot->Die(bot->GetTransform().Position());
  RunFrames(2);
  EXPECT_FALSE(PopShown());
  EXPECT_TRUE(engine::Vibration::Pulses().empty());
  const Vec3 c = gm->camMove->GetTransform().Position(), follow = Follow();
  EXPECT_FLOAT_EQ(c.y, follow.y);
  EXPECT_FLOAT_EQ(c.z, follow.z);
  EXPECT_EQ(gm->TempKill(), 0);
}

}  // namespace
