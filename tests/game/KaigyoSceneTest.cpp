// The preview scene: tunes and effects in turn, and every answer text on a choice heart.
#include "HubFixture.h"
#include "game/KaigyoScene.h"
#include "platform/TempDir.h"
#include "platform/TextField.h"

namespace {

// A choice heart that keeps what it was asked to show.
class FakeChoiceHeart : public IFKaiwaHeartMC1 {
 public:
  // Both numbers are kept as one string, so a test checks type and number together, as in "3,1".
  void _heartChange(int type, int no) override { heart = std::to_string(type) + "," + std::to_string(no); }
  void setText(const std::string& t) override { text = t; }
  std::string heart, text;
};

}  // namespace

class Preview : public HubTest {
 protected:
  // `HubTest::SetUp` calls this after filling `hubParts()` and before `startLoaded()`, so the
  // package root and the heart factory are in place when the application starts.
  void beforeStart() override {
    pf::setPackageRoot(ROOMMATE_SOURCE_DIR);
    hubParts().kaiwaHeartMC1 = [] { return std::make_shared<FakeChoiceHeart>(); };
  }
  KaigyoScene& open() {
    scene = std::make_shared<KaigyoScene>();
    main->addChild(scene);
    scene->_start();
    return *scene;
  }
  // The cast holds because the factory set in `beforeStart` makes only this type. Call it afresh
  // after each press, since the scene replaces `mc`.
  FakeChoiceHeart* heart() { return static_cast<FakeChoiceHeart*>(scene->mc.get()); }
  void taps(const std::shared_ptr<pf::DisplayObject>& button, int n) {
    for (int i = 0; i < n; ++i) tap(*button);
  }
  std::shared_ptr<KaigyoScene> scene;
};

TEST_F(Preview, TheTuneAndEffectButtonsGoRoundTheNumberedSounds) {
  KaigyoScene& s = open();
  for (int n = 1; n <= 13; ++n) {
    tap(*s._bgmButton);
    EXPECT_EQ(tune(), "BGM" + std::to_string(n));
    EXPECT_EQ(s.bgmtxt->text(), "BGM" + std::to_string(n));
  }
  // The fourteenth tap wraps round to 1. `bgmCnt` holds the number the next tap will play, hence 2
  // here.
  tap(*s._bgmButton);
  EXPECT_EQ(tune(), "BGM1");
  EXPECT_EQ(s.bgmCnt, 2);

  taps(s._seButton, 30);
  EXPECT_EQ(s.setxt->text(), "SE30");
  for (const int n : {1, 15, 30}) EXPECT_EQ(plays("SE" + std::to_string(n)), 1) << n;
  tap(*s._seButton);
  EXPECT_EQ(plays("SE1"), 2);
  EXPECT_EQ(s.setxt->text(), "SE1");
}

TEST_F(Preview, TheFirstNextCollectsEveryAnswerAndLaterOnesShowThemInTurn) {
  KaigyoScene& s = open();
  tap(*s._testButton2);  // nothing before the collection
  EXPECT_EQ(s.stat, 0);
  tap(*s._testButton);
  EXPECT_EQ(s.stat, 1);
  EXPECT_FALSE(s.mc);
  // Four men with 15 stages of three conversations each: 3 × 3 × 2 = 18 answers in stages 1 to 3
  // and 12 × 3 × 3 = 108 in the rest, so 4 × 126 = 504. Index 17 therefore closes stage 3.
  ASSERT_EQ(s.sentakuArr.size(), 504u);
  ASSERT_EQ(s.noArr.size(), 504u);
  // Two answers in each conversation of stages 1 to 3, three from stage 4 on.
  EXPECT_EQ(s.noArr[17], "彼1の状態3の会話3の2");
  EXPECT_EQ(s.noArr[18], "彼1の状態4の会話1の1");
  EXPECT_EQ(s.noArr[503], "彼4の状態15の会話3の3");

  tap(*s._testButton);
  ASSERT_TRUE(s.mc);
  EXPECT_EQ(heart()->heart, "3,1");
  EXPECT_EQ(heart()->text, "正直に感想@言うね");
  EXPECT_EQ(s.mc->x(), 325);
  EXPECT_EQ(s.mc->y(), 414);
  EXPECT_TRUE(s.mc->visible());
  EXPECT_EQ(s.doitu->text(), "彼1の状態1の会話1の1");
  EXPECT_EQ(s.cntArr, 1);

  // Previous shows the same text again on a new heart; next shows it once more and moves on.
  struct Step {
    // `shown` is the index of the text on display and `cursor` is `cntArr` afterwards. Next shows
    // the text at the cursor and then advances; previous steps back first and shows what it lands
    // on, so from 1 it shows text 0 and stays at 0.
    std::shared_ptr<pf::DisplayObject> button;
    int shown, cursor;
  } steps[] = {{s._testButton2, 0, 0}, {s._testButton, 0, 1}, {s._testButton, 1, 2}};
  for (const auto& step : steps) {
    // Holding the old heart keeps it alive, so its parent can still be checked after the scene has
    // let go of it.
    const auto before = s.mc;
    tap(*step.button);
    ASSERT_NE(s.mc, before);
    EXPECT_EQ(before->parent(), nullptr);
    EXPECT_EQ(heart()->text, s.sentakuArr[step.shown]);
    EXPECT_EQ(s.doitu->text(), s.noArr[step.shown]);
    EXPECT_EQ(s.cntArr, step.cursor);
  }
}

TEST_F(Preview, PastTheLastTextNextDoesNothingAndPreviousShowsTheLast) {
  KaigyoScene& s = open();
  tap(*s._testButton);
  // Set straight to the last index, which saves 503 presses.
  s.cntArr = 503;
  tap(*s._testButton);
  EXPECT_EQ(s.doitu->text(), "彼4の状態15の会話3の3");
  EXPECT_EQ(s.cntArr, 504);
  const auto last = s.mc;
  tap(*s._testButton);
  EXPECT_EQ(s.mc, last);
  EXPECT_EQ(s.cntArr, 504);
  tap(*s._testButton2);
  EXPECT_NE(s.mc, last);
  EXPECT_EQ(heart()->text, s.sentakuArr[503]);
  EXPECT_EQ(s.cntArr, 503);
}

TEST_F(Preview, RemovalReleasesTheButtonsAndStopsTheTune) {
  KaigyoScene& s = open();
  tap(*s._bgmButton);
  s._remove();
  EXPECT_EQ(tune(), "");
  EXPECT_TRUE(log().has("ads.stopAll"));
  // A button still listening would move `bgmCnt` on to 3.
  tap(*s._bgmButton);
  EXPECT_EQ(s.bgmCnt, 2);
}

// Without the conversation files nothing is collected: one line on stderr, and both answer
// buttons do nothing.
class PreviewWithoutData : public Preview {
 protected:
  void beforeStart() override {
    // The base sets the real package root, so it has to run first; the empty directory then
    // replaces it while the heart factory stays.
    Preview::beforeStart();
    pf::setPackageRoot(empty.path());
  }
  TempDir empty;
};

TEST_F(PreviewWithoutData, FindsNoTextsAndShowsNothing) {
  KaigyoScene& s = open();
  testing::internal::CaptureStderr();
  tap(*s._testButton);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("no answer texts"), std::string::npos) << err;
  // The collection counts as done even when it found nothing, so the later taps meet an empty list
  // and leave the cursor at 0.
  EXPECT_EQ(s.stat, 1);
  tap(*s._testButton2);
  tap(*s._testButton);
  EXPECT_FALSE(s.mc);
  EXPECT_EQ(s.cntArr, 0);
}
