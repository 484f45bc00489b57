/*
 * Checks how race places come out of z positions and the die and finish flags, for one player and
 * seven bots under a level controller. The tests move the racers, set flags, then either ask for
 * the player's place or have the level write a rank into the bots. Two further tests cover the
 * place's text ending and the shuffling of the bot name list.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "race/EnemyMovement.h"
#include "race/LevelController.h"
#include "race/PlayerMovement.h"
#include "race/RankText.h"

using namespace engine;

namespace {

// A level built by hand: the player and seven bots at given z, no physics needed.
class RankingTest : public testsupport::GameFixture {
 protected:
  LevelController* level = nullptr;
  PlayerMovement* player = nullptr;
  std::vector<EnemyMovement*> bots;
  void SetUp() override {
    GameFixture::SetUp();
    auto* root = scene().CreateObject("Level");
    level = root->AddComponent<LevelController>();
    player = scene().CreateObject("Player", &root->GetTransform())->AddComponent<PlayerMovement>();
    for (int i = 0; i < 7; ++i)
      bots.push_back(scene().CreateObject("Bot", &root->GetTransform())->AddComponent<EnemyMovement>());
    GameManager::Instance()->levelController = level;
    // The player and bots are only child objects of the level and nothing hands them over
    // directly, so they are created before Init runs.
    level->Init();
  }
  // botZ needs one entry per bot, seven in all, because it is indexed without a check.
  void Place(float playerZ, std::vector<float> botZ) {
    player->GetTransform().SetPosition({0, 0, playerZ});
    for (size_t i = 0; i < bots.size(); ++i) bots[i]->GetTransform().SetPosition({0, 0, botZ[i]});
  }
};

TEST_F(RankingTest, PlayerRankCountsLivingBotsAheadAndFinishedOnes) {
  // Only the bot at 20 is ahead of 10, so the place is 1 + 1 = 2.
  Place(10, {0, 1, 2, 3, 4, 5, 20});
  EXPECT_EQ(level->Position(), 2);
  EXPECT_EQ(GameManager::Instance()->Position(), 2);

  bots[6]->isDie = true;  // a dead bot far ahead counts as behind
  EXPECT_EQ(level->Position(), 1);
  bots[0]->isFinish = true;  // a bot behind that crossed the finish line counts as ahead
  EXPECT_EQ(level->Position(), 2);

  Place(5, {5, 5, 5, 5, 5, 5, 5});  // level with the player: behind the player
  bots[0]->isFinish = false;
  bots[6]->isDie = false;
  EXPECT_EQ(level->Position(), 1);
}

TEST_F(RankingTest, BotRanksFollowTheirOwnRules) {
  // Bot 0 at 5 has bot 6 ahead at 9 and also counts the player on its own z, so it ranks 3. Bot 1
  // at 0 has six bots and the player ahead, hence 8.
  Place(5, {5, 0, 1, 2, 3, 4, 9});
  level->PositionEnemy();
  EXPECT_EQ(bots[0]->rank, 3) << "level with the player: the player is not behind it";
  EXPECT_EQ(bots[6]->rank, 1);
  EXPECT_EQ(bots[1]->rank, 8);

  for (auto* b : bots) b->isDie = true;
  EXPECT_EQ(level->Position(), 1);
  level->PositionEnemy();
  for (auto* b : bots) EXPECT_EQ(b->rank, 1) << "all dead: every rank floors at 1";
}

TEST(RankTextTest, Suffixes) {
  const std::pair<int, const char*> cases[] = {{0, "0ST"}, {1, "1ST"}, {2, "2ND"}, {3, "3RD"}, {4, "4TH"}, {8, "8TH"}};
  for (const auto& [rank, text] : cases) EXPECT_EQ(RankText(rank), text);
}

TEST_F(RankingTest, ShuffleNeverLeavesANameInPlace) {
  auto* names = ResourceManager::Instance();
  std::set<std::vector<std::string>> seen;
  for (int i = 0; i < 40; ++i) {
    // The list is refilled each round because Shuffle works in place. Of the six orders of three
    // names, only BCA and CAB move every name.
    names->names = {"A", "B", "C"};
    names->Shuffle();
    const auto& n = names->names;
    EXPECT_TRUE((n == std::vector<std::string>{"B", "C", "A"}) || (n == std::vector<std::string>{"C", "A", "B"}));
    seen.insert(n);
  }
  EXPECT_EQ(seen.size(), 2u);
  // A single name has nowhere to move, so Shuffle has to end and leave the list as it was.
  names->names = {"solo"};
  names->Shuffle();
  EXPECT_EQ(names->names, std::vector<std::string>{"solo"});
}

}  // namespace
