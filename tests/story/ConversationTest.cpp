// The live conversation through a real hub on the headless stage: its start, rows, choice,
// skip, present popup, recap, tutorial and close. "Loop k" is the player's k-th frame step.
#include "ConversationFixture.h"
#include "core/MyUtil.h"

namespace {

pf::BitmapDataPtr art(const std::string& name) { return pf::ArtLibrary::shared().bitmap(name); }
std::string flat(std::string s) {
  std::erase(s, '\r');
  std::erase(s, '\n');
  return s;
}

}  // namespace

using Conversation = ConversationTest;

TEST_F(Conversation, TheCoverIgnoresTapsForAHundredLoopsAndTheFirstTapOnlyShowsTheWindow) {
  enter(1, 1);
  miniKaiwa& k = talk(1, 1, 1);
  EXPECT_EQ(k.stat, 1);
  EXPECT_EQ(hub->getChildIndex(&k), hub->numChildren() - 1);
  const auto cover = view().fadeMC;
  for (int loop = 1; loop <= 100; ++loop) {
    if (loop % 25 == 0) tapAt(320, 200);
    frame();
    SCOPED_TRACE("loop " + std::to_string(loop));
    EXPECT_EQ(cover->visible(), loop < 100);
    EXPECT_FALSE(k.startFlg);
    EXPECT_FALSE(view().panel.clip->visible());
  }
  EXPECT_EQ(view().panel.kaiwa_txt->text(), "") << "row 0 waits for the first tap";
  EXPECT_EQ(k._idx, 1);
  tapAt(320, 200);
  EXPECT_TRUE(k.startFlg);
  EXPECT_TRUE(view().panel.clip->visible());
  EXPECT_EQ(k._idx, 1) << "the first tap shows no row";
  frames(3);
  EXPECT_NE(view().panel.kaiwa_txt->text(), "");
  EXPECT_TRUE(view().textWrite->isStart());
}

// Answered before in some play: skip from the start, on to the choice without a sound, hidden
// there; never answered: no skip before the choice.
class SkipAtStart : public ConversationTest, public testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(Conversation, SkipAtStart, testing::Bool());

TEST_P(SkipAtStart, IsOfferedOnlyForAConversationAnsweredBefore) {
  const bool answered = GetParam();
  enter(2, 1);
  if (answered) data()["miniKaiwaComp"][2][1][2] = 1;
  miniKaiwa& k = talk(2, 1, 1);
  pf::DisplayObject& skip = *view().skip_btn;
  EXPECT_EQ(skip.visible(), answered);
  EXPECT_EQ(k.zenhanNew, answered);
  pastTheCover();
  if (answered) {
    effectsPlayed();
    tapOn(skip);
    EXPECT_TRUE(k._select_tyu);
    EXPECT_EQ(k.view().rowAt(k._idx - 1)->kind(), "select");
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{});
  } else {
    toTheChoice();
  }
  EXPECT_FALSE(skip.visible());
}

struct HeartLayout {
  int stage;
  std::vector<pf::Point> at;
  std::vector<std::string> pictures;
};
class Hearts : public ConversationTest, public testing::WithParamInterface<HeartLayout> {};
INSTANTIATE_TEST_SUITE_P(
    Conversation, Hearts,
    testing::Values(HeartLayout{1, {{-164, -61}, {164, -61}}, {"kaiwaHeart3_2", "kaiwaHeart3_3"}},
                    HeartLayout{3, {{-164, -61}, {164, -61}}, {"kaiwaHeart3_10", "kaiwaHeart3_13"}},
                    HeartLayout{4, {{0, -194}, {-164, 95}, {164, 95}}, {"kaiwaHeart0_0", "kaiwaHeart0_0", "kaiwaHeart0_0"}}));

TEST_P(Hearts, FadeInOverTwentyLoopsInTheLayoutOfTheStageWhileTextTapsDoNothing) {
  const HeartLayout& c = GetParam();
  enter(3, c.stage);
  miniKaiwa& k = talk(3, c.stage, 1);
  pastTheCover();
  toTheChoice();
  const ScriptRow& selectRow = *k.view().rowAt(k._idx - 1);
  for (std::size_t i = 0; i < c.at.size(); ++i) {
    ChoiceHeart& h = *view().heart(static_cast<int>(i) + 1);
    EXPECT_EQ(pf::Point(h.x(), h.y()), c.at[i]);
    EXPECT_TRUE(h.visible());
    EXPECT_EQ(h.picture()->bitmapData(), art(c.pictures[i]));
    EXPECT_EQ(flat(h.kaiwa_txt->text()), flat(MyUtil::xReplace(selectRow.text(static_cast<int>(i) + 1), "@", "")));
  }
  EXPECT_EQ(view().heartMC3 != nullptr, c.at.size() == 3);
  pf::DisplayObject& holder = *view().selectHeart;
  EXPECT_TRUE(holder.visible());
  EXPECT_EQ(holder.alpha(), 0);
  for (int loop = 1; loop <= 20; ++loop) {
    frame();
    EXPECT_NEAR(holder.alpha(), loop * 0.05, 1e-9) << "loop " << loop;
    EXPECT_EQ(k.haertSyutugenFlg, loop < 20 ? 1 : 0) << "loop " << loop;
  }
  const int idx = k._idx;
  const std::string shown = view().panel.kaiwa_txt->text();
  tapText();
  tapText();
  EXPECT_EQ(k._idx, idx);
  EXPECT_EQ(view().panel.kaiwa_txt->text(), shown);
  EXPECT_FALSE(view().panel.tap_ok->visible());
}

// After a stage of three answers the same player shows two again, the third hidden.
TEST_F(Conversation, AConversationOfTwoAnswersAfterOneOfThreeHidesTheThirdHeart) {
  enter(1, 4);
  talk(1, 4, 1);
  ASSERT_TRUE(view().heartMC3);
  data()["ikemenShinkodo"] = 2;
  talk(1, 2, 1);
  pastTheCover();
  toTheChoice();
  EXPECT_FALSE(view().heartMC3->visible());
  EXPECT_EQ(pf::Point(view().heartMC1->x(), view().heartMC1->y()), pf::Point(-164, -61));
  EXPECT_EQ(view().heartMC2->picture()->bitmapData(), art("kaiwaHeart1_7"));
}

// A heart tap: the other hearts and the holder lose 0.05 a loop; the branch's first line
// starts on loop 25, the holder hidden again.
TEST_F(Conversation, AfterAHeartTapTheOthersFadeAndTheBranchStartsOnLoop25) {
  enter(1, 4);
  miniKaiwa& k = talk(1, 4, 1);
  pastTheCover();
  toTheChoice();
  frames(20);
  const int branchRow = k._idx;
  tapOn(*view().heartMC2);
  EXPECT_EQ(k.selectNo, 2);
  EXPECT_EQ(k.selectAnim, 1);
  EXPECT_EQ(view().heartMC2->currentFrame(), 1);
  frame();
  EXPECT_EQ(view().heartMC2->currentFrame(), 2) << "the chosen heart reacts from frame 1";
  const std::string before = view().panel.kaiwa_txt->text();
  for (int loop = 2; loop <= 24; ++loop) {
    SCOPED_TRACE("loop " + std::to_string(loop));
    if (loop == 10) {
      tapText();  // nothing while the choice animates
      tapOn(*view().heartMC1);
    }
    EXPECT_NEAR(view().heartMC1->alpha(), 1 - (loop - 1) * 0.05, 1e-9);
    EXPECT_NEAR(view().heartMC3->alpha(), 1 - (loop - 1) * 0.05, 1e-9);
    EXPECT_NEAR(view().selectHeart->alpha(), 1 - (loop - 1) * 0.05, 1e-9);
    EXPECT_EQ(view().heartMC2->alpha(), 1);
    frame();
    EXPECT_EQ(k.selectNo, 2);
    EXPECT_EQ(k._idx, branchRow);
    EXPECT_EQ(view().panel.kaiwa_txt->text(), before);
  }
  EXPECT_TRUE(view().selectHeart->visible());
  frame();  // loop 25
  EXPECT_EQ(k.selectAnim, 2);
  EXPECT_FALSE(k._select_tyu);
  EXPECT_FALSE(view().selectHeart->visible());
  EXPECT_EQ(k._idx, branchRow + 1);
  frames(40);
  EXPECT_EQ(flat(view().panel.kaiwa_txt->text()),
            flat(ScriptRow::typed(k.view().rowAt(branchRow)->text(2), view().names())));
}

TEST_F(Conversation, AnswerTextsStandThirtyPixelsALineCentredOn130) {
  startStory();
  kaiwaHeartMC1 heart;
  heart.setText("正直に感想");
  EXPECT_EQ(heart.kaiwa_txt->boxHeight(), 30);
  EXPECT_EQ(heart.kaiwa_txt->y(), 115);
  heart.setText("一番に@食べた＠い！");
  EXPECT_EQ(heart.kaiwa_txt->numLines(), 3);
  EXPECT_EQ(heart.kaiwa_txt->boxHeight(), 90);
  EXPECT_EQ(heart.kaiwa_txt->y(), 85);
  // The picture: the branch head of the number for heart 1, the number itself for heart 2.
  kaiwaHeartMC2 other;
  heart.setVisible(false);
  heart.setAlpha(0.3);
  heart._heartChange(2, 6);
  other._heartChange(2, 4);
  EXPECT_TRUE(heart.visible());
  EXPECT_EQ(heart.alpha(), 1);
  EXPECT_EQ(heart.picture()->bitmapData(), art("kaiwaHeart2_4"));
  EXPECT_EQ(other.picture()->bitmapData(), art("kaiwaHeart2_4"));
  const pf::Point centred = {heart.picture()->x(), heart.picture()->y()};
  heart.uwagakiBmp();
  EXPECT_EQ(heart.picture()->bitmapData(), art("kaiwaHeart0_2"));
  EXPECT_EQ(pf::Point(heart.picture()->x(), heart.picture()->y()), centred);
  other._heartChange(4, 12);
  EXPECT_EQ(other.picture()->bitmapData(), art("kaiwaHeart3_2")) << "a heart the library lacks";
}

// Answer 2 of stage 1's first conversation of man type 1 ends on a row with a present.
TEST_F(Conversation, ThePresentOpensWithItsSoundAndClosesOnlyOnceOpenOverTwentyLoops) {
  enter(1, 1);
  miniKaiwa& k = talk(1, 1, 1);
  pastTheCover();
  toTheChoice();
  k.selectButton(2);
  frames(main->fps + 1);
  effectsPlayed();
  for (int i = 0; i < 20 && !view().prePop; ++i) tapText();
  ASSERT_TRUE(view().prePop);
  kaiwaPrePop& pop = *view().prePop;
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"prederu"});
  EXPECT_EQ(k.getChildIndex(&pop), k.numChildren() - 1);
  EXPECT_EQ(pop.icon()->bitmapData(), pf::ArtLibrary::shared().bitmap("preIcon1"));
  EXPECT_EQ(pop.currentFrame(), 2);
  frames(5);
  tapOn(pop);
  EXPECT_FALSE(pop.closing()) << "a tap before frame 15 does nothing";
  frames(8);
  EXPECT_EQ(pop.currentFrame(), kaiwaPrePop::kOpenFrame);
  const int idx = k._idx;
  tapOn(pop);
  EXPECT_TRUE(pop.closing());
  EXPECT_EQ(k._idx, idx) << "the popup takes the tap";
  for (int loop = 1; loop <= 20; ++loop) {
    frame();
    EXPECT_EQ(pop.visible(), loop < 20) << "loop " << loop;
  }
  EXPECT_EQ(pop.alpha(), 1);
  // Opening again ends a close that is still fading.
  view().openPresent(3);
  frames(13);
  tapOn(pop);
  frames(5);
  view().openPresent(2);
  EXPECT_FALSE(pop.closing());
  EXPECT_EQ(pop.alpha(), 1);
  frames(6);
  EXPECT_TRUE(pop.visible());
  EXPECT_EQ(pop.icon()->bitmapData(), pf::ArtLibrary::shared().bitmap("preIcon2"));
}

// Conversation 2 opens its backlog with conversation 1 as answered, without its closing row.
TEST_F(Conversation, TheSecondConversationsBacklogRecapsTheFirst) {
  enter(1, 1);
  talk(1, 1, 1);
  answer(2);
  miniKaiwa& k = talk(1, 1, 2);
  const std::string log = view().back_log->log_txt->text();
  const auto first = ScriptRow::readAll(main->_tables->getHukidasiTxt(1, 1, 1), ScriptRow::Layout::TwoAnswers, "");
  // The text entry of row i of conversation 1 as spoken for `answer`.
  auto said = [&](const ScriptRow& row, int answer) {
    return flat(row.view(view().names(), *main->_tables, answer).log.back().text);
  };
  std::vector<std::string> expected = {"--------------------前回のお話---------------------"};
  for (int i = 0; i < 4; ++i) expected.push_back(said(first[static_cast<std::size_t>(i)], 1));
  expected.push_back("私の選択");
  expected.push_back("【一番に食べたい！】");
  for (int i = 5; i < 7; ++i) expected.push_back(said(first[static_cast<std::size_t>(i)], 2));
  expected.push_back(std::string(52, '-'));
  expected.push_back(said(*k.view().rowAt(0), 1));
  std::size_t at = 0;
  const std::string flatLog = flat(log);
  for (const std::string& e : expected) {
    const std::size_t found = flatLog.find(e, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << e;
    at = found + e.size();
  }
  EXPECT_EQ(flatLog.find(said(first[7], 2)), std::string::npos)
      << "the closing row is not listed";
  // Conversation 1 of a stage has no recap.
  talk(1, 1, 1);
  EXPECT_EQ(view().back_log->log_txt->text().find("前回のお話"), std::string::npos);
}

TEST_F(Conversation, TheMeterTutorialOpensOnceEverOnTheFirstBranchRowAndWaitsForItsFadeIn) {
  enter(1, 1);
  data()["saw_henkaMeter"] = 0;
  miniKaiwa& k = talk(1, 1, 1);
  pastTheCover();
  toTheChoice();
  k.selectButton(1);
  frames(main->fps);
  EXPECT_FALSE(k.tyuto_henka);
  frame();
  ASSERT_TRUE(k.tyuto_henka);
  tyutoHenka& tut = *k.tyuto_henka;
  EXPECT_EQ(k.getChildIndex(&tut), k.numChildren() - 1);
  EXPECT_EQ(onDisk()["saw_henkaMeter"].toInt(), 1);
  frames(5);
  tapOn(*tut.ok_btn);
  EXPECT_EQ(tut.stat, 0);
  frames(8);
  EXPECT_EQ(tut.alpha(), 1);
  EXPECT_EQ(tut.stat, 1);
  effectsPlayed();
  tapOn(*tut.ok_btn);
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"button"});
  frames(13);
  EXPECT_FALSE(tut.visible());
  EXPECT_EQ(k.getChildIndex(&tut), k.numChildren() - 1) << "never removed";
  toTheMeter();
  for (int i = 0; i < 300 && k.stat == 1; ++i) frame();
  talk(1, 1, 2);
  answer(1);
  EXPECT_EQ(k.tyuto_henka.get(), &tut);
  EXPECT_FALSE(tut.visible());
}

// Share sends the speaker and the line shown (narration the line alone), nothing while it
// types; the backlog opens with "button" while the conversation plays.
TEST_F(Conversation, ShareAndBacklogButtons) {
  enter(1, 1);
  miniKaiwa& k = talk(1, 1, 1);
  pastTheCover();
  tapOn(*view().panel.tw_btn);
  EXPECT_TRUE(tweet->sent.empty()) << "row 0 is typing";
  const std::vector<std::string> expected = {"引っ越して三日目の朝。キッチンから、焼きたてのパンの匂いがする。",
                                             "ヒナタ:あっ、ヤマダさん！おはようございます。",
                                             "ワタシ:おはよう、ヒナタくん。すごくいい匂い……。"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (i > 0) tapText();
    tapText();  // the line completes
    effectsPlayed();
    tapOn(*view().panel.tw_btn);
    ASSERT_EQ(tweet->sent.size(), i + 1);
    EXPECT_EQ(flat(tweet->sent.back()), expected[i]);
    EXPECT_EQ(tweet->pictures.back(), pf::ArtLibrary::shared().bitmap("twetter_img"));
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"button"});
  }
  backLogPop& log = *view().back_log;
  EXPECT_FALSE(log.visible());
  tapOn(*view().panel.backLog_btn);
  EXPECT_TRUE(log.visible());
  EXPECT_EQ(log.x(), 0);
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"button"});
  log._back();
  k.stat = 0;
  k._backLog();
  EXPECT_FALSE(log.visible());
}

// Row 0 of stage 1's third conversation of man type 1 holds "<BGM3B><ST2H>": its cues act at
// the start, the tune fading in over a second.
TEST_F(Conversation, TheRowsCuesActInTheConversationWithTheTuneFadingIn) {
  enter(1, 1);
  main->soundMaster->playBGM("heya_bgm");
  talk(1, 1, 3);
  EXPECT_EQ(tune(), "BGM3");
  EXPECT_EQ(main->soundMaster->mySoundManager->bgm("BGM3")->fadeFlg, 2) << "fading in";
  EXPECT_EQ(view().background.picture()->bitmapData(), art("haikei_2"));
  pastTheCover();
  toTheChoice();
  player().selectButton(2);
  frames(main->fps + 1);
  effectsPlayed();
  for (int i = 0; i < 6; ++i) tapText();  // row 6 of answer 2: "<SE7S><PYUA4C>"
  const std::vector<std::string> played = effectsPlayed();
  EXPECT_NE(std::find(played.begin(), played.end(), "SE7"), played.end());
  EXPECT_EQ(view().portrait->face()->bitmapData(), main->bitmapDataMaster->getStoIkemen(1, 1, 4));
}

// A light heart: about one in five flies at half size, each ends 80 to 300 px from its start on
// both axes, and after its second it asks its player to drop it; sent to a point it flies there
// in a second.
TEST_F(Conversation, LightHeartsFlyOutEightyToThreeHundredPixelsAndAreDroppedAfterASecond) {
  enter(1, 1);
  miniKaiwa& k = talk(1, 1, 1);
  const auto me = std::static_pointer_cast<miniKaiwa>(hub->mini_kaiwa);
  int half = 0;
  constexpr int kHearts = 400;
  for (int i = 0; i < kHearts; ++i) {
    auto h = std::make_shared<selectEffectHikari>();
    h->setPosition(300, 400);
    k.addChild(h);
    h->_init(me, 4);
    k.hikariArray.push_back(h);
    half += h->scaleX() == 0.5;
    for (const double d : {h->endPoint.x - 300, h->endPoint.y - 400}) {
      EXPECT_GE(std::abs(d), 80);
      EXPECT_LE(std::abs(d), 300);
    }
  }
  EXPECT_NEAR(half, kHearts * 21 / 100, kHearts / 10);
  frames(12);
  EXPECT_EQ(k.hikariArray.front()->x(), k.hikariArray.front()->endPoint.x);
  frames(12);
  EXPECT_TRUE(k.hikariArray.empty());
  EXPECT_EQ(k.numChildren(), 10) << "the hearts left the player";
  auto sent = std::make_shared<selectEffectHikari>();
  k.addChild(sent);
  sent->_init(me, 4);
  k.hikariArray.push_back(sent);
  sent->gotoDleate({100, 100});
  frames(24);
  EXPECT_EQ(pf::Point(sent->x(), sent->y()), pf::Point(100, 100));
  frames(12);
  EXPECT_TRUE(k.hikariArray.empty());
}
