// The choice of a live conversation through a real hub: its score on the heart meter, the light
// hearts, the result meter it prepares, and the evolutions and endings of a stage's third
// conversation. The shipped data of man type 1 scores, at stage 4: conversation 1 (1, 0, 2),
// 2 (2, 0, 1), 3 (0, 2, 1); stage 5, conversation 3 (0, 2, 1); stage 6, conversation 3 (0, 1, 2).
#include "ConversationFixture.h"

namespace {

pf::BitmapDataPtr art(const std::string& name) { return pf::ArtLibrary::shared().bitmap(name); }

}  // namespace

// Each test reads the state right after selectButton, before any frame runs. The answer is already
// scored by then, while the branch, the meter animation and the close are still to come.
class Choice : public ConversationTest {
 protected:
  // Starts conversation n and answers k at once, as the heart tap does.
  miniKaiwa& choose(int type, int stage, int n, int k) {
    // talk() sets the conversation count to n - 1 and, for the third, the pending ending, so any
    // conversation can be started without playing the ones before it.
    miniKaiwa& p = talk(type, stage, n);
    pastTheCover();
    toTheChoice();
    // Drops the sounds made on the way here, so that a later effectsPlayed() lists only those of
    // the answer.
    effectsPlayed();
    p.selectButton(k);
    return p;
  }
  // Needs the result meter to exist, which it does from the answer on, even while it is still
  // hidden. Neither the meter nor the named layer is checked for null.
  bool shown(const char* layer) { return player()._meterMC->_haikei->getChildByName(layer)->visible(); }
};

TEST_F(Choice, AFirstAnswerAtStage1ScoresTheRightSideWithTwentyLightHearts) {
  enter(1, 1);
  miniKaiwa& k = choose(1, 1, 1, 2);
  EXPECT_EQ(k._meterMC->clipName, "heikomigiEffect");
  EXPECT_FALSE(k._meterMC->visible());
  EXPECT_EQ(pf::Point(k._meterMC->x(), k._meterMC->y()), pf::Point(320, 384));
  EXPECT_EQ(k._meterMC->shownPoints, 0) << "the meter starts from the points before the answer";
  ASSERT_EQ(k.hikariArray.size(), 20u);
  // The answer heart is nested inside the player while the light hearts are placed in the player's
  // own coordinates, so its origin goes through the stage's coordinates first.
  const pf::Point heart = k.globalToLocal(view().heartMC2->localToGlobal({0, 0}));
  for (const auto& h : k.hikariArray) {
    EXPECT_EQ(h->picture()->bitmapData(), art("hikariHeart_1_3"));
    EXPECT_EQ(h->startPoint, heart);
  }
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"select"});
  // The list holds points, left answers and right answers: one right answer takes {0, 0, 0} to
  // {20, 0, 1}.
  EXPECT_EQ(data()["meterMatome"], pf::Value::list({20, 0, 1}));
  EXPECT_EQ(data()["num_kaiwa"].toInt(), 1);
  EXPECT_EQ(data()["imaSelect"][1].toInt(), 2);
  // The indices are man type, conversation counted across the stages, and answer.
  EXPECT_EQ(data()["miniKaiwaComp"][1][1][2].toInt(), 1);
  EXPECT_TRUE(shown("_tyairo"));
  EXPECT_FALSE(k.usirono_ensyutu->visible());
  EXPECT_FALSE(k.selectSitaHeart->visible()) << "no chosen heart under the meter before stage 4";
  EXPECT_EQ(onDisk()["meterMatome"], pf::Value::list({20, 0, 1})) << "flushed";
  // The burst is over after its second; a second tap changes nothing.
  k.selectButton(1);
  EXPECT_EQ(k.selectNo, 2);
  // A light heart flies and fades within 24 frames, so 26 are enough for the whole burst to leave
  // the array.
  frames(26);
  EXPECT_TRUE(k.hikariArray.empty());
  EXPECT_FALSE(k.effectFlg);
}

// A score of 0, 1 or 2 changes the points by -20, +10 or +20 and sends out 0, 10 or 20 hearts. The
// first row starts from 10 to show the floor: 10 - 20 gives 0, not -10.
struct Graded {
  int answer, before, after;
  const char* sound;
  std::size_t hearts;
  bool backEffect;
};
class Grades : public Choice, public testing::WithParamInterface<Graded> {};
INSTANTIATE_TEST_SUITE_P(Choice, Grades,
                         testing::Values(Graded{2, 10, 0, "kaitoBatu", 0, false},
                                         Graded{1, 100, 110, "kaitoSankaku", 10, false},
                                         Graded{3, 100, 120, "kaitoMaru", 20, true}));

TEST_P(Grades, FromStage4TheScoreSetsPointsSoundHeartsAndBackEffect) {
  const Graded& g = GetParam();
  enter(1, 4, g.before);
  miniKaiwa& k = choose(1, 4, 1, g.answer);
  EXPECT_EQ(data()["meterMatome"][0].toInt(), g.after);
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{g.sound});
  EXPECT_EQ(k.hikariArray.size(), g.hearts);
  for (const auto& h : k.hikariArray) EXPECT_EQ(h->picture()->bitmapData(), art("hikariHeart_1_4"));
  EXPECT_EQ(k.usirono_ensyutu->visible(), g.backEffect);
  EXPECT_EQ(k.usironoDasuyo, g.backEffect);
  EXPECT_EQ(k._meterMC->clipName, "kohanEffect");
  // Only the ten-heart answer shortens the count; an answer without hearts still has 19.
  EXPECT_EQ(k._meterMC->countMax, g.hearts == 10 ? 9 : 19);
  // The chosen heart under the meter: the chosen look and the answer, fading in.
  EXPECT_TRUE(k.selectSitaHeart->visible());
  EXPECT_EQ(k.selectSitaHeart->alpha(), 0);
  EXPECT_EQ(k.selectSitaHeart->picture()->bitmapData(), art("kaiwaHeart0_2"));
  EXPECT_EQ(k.selectSitaHeart->kaiwa_txt->text(), view().heart(g.answer)->kaiwa_txt->text());
  // Twenty frames end the fade-in while the choice is still animating, as the branch starts only
  // on frame 25.
  frames(20);
  EXPECT_EQ(k.selectSitaHeart->alpha(), 1);
  if (g.backEffect) {
    EXPECT_EQ(k.usirono_ensyutu->alpha(), 1);
  }
}

// Stage 1, answers left, left, right: the man evolves to the first successor.
TEST_F(Choice, ThreeAnswersAtStage1EvolveByTheMajority) {
  enter(1, 1);
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE("conversation " + std::to_string(n));
    talk(1, 1, n);
    // Plays the answer through to the close, or stops as soon as the evolution effect shows. That
    // is why stat is still 1 after the third conversation.
    answer(n == 3 ? 2 : 1);
    EXPECT_EQ(player().stat, n < 3 ? 0 : 1) << "closed after its meter, or under the effect";
  }
  EXPECT_EQ(data()["ikemenShinkodo"].toInt(), 2);
  // Three answers of 20 points give 60. Evolving keeps the points but sets both side counts back
  // to 0, and the conversation count with them.
  EXPECT_EQ(data()["meterMatome"], pf::Value::list({60, 0, 0}));
  EXPECT_EQ(data()["totyuper"][2].toInt(), 60);
  EXPECT_EQ(data()["num_kaiwa"].toInt(), 0);
  EXPECT_EQ(data()["endNo"].toInt(), 2) << "the new stage's episode is pending";
  EXPECT_EQ(hub->_get_endNo(), 2);
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->maps, (std::vector<std::pair<int, int>>{{1, 2}}));
}

// Stage 4 from 120 points, answers scoring 0, 0, 2: 100, 80, 100 points; below 40 %.
TEST_F(Choice, Stage4BelowFortyPercentDecidesTheBadEnding) {
  enter(1, 4, 120);
  for (int n = 1; n <= 2; ++n) {
    talk(1, 4, n);
    answer(2);
    EXPECT_EQ(data()["meterMatome"][0].toInt(), 120 - 20 * n);
  }
  // choose() rather than answer(), so that the conversation is still open and the layers of its
  // meter can be read below.
  miniKaiwa& k = choose(1, 4, 3, 2);
  EXPECT_EQ(data()["meterMatome"][0].toInt(), 100);
  EXPECT_EQ(data()["ikemenShinkodo"].toInt(), 4);
  EXPECT_FALSE(k._sinkaFlg);
  EXPECT_EQ(data()["endStat"].toInt(), 2);
  EXPECT_EQ(data()["endNo"].toInt(), 1);
  EXPECT_TRUE(data()["is_bad"].toBool());
  EXPECT_TRUE(shown("_black"));
  EXPECT_FALSE(shown("_tyairo"));
}

// While endStat is 0, endNo is the number of the stage just reached. With endStat 2 it numbers the
// bad ending, here 2 for stage 5 and 3 for stage 6; with endStat 1 it is the happy ending's 1.
struct Deciding {
  int stage, before, answer, tyouhuku;
  int stageAfter, endStat, endNo;
  const char* layer;
};
class Decisions : public Choice, public testing::WithParamInterface<Deciding> {};
// The border itself counts as reached. Stage 5, answer 2 scores 2, so 160 + 20 = 180 evolves;
// answer 3 scores 1, so 150 + 10 = 160 does not.
INSTANTIATE_TEST_SUITE_P(Choice, Decisions,
                         testing::Values(Deciding{5, 160, 2, 0, 6, 0, 6, "_tyairo"},    // exactly 180: evolves
                                         Deciding{5, 150, 3, 0, 5, 2, 2, "_black"},     // 160
                                         Deciding{6, 220, 3, 1, 6, 1, 1, "_white"},     // exactly 240: happy
                                         Deciding{6, 210, 3, 1, 6, 2, 3, "_black"}));  // 230: bad

TEST_P(Decisions, TheThirdConversationComparesPointsWithTheBorder) {
  const Deciding& c = GetParam();
  enter(1, c.stage, c.before);
  // Has to be set between enter(), which prepares the save, and choose(), inside which the
  // decision falls.
  data()["tyouhukuEnd"] = c.tyouhuku;
  data()["evoMemory"] = pf::Value::list({pf::Value(), 1, 2, 4, c.stage == 6 ? 5 : 5, 0});
  miniKaiwa& k = choose(1, c.stage, 3, c.answer);
  EXPECT_EQ(data()["ikemenShinkodo"].toInt(), c.stageAfter);
  EXPECT_EQ(k._sinkaFlg, c.stageAfter != c.stage);
  EXPECT_EQ(data()["endStat"].toInt(), c.endStat);
  EXPECT_EQ(data()["endNo"].toInt(), c.endNo);
  EXPECT_TRUE(shown(c.layer));
  // Holds for the first row alone, the one that evolves; its 180 points are recorded in the slot
  // after the current evolution count.
  if (c.stageAfter == 6 && c.stage == 5) {
    EXPECT_EQ(data()["tyouhukuEnd"].toInt(), 1) << "a final stage's episode is recorded";
    EXPECT_EQ(data()["totyuper"][data()["ikemenShinkakaisu"].toInt() + 1].toInt(), 180);
  }
}

// Conversations 1 and 2 move the points, counts and conversation count but decide nothing.
TEST_F(Choice, TheFirstTwoConversationsDecideNothing) {
  enter(1, 2, 20);
  choose(1, 2, 1, 1);
  // The left answer adds 20 to the starting 20 and raises the left count. Unlike after a third
  // conversation, the counts stay.
  EXPECT_EQ(data()["meterMatome"], pf::Value::list({40, 1, 0}));
  EXPECT_EQ(data()["num_kaiwa"].toInt(), 1);
  EXPECT_EQ(data()["ikemenShinkodo"].toInt(), 2);
  EXPECT_EQ(data()["endNo"].toInt(), 0);
  EXPECT_EQ(data()["endStat"].toInt(), 0);
  EXPECT_EQ(player()._meterMC->clipName, "heikohidariEffect");
}

// The first half of a clip name tells which count leads before the answer, the second the side
// answered. An answer that levels the counts is the exception: right at 1:0 gives 1:1 and
// "hidariheikoEffect", while right at 2:0 gives 2:1 and "hidarimigiEffect".
TEST_F(Choice, TheBalanceClipFollowsTheCountsBeforeTheAnswerAndItsSide) {
  struct Row {
    int left, right;
    const char* byLeft;
    const char* byRight;
  };
  for (const Row& r : {Row{0, 0, "heikohidariEffect", "heikomigiEffect"},
                       Row{1, 0, "hidarihidariEffect", "hidariheikoEffect"},
                       Row{2, 0, "hidarihidariEffect", "hidarimigiEffect"},
                       Row{1, 1, "heikohidariEffect", "heikomigiEffect"},
                       Row{0, 1, "migiheikoEffect", "migimigiEffect"},
                       Row{0, 2, "migihidariEffect", "migimigiEffect"}}) {
    EXPECT_EQ(miniKaiwa::scaleClipName(r.left, r.right, 1), r.byLeft);
    EXPECT_EQ(miniKaiwa::scaleClipName(r.left, r.right, 2), r.byRight);
  }
}

// An answer taken before shows the skip button again; a first one hides it.
TEST_F(Choice, AnAnswerTakenBeforeShowsTheSkipButton) {
  enter(1, 1);
  // Marks answer 1 alone as taken, before the conversation starts and reads it.
  data()["miniKaiwaComp"][1][1][1] = 1;
  miniKaiwa& k = choose(1, 1, 1, 1);
  EXPECT_TRUE(k.kouhanNew);
  EXPECT_TRUE(view().skip_btn->visible());
  // The same player starts over, so k stays valid.
  talk(1, 1, 1);
  pastTheCover();
  // Skip is offered from the start because some answer was taken before, and leads straight to the
  // choice. After the choice it depends on the chosen answer itself, and answer 2 is new.
  tapOn(*view().skip_btn);
  k.selectButton(2);
  EXPECT_FALSE(k.kouhanNew);
  EXPECT_FALSE(view().skip_btn->visible());
  EXPECT_EQ(data()["miniKaiwaComp"][1][1][2].toInt(), 1);
}
