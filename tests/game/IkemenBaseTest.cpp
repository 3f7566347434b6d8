// The man's figure on its own: blinks, winks, the blush, a decided ending, still mode, taps.
#include "RoomFixture.h"
#include "game/kareNameTag.h"

namespace {

// An owner that counts the name-tag requests.
struct TagOwner : IFIkemenOwner {
  void openNameTag() override { ++requests; }
  int requests = 0;
};

}  // namespace

class FigureTest : public RoomTest {
 protected:
  // A figure of this man, made as an owner makes one: placeholder children removed, `_init`.
  IkemenBase& make(int type, int stage, IFIkemenOwner* owner = nullptr) {
    man(type, stage);
    fig = std::make_shared<IkemenBase>();
    fig->removeChildren();
    main->addChild(fig);
    fig->_init(owner);
    return *fig;
  }
  // Steps the figure alone `n` times; the steps (1-based) at which the eye or the wink started.
  std::vector<int> run(int n, bool wink = false) {
    std::vector<int> started;
    for (int i = 1; i <= n; ++i) {
      fig->_loop();
      pf::MovieClip* part = wink ? fig->_wink.get() : fig->_eye.get();
      if (part && part->isPlaying()) {
        started.push_back(i);
        part->gotoAndStop(1);
      }
    }
    return started;
  }
  std::shared_ptr<IkemenBase> fig;
};

TEST_F(FigureTest, ItWearsTheLookOfItsBranchHeadAtRest) {
  struct Case {
    int type, stage;
    const char* look;
  } cases[] = {{1, 1, "stop_1_1"}, {2, 3, "stop_2_3"}, {3, 5, "stop_3_4"}, {4, 9, "stop_4_7"}, {2, 15, "stop_2_13"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.look);
    IkemenBase& f = make(c.type, c.stage);
    ASSERT_TRUE(f.ike_stop);
    EXPECT_EQ(f.ike_stop->currentFrame(), 1);
    EXPECT_FALSE(f.ike_stop->isPlaying());
    EXPECT_EQ(f._ike_type(), c.type);
    EXPECT_EQ(f._ike_shinkodo(), c.stage);
    EXPECT_EQ(f.numChildren(), 1);
    EXPECT_EQ(f.ike_stop->name(), c.look);
    EXPECT_FALSE(main->myClickManager->getClickFlg(&f) == -1);
  }
}

TEST_F(FigureTest, ItBlinksAtTwoFiveAndSixSecondsOfEverySix) {
  make(2, 1);
  EXPECT_EQ(run(288), (std::vector<int>{48, 120, 144, 192, 264, 288}));
}

TEST_F(FigureTest, OnlyTypesOneAndFourWinkAndOnlyOnTheBranchOfStageFour) {
  struct Case {
    int type, stage, draw;
    bool winks;
  } cases[] = {{1, 4, 10, true}, {1, 4, 11, false}, {4, 6, 1, true}, {4, 5, 10, true},
               {2, 4, 1, false}, {3, 5, 1, false},  {1, 7, 1, false}, {4, 13, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " stage " << c.stage << " draw " << c.draw);
    IkemenBase& f = make(c.type, c.stage);
    ASSERT_TRUE(f._wink);  // every look of these heads can wink
    draws({c.draw});
    for (int i = 0; i < 48; ++i) f._loop();
    EXPECT_EQ(f._wink->isPlaying(), c.winks);
    EXPECT_EQ(f._wink->visible(), c.winks);
    EXPECT_EQ(f._eye->visible(), !c.winks);
    EXPECT_EQ(f._eye->isPlaying(), !c.winks);
  }
  // A look without a wink blinks whatever the draw.
  IkemenBase& f = make(1, 4);
  f._face->removeChild(f._wink.get());
  f._wink = nullptr;
  draws({1});
  for (int i = 0; i < 48; ++i) f._loop();
  EXPECT_TRUE(f._eye->isPlaying());
}

TEST_F(FigureTest, ABlushHoldsTenSecondsFromItsStartAndAReactionDoesNotProlongIt) {
  IkemenBase& f = make(3, 1);
  pf::MovieClip& face = *f._face;
  f._ikemenTouch();
  EXPECT_TRUE(f.ike_stop->isPlaying());
  int held = 0, step = 0;
  // The figure's step after each display frame, as the room runs it.
  auto frame = [&] {
    frames(1);
    f._loop();
    ++step;
  };
  while (face.currentFrame() != 12) frame();
  EXPECT_EQ(step, 10);
  f._ikemenTouch();  // during the blush: the reaction only
  while (face.currentFrame() == 12) {
    frame();
    ++held;
  }
  EXPECT_EQ(step, 240);
  EXPECT_EQ(held, 230);
  // The 240th step entered 13; it fades over 14 to 24, where the step brings it to rest on 1.
  int going = 0;
  while (face.currentFrame() != 1) {
    frame();
    ++going;
  }
  EXPECT_EQ(going, 11);
  EXPECT_FALSE(face.isPlaying());
}

TEST_F(FigureTest, ADecidedEndingFreezesIt) {
  IkemenBase& f = make(2, 1);
  f._ikemenTouch();
  for (int i = 0; i < 12; ++i) {
    frames(1);
    f._loop();
  }
  ASSERT_EQ(f._face->currentFrame(), 12);
  data()["endStat"] = 2;
  EXPECT_TRUE(run(300).empty());
  for (int i = 0; i < 300; ++i) {
    frames(1);
    f._loop();
  }
  EXPECT_EQ(f._face->currentFrame(), 12);
}

TEST_F(FigureTest, ATapPlaysTheReactionAndAsksTheOwnerForTheNameTag) {
  TagOwner owner;
  IkemenBase& f = make(1, 1, &owner);
  tap(f);
  EXPECT_TRUE(f.ike_stop->isPlaying());
  EXPECT_EQ(owner.requests, 1);
  // Pressed, it is not darkened.
  const pf::Rect b = f.getBounds(nullptr);
  pf::runtime().stage().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
  EXPECT_EQ(f.colorTransform().redMultiplier, 1);
  pf::runtime().stage().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
  // An owner without a name tag: the reaction only.
  IkemenBase& plain = make(1, 1);
  tap(plain);
  EXPECT_TRUE(plain.ike_stop->isPlaying());
  EXPECT_EQ(owner.requests, 2);
}

TEST_F(FigureTest, StillModeShowsAChosenLookStandingStillAndIgnoresTaps) {
  man(4, 1);
  fig = std::make_shared<IkemenBase>();
  fig->removeChildren();
  main->addChild(fig);
  // The tree's stage page: no `_init`.
  fig->uwagaki_change(4, 10);
  ASSERT_TRUE(fig->ike_stop);
  for (const auto& part : {fig->ike_stop, fig->_face, fig->_eye, fig->_wink}) {
    ASSERT_TRUE(part);
    EXPECT_FALSE(part->isPlaying());
    EXPECT_EQ(part->currentFrame(), 1);
  }
  frames(30);
  EXPECT_EQ(fig->_eye->currentFrame(), 1);
  // After `_init` too, taps stay ignored.
  TagOwner owner;
  fig->_init(&owner);
  fig->uwagaki_change(4, 7);
  tap(*fig);
  EXPECT_FALSE(fig->ike_stop->isPlaying());
  EXPECT_EQ(owner.requests, 0);
}

TEST_F(FigureTest, AnEvolutionPlaysTheNewLookFromItsFirstFrame) {
  IkemenBase& f = make(2, 3);
  f.uwagaki_allChange(2, 10);
  EXPECT_EQ(f._ike_shinkodo(), 10);
  EXPECT_EQ(f.ike_stop->name(), "stop_2_10");
  EXPECT_EQ(f.numChildren(), 1);
  EXPECT_EQ(f.ike_stop->currentFrame(), 1);
  EXPECT_TRUE(f.ike_stop->isPlaying());
  EXPECT_TRUE(f._wink);
  frames(11);
  EXPECT_EQ(f.ike_stop->currentFrame(), 1);
  EXPECT_FALSE(f.ike_stop->isPlaying());
}
