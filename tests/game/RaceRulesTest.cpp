// The race's rules on the shipped levels, driven through the game objects on a
// headless engine: what a level load resets, which level and look it builds,
// how racers set themselves up, and a whole race from the start to a pad.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "RaceFixture.h"
#include "engine/audio/AudioBackend.h"
#include "engine/loop/Analytics.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/ComponentRegistry.h"
#include "race/EnemyMovement.h"
#include "race/FinishEnvi.h"
#include "race/FinishLine.h"
#include "race/Multiplier.h"
#include "race/PlayerMovement.h"
#include "race/RankText.h"
#include "race/Slide.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Helpers for comparing a loaded level with its template. Bots() returns raw pointers into the
// current level, so it has to be called again after a load replaces that level.
class RaceRulesTest : public testsupport::RaceFixture {
 protected:
  /// Where the level template places each racer root, by the root's name.
  static std::map<std::string, Vec3> RacerPlacements(int stage) {
    // Keyed by name, so two racer roots sharing a name would collapse into one entry; callers
    // check for eight.
    std::map<std::string, Vec3> out;
    auto level = Resources::LoadTemplate("Prefabs/Stages/Stage" + std::to_string(stage));
    // Looks one generation ahead: the movement component sits on a child, but the name and
    // position recorded are those of the node above it. It is a std::function so that the lambda
    // can call itself.
    std::function<void(const Template::Node&)> walk = [&](const Template::Node& node) {
      for (const auto& child : node.children) {
        for (const auto& c : child.components)
          if (c.type->name == "PlayerMovement" || c.type->name == "EnemyMovement") out[node.name] = node.position;
        walk(child);
      }
    };
    walk(level->Root());
    return out;
  }
  std::vector<EnemyMovement*> Bots() {
    std::vector<EnemyMovement*> bots;
    for (auto& e : Level().enemies) bots.push_back(e.Get());
    return bots;
  }
};

TEST_F(RaceRulesTest, LevelLoadResetsTheRaceAndBuildsTheSavedLevelOnItsSteps) {
  // A race under way: moving, ranked, with kills and the camera chasing.
  Go();
  finger.Press(270);
  RunSeconds(2);
  // Kills, money and rank get values that differ from what a reset gives (0, 0 and 8), so a
  // skipped reset shows.
  gm->SetTempKill(3);
  gm->SetTempMoney(40);
  gm->SetPosition(2);
  ASSERT_NE(camera->GetTransform().Position(), kCameraStart);
  // Turned away from the start view by hand, so the direction check after the load cannot pass on
  // a rotation left untouched.
  camera->GetTransform().SetEulerAngles({10, 20, 0});
  // A Ref tests false once its object is gone, which lets the loop below notice when the old level
  // disappears.
  Ref<SceneObject> previous = &Level().GetObject();

  LogCapture log;
  gm->SetLevel(12);
  const long long start = clock->steps;
  // No frame runs between this call and the checks below, so the resets must happen inside it and
  // not on a later step.
  RoutineHandle load = gm->StartRoutine(gm->LoadLevel(false));
  EXPECT_FALSE(gm->IsGameplay());
  EXPECT_EQ(gm->TempKill(), 0);
  EXPECT_EQ(gm->TempMoney(), 0);
  EXPECT_EQ(gm->Position(), 8);
  EXPECT_EQ(camera->GetTransform().Position(), kCameraStart);
  // Compares viewing directions instead of angles; a dot product above 0.99999 allows about a
  // quarter of a degree.
  EXPECT_GT(glm::dot(camera->GetTransform().Forward(), EulerToQuat({35, -8, 0}) * Vec3(0, 0, 1)), 0.99999f);

  // Steps counted from the start of the load, with -1 for "not seen yet". Each is written once, at
  // the first frame that shows the event.
  long long previousGone = -1, controllerSet = -1, done = -1;
  // The cap of ten steps ends the loop if the load stalls; done then stays -1 and its check fails.
  while (done < 0 && clock->steps - start < 10) {
    RunFrames(1);
    const long long step = clock->steps - start;
    if (previousGone < 0 && !previous) previousGone = step;
    if (controllerSet < 0 && gm->levelController) controllerSet = step;
    if (!load.Running()) done = step;
  }
  EXPECT_LE(previousGone, 1);
  EXPECT_EQ(controllerSet, 2) << "set up one step after the template is built";
  EXPECT_EQ(done, 3) << "callers that await the load find the level ready";
  EXPECT_EQ(gm->LoadedStage(), 12);
  EXPECT_TRUE(log.Contains("Prefabs/Stages/Stage12"));
  EXPECT_EQ(Level().GetTransform().Parent(), &levelParent->GetTransform());
  EXPECT_EQ(scene().FindObjectsOfType<LevelController>().size(), 1u);
  ASSERT_TRUE(Level().player);
  EXPECT_EQ(Level().enemies.size(), 7u);
  ASSERT_TRUE(Level().finishLine);
  EXPECT_NEAR(gm->Progression(), 0, 0.05) << "a new level starts at its top";
}

// The draw past the last level, on a store whose fifty templates are tiny: enough draws to see both ends.
TEST_F(RaceRulesTest, PastTheLastLevelEveryLoadDrawsOneToFortyNine) {
  const std::string root = testsupport::FreshDir("tiny");
  fs::create_directories(root + "/Prefabs/Stages");
  std::string racers;
  // One player and seven bots, each component wrapped in two nested nodes, because a racer's
  // parent is treated as its root. Every entry begins with a comma, so the string can follow the
  // finish line in the children array.
  for (const char* type : {"PlayerMovement", "EnemyMovement", "EnemyMovement", "EnemyMovement", "EnemyMovement",
                           "EnemyMovement", "EnemyMovement", "EnemyMovement"})
    racers += std::string(R"(, {"children": [{"components": [{"type": ")") + type + R"("}]}]})";
  std::ofstream(root + "/Prefabs/Stages/Stage1.json")
      << R"({"components": [{"type": "LevelController"}], "children": [{"components": [{"type": "FinishLine"}]})"
      << racers << "]}";
  // Stages 2 to 50 are links to the first file; only the stage number matters here, not the
  // content.
  for (int n = 2; n <= 50; ++n)
    fs::create_symlink(root + "/Prefabs/Stages/Stage1.json",
                       root + "/Prefabs/Stages/Stage" + std::to_string(n) + ".json");
  Resources::SetRoot(root);

  // For a saved level number: how many loads to make, and the inclusive range the loaded stages
  // must fall in.
  struct Case {
    int saved, loads, lo, hi;
    bool bothEnds;  // enough draws that a bound off by one would show
  };
  // 49 and 50 load themselves; 51 is the first number that draws. With an even draw, 400 loads
  // miss a given one of 49 stages with a chance of (48/49)^400, about 0.03%, while 20 loads miss
  // it about 66% of the time, so the last case does not ask for both ends.
  for (const Case c :
       {Case{49, 1, 49, 49, true}, Case{50, 1, 50, 50, true}, Case{51, 400, 1, 49, true}, Case{90, 20, 1, 49, false}}) {
    std::set<int> seen;
    for (int i = 0; i < c.loads; ++i) {
      Load(c.saved);
      seen.insert(gm->LoadedStage());
    }
    SCOPED_TRACE(testing::Message() << "saved " << c.saved);
    EXPECT_GE(*seen.begin(), c.lo);
    EXPECT_LE(*seen.rbegin(), c.hi);
    if (c.bothEnds) {
      EXPECT_EQ(*seen.begin(), c.lo);
      EXPECT_EQ(*seen.rbegin(), c.hi);
    }
    if (c.loads > 1) {
      // For 400 loads the bound is min(200, 48) = 48, so all 49 stages must turn up; for 20 loads
      // it is 10, so at least 11 different ones.
      EXPECT_GT(seen.size(), std::min<size_t>(c.loads / 2, 48)) << "a new draw on every load";
    }
    EXPECT_EQ(gm->Level(), c.saved) << "the record keeps its number";
  }
  // The root is shared static state, so it goes back to the shipped resources before another test
  // loads a level.
  Resources::SetRoot(FLUME_RESOURCES_DIR);
}

// Each load flips a coin between the two looks; the whole level shows the one it drew.
TEST_F(RaceRulesTest, EveryPieceShowsTheLookOfTheLoadAndVideoModeHidesTheOffsets) {
  // Collects the looks drawn. With a fair coin, sixteen loads all show the same one with a chance
  // of 2 / 2^16, about 1 in 33,000.
  std::set<bool> looks;
  for (int i = 0; i < 16; ++i) {
    // Video mode is set before the load and falls on every third round, together with level 3: i =
    // 5 gives video on and level 1 + 2 = 3.
    gm->isVideo = i % 3 == 2;
    Load(1 + i % 3);
    const bool look = gm->EnviDefault();
    looks.insert(look);
    SCOPED_TRACE(testing::Message() << "load " << i << " default look " << look << " video " << gm->isVideo);
    // Without this, a level with no slides would pass the loop below unchecked.
    ASSERT_FALSE(Level().slides.empty());
    for (auto& slide : Level().slides) {
      ASSERT_EQ(slide->slides.size(), 2u);
      // Index 0 is the default look and index 1 the other, and exactly one is active. The two
      // offsets do not depend on the look, only on video mode.
      EXPECT_EQ(slide->slides[0]->ActiveSelf(), look);
      EXPECT_EQ(slide->slides[1]->ActiveSelf(), !look);
      ASSERT_EQ(slide->offset.size(), 2u);
      EXPECT_EQ(slide->offset[0]->ActiveSelf(), !gm->isVideo);
      EXPECT_EQ(slide->offset[1]->ActiveSelf(), !gm->isVideo);
    }
    auto* finish = Level().GetObject().GetComponentInChildren<FinishEnvi>(true);
    ASSERT_TRUE(finish);
    EXPECT_EQ(finish->envis[0]->ActiveSelf(), look);
    EXPECT_EQ(finish->envis[1]->ActiveSelf(), !look);
  }
  EXPECT_EQ(looks.size(), 2u) << "both looks come up";
}

TEST_F(RaceRulesTest, SlideColourFollowsTheSavedLevelNumber) {
  // Pairs of saved level and material number, which repeat every twenty: (saved - 1) % 20 + 1, so
  // 40 gives 20 and 67 gives 7. For 51 and 67 the stage itself is drawn at random, so these show
  // that the colour comes from the saved number and not from the stage.
  const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {20, 20}, {21, 1}, {40, 20}, {51, 11}, {67, 7}};
  for (const auto& [saved, material] : cases) {
    Load(saved);
    const std::string expected = "Materials/Slides/Slide" + std::to_string(material);
    // slideRender runs parallel to slides, so one index serves both.
    for (size_t i = 0; i < Level().slides.size(); ++i) {
      ASSERT_TRUE(Level().slideRender[i]);
      EXPECT_EQ(Level().slideRender[i]->SharedMaterial()->name, expected) << "saved level " << saved;
    }
  }
}

TEST_F(RaceRulesTest, RacersTakeTheirRootsPlacementAndBotsWearOneRandomSkin) {
  // Gathered over four levels of seven bots. With 28 even draws among four skins, the chance that
  // one is missing at the end is about 0.1%.
  std::set<std::string> skinsWorn;
  for (int stage : {1, 2, 3, 4}) {
    Load(stage);
    // Read from the template and not from the scene, because setup has already moved the roots by
    // the time the level is loaded.
    const auto placements = RacerPlacements(stage);
    ASSERT_EQ(placements.size(), 8u);
    // Setup hands the placement down one level: a root stored at some position ends at local zero,
    // and its body takes that position as its own local one.
    auto check = [&](Component& racer) {
      Transform* root = racer.GetTransform().Parent();
      SCOPED_TRACE(root->GetObject().name);
      EXPECT_EQ(root->LocalPosition(), Vec3(0)) << "the root goes to its parent's origin";
      EXPECT_LT(glm::length(racer.GetTransform().LocalPosition() - placements.at(root->GetObject().name)), 0.1f)
          << "and the body carries the placement (settled a little since)";
    };
    check(Player());
    for (EnemyMovement* bot : Bots()) {
      check(*bot);
      int skins = 0;
      // A replaced placeholder can still be listed among the children while it is being destroyed,
      // so those are left out of the count.
      for (Transform* child : bot->GetTransform().Parent()->Children())
        if (child->GetObject().name.rfind("Skin", 0) == 0 && !child->GetObject().IsDestroying()) {
          ++skins;
          skinsWorn.insert(child->GetObject().name);
          EXPECT_EQ(bot->followed.Get(), child);
          EXPECT_EQ(bot->anim.Get(), child->GetObject().GetComponent<Animator>());
        }
      EXPECT_EQ(skins, 1) << "the template's placeholder makes way for the chosen skin";
      ASSERT_TRUE(bot->position);
      EXPECT_EQ(bot->position->text, RankText(bot->rank)) << "every label is written when the level is set up";
    }
  }
  EXPECT_EQ(skinsWorn, (std::set<std::string>{"Skin1", "Skin2", "Skin3", "Skin4"}));
}

// Before the countdown ends the racers' looks follow their bodies and nothing else
// moves; once the race is live the bots run at their own speeds.
TEST_F(RaceRulesTest, BeforeTheRaceOnlyTheLooksFollowThenTheBotsRun) {
  std::vector<float> startZ;
  for (EnemyMovement* bot : Bots()) startZ.push_back(bot->GetTransform().Position().z);
  const float playerZ = Player().GetTransform().Position().z;
  // The finger goes down before the race is live, so that a body reacting to early input would
  // show in the checks below.
  finger.Press(270);
  RunSeconds(1);
  EXPECT_FLOAT_EQ(Player().speed, 9) << "no input is read before the race";
  EXPECT_NEAR(Player().GetTransform().Position().z, playerZ, 0.3);
  for (size_t i = 0; i < startZ.size(); ++i) EXPECT_NEAR(Bots()[i]->GetTransform().Position().z, startZ[i], 0.3) << i;

  const Vec3 cam = Camera::Main()->GetTransform().Position();
  // The visible body sits 0.2 below the physics body and the label 0.7 above it. The tolerance of
  // 1e-4 leaves no room for lagging behind.
  auto looks = [&](Component& racer, Transform* followed, RectTransform* label) {
    const Vec3 p = racer.GetTransform().Position();
    ASSERT_TRUE(followed && label);
    EXPECT_LT(glm::length(followed->Position() - (p + Vec3(0, -0.2f, 0))), 1e-4f);
    EXPECT_LT(glm::length(label->GetTransform().Position() - (p + Vec3(0, 0.7f, 0))), 1e-4f);
    EXPECT_GT(glm::dot(label->GetTransform().Forward(), glm::normalize(cam - label->GetTransform().Position())),
              0.9999f)
        << "the label faces the camera";
  };
  looks(Player(), Player().followed.Get(), Player().followPosition.Get());
  for (EnemyMovement* bot : Bots()) {
    looks(*bot, bot->followed.Get(), bot->followPosition.Get());
    // The checker keeps a fixed distance along the track's z axis from its bot, by that bot's own
    // posOffset.
    EXPECT_LT(
        glm::length(bot->positionChecker->Position() - (bot->GetTransform().Position() + Vec3(0, 0, bot->posOffset))),
        1e-4f);
  }

  Go();
  RunSeconds(1);
  for (EnemyMovement* bot : Bots()) {
    EXPECT_NEAR(bot->rb->Velocity().z, bot->speed, 0.25f) << "a bot runs at its template speed";
    EXPECT_LE(std::abs(bot->GetTransform().Position().x), 1.3f);
  }
  // Pitch: the visible body tilts with the slope of travel.
  const Vec3 u = glm::normalize(Player().rb->Velocity());
  EXPECT_NEAR(Player().followed->EulerAngles().x, -40 * u.y, 0.05f);
}

// The player holds from the start to the end and lands: what the player sees at the end.
TEST_F(RaceRulesTest, AWholeRaceEndsOnAPadScoredFromTheLastRanking) {
  // Both recorders are static, so they are emptied first; the checks on the last event, the last
  // sounds and the number of hits then concern this race.
  Analytics::Clear();
  AudioBackend::ClearRecorded();
  Go();
  finger.Press(270);
  std::set<int> ranks;
  bool sawFinishLine = false;
  // The condition also gathers evidence while the race runs: the ranks passed through, and the
  // player's state when isFinish is first seen. Crossing the line does not end the race; landing
  // on a pad does.
  const bool ended = RunUntil(
      [&] {
        ranks.insert(gm->Position());
        if (Player().isFinish && !sawFinishLine) {
          sawFinishLine = true;
          EXPECT_FALSE(Player().followPosition->GetObject().ActiveSelf()) << "the label goes at the finish line";
          EXPECT_FALSE(Player().isHold) << "the hold ends at the finish line";
        }
        return !gm->IsGameplay();
      },
      90);
  ASSERT_TRUE(ended) << "the race ends on a pad";
  EXPECT_TRUE(sawFinishLine);
  EXPECT_GT(ranks.size(), 1u) << "overtaking re-ranks the player";

  // Scored from the pad under the racer and the rank the race ended with.
  const Vec3 p = Player().GetTransform().Position();
  Multiplier* pad = nullptr;  // the nearest pad along the track (pads are 6 m apart)
  for (Multiplier* m : scene().FindObjectsOfType<Multiplier>())
    if (!pad || std::abs(m->GetTransform().Position().z - p.z) < std::abs(pad->GetTransform().Position().z - p.z))
      pad = m;
  ASSERT_TRUE(pad);
  // Pads 6 m apart put a racer at most 3 m from the nearest one, so 3.5 leaves a little slack and
  // still rules out a racer beyond the row.
  ASSERT_LT(std::abs(pad->GetTransform().Position().z - p.z), 3.5f);
  EXPECT_EQ(gm->Multiplier(), pad->multiply);
  // Indexed directly by rank, so slot 0 is filler; the two assertions below keep the index within
  // 1 to 8.
  const int bonus[] = {0, 1000, 800, 600, 500, 400, 300, 200, 100};  // by finishing position
  ASSERT_GE(gm->Position(), 1);
  ASSERT_LE(gm->Position(), 8);
  // The multiplier applies to kills and rank bonus together: two kills in second place on a pad of
  // 3 give 3 * (200 + 800) = 3000.
  EXPECT_EQ(gm->Score(), gm->Multiplier() * (gm->TempKill() * 100 + bonus[gm->Position()]));
  ASSERT_FALSE(Analytics::Events().empty());
  // The first three places count as a win, so rank 3 logs level_end and rank 4 level_fail.
  EXPECT_EQ(Analytics::Events().back().name, gm->Position() < 4 ? "level_end" : "level_fail");

  // Stopped and locked, cheering, under confetti.
  EXPECT_EQ(Player().rb->Constraints(), kFreezeAll);
  EXPECT_EQ(Player().anim->CurrentState(), "Win");
  std::vector<std::string> shots;
  for (const auto& e : AudioBackend::Recorded())
    if (e.kind == AudioEventKind::OneShot) shots.push_back(e.clip);
  // Must hold before the next line steps back three from the end of the list.
  ASSERT_GE(shots.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(shots.end() - 3, shots.end()),
            (std::vector<std::string>{"WaterSplash", "Finish_Cheer", "Finish_Landing"}));
  EXPECT_EQ(std::count(shots.begin(), shots.end(), "Hit"), gm->TempKill());
  RunFrames(5);
  EXPECT_TRUE(testsupport::FindNamed(scene(), "Water_Drop"));
  Ref<SceneObject> confetti = testsupport::FindNamed(scene(), "ConfettiDirect");
  ASSERT_TRUE(confetti);
  EXPECT_EQ(confetti->GetTransform().Parent(), Player().followed.Get());

  // The camera froze in its finish view: beside the lanes, behind and above the racer, looking at it.
  const Vec3 c = camera->GetTransform().Position();
  // p was taken when the race ended. The body's constraints are frozen, so it is still the racer's
  // position after the extra frames.
  EXPECT_NEAR(c.x, 2.8f, 1e-3);
  EXPECT_NEAR(c.y - p.y, 2.45f, 0.3f);
  EXPECT_NEAR(p.z - c.z, 2.7f, 0.5f);
  EXPECT_GT(glm::dot(camera->GetTransform().Forward(), glm::normalize(p - c)), 0.98f);

  // Bots that reached the line count as finished, with their labels gone.
  for (EnemyMovement* bot : Bots())
    if (bot->isFinish) {
      EXPECT_FALSE(bot->followPosition->GetObject().ActiveSelf());
      EXPECT_TRUE(bot->anim->CurrentState() == "LastJump" || bot->anim->CurrentState() == "Win");
    }

  RunSeconds(4);
  EXPECT_EQ(camera->GetTransform().Position(), c) << "between races the camera stays put";
  EXPECT_TRUE(confetti) << "the confetti stays for good";
}

TEST_F(RaceRulesTest, AFinishShufflesTheNamesOnceAndOnlyTheLatestResultIsShown) {
  auto* names = ResourceManager::Instance();
  // A copy, not a reference, so the shuffle leaves it as the order to compare with.
  const auto before = names->names;
  Go();
  gm->SetPosition(2);
  gm->SetMultiplier(1);
  gm->FinishGame(true);
  const auto after = names->names;
  EXPECT_NE(after, before);
  // Stricter than "the order changed": an ordinary shuffle may leave some names where they were,
  // and this one must not.
  for (size_t i = 0; i < after.size(); ++i) EXPECT_NE(after[i], before[i]) << "every name leaves its place";
  gm->FinishGame(true);  // a second pad in the same race
  EXPECT_EQ(names->names, after);

  // The next race ends before the first result came up: only its result shows.
  RunSeconds(1);
  // Begins the second race one second after the first finish, while that result is still waiting
  // out its three seconds.
  Go();
  gm->SetPosition(6);
  gm->FinishGame(false);
  std::set<UISTATE> shown;
  double loseAfter = -1;
  // Five seconds at 60 frames each. The first result would come up about two seconds in and the
  // second is due after three, so the loop covers both moments.
  for (int i = 1; i <= 60 * 5; ++i) {
    RunFrames(1);
    shown.insert(UIManager::Instance()->currState);
    if (loseAfter < 0 && UIManager::Instance()->currState == UISTATE::LOSE) loseAfter = i / 60.0;
  }
  EXPECT_EQ(shown.count(UISTATE::WIN), 0u);
  EXPECT_GE(loseAfter, 3.0) << "the result screen comes 3 s after the finish";
  EXPECT_LT(loseAfter, 3.1);
}

TEST_F(RaceRulesTest, ProgressIsThePlayersShareOfTheWayAndTheCameraShowsFortyDegreesAcross) {
  const float finishZ = Level().finishLine->GetTransform().Position().z;
  for (float share : {0.0f, 0.5f, 1.0f, 1.1f}) {
    // Progress is read right after the move with no frame in between, so neither physics nor the
    // game can shift the player first.
    Player().GetTransform().SetPosition({0, 10, share * finishZ});
    EXPECT_NEAR(gm->Progression(), share, 1e-5f) << "not clamped";
  }
  ASSERT_FLOAT_EQ(gm->cam->Aspect(), 540.0f / 960.0f);
  // The camera stores the vertical angle, derived from the horizontal one: 2 * atan(tan(20°) /
  // 0.5625) = 65.81 degrees.
  EXPECT_NEAR(gm->cam->fieldOfView, 65.81f, 0.01f) << "40 degrees across a portrait screen";
}

}  // namespace
