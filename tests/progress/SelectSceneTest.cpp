// Man selection: the carousel, its slide, the confirmation and the choice.
#include "PlayFixture.h"
#include "core/BitmapDataMaster.h"
#include "core/Tables.h"
#include "platform/TextField.h"
#include "progress/SelectScene.h"
#include "progress/charSelectKakuninPop.h"
#include "progress/selectwakuPop.h"

// Opens the hub on a save with no man chosen, so that it builds the real SelectScene, and works
// the carousel through its arrows and its confirmation. selectArray holds one panel at rest and
// two during a slide, outgoing first, and a slide lasts 24 frames. The choice ends up in
// main->pro->hinan_human, while the save keeps its old humanType. Tests therefore wait out a slide
// before they look at the resting state.
class Selection : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // Has to be in place before enter(), which builds the hub's parts. The cast of
    // hub->select_scene below relies on this factory having made it.
    hubParts().selectScene = [] { return std::make_shared<SelectScene>(); };
    playSave();
    data()["humanType"] = 0;
    main->pro->hinan_human = 0;
    enter();
    sel = std::static_pointer_cast<SelectScene>(hub->select_scene);
  }
  // An arrow, and the slide it starts played out.
  void slide(const std::shared_ptr<pf::MovieClip>& arrow) {
    tap(*arrow);
    // If something covers the arrow, no slide starts and the frames simply pass; the popup test
    // below uses that.
    frames(24);
  }
  // Valid only between a tap on kettei_btn and _remove(), since the popup is built on demand.
  charSelectKakuninPop& pop() { return *sel->kakuninPop; }

  std::shared_ptr<SelectScene> sel;
};

TEST_F(Selection, StartsOnManOneWithTheButtonsAboveHisPanel) {
  EXPECT_EQ(sel->nowNo, 1);
  ASSERT_EQ(sel->selectArray.size(), 1u);
  const selectwakuPop& panel = *sel->selectArray[0];
  EXPECT_EQ(panel.type, 1);
  EXPECT_EQ(panel.x(), 320);
  EXPECT_EQ(panel.y(), 438);
  const int top = sel->numChildren() - 1;
  // The buttons have to stay above the panels, also when a slide adds a new one.
  EXPECT_EQ(sel->getChildIndex(sel->kettei_btn.get()), top);
  EXPECT_GT(sel->getChildIndex(sel->yoko_hidari_btn.get()), sel->getChildIndex(&panel));
  EXPECT_EQ(tune(), "heya_bgm");
}

TEST_F(Selection, APanelShowsTheManCentredAndTakesNoTouch) {
  slide(sel->yoko_migi_btn);
  slide(sel->yoko_migi_btn);
  const selectwakuPop& panel = *sel->selectArray[0];
  Tables& t = *main->_tables;
  EXPECT_EQ(panel.child<pf::TextField>("name_txt")->text(), t.getIkeMyozi(3) + " " + t.getIkeName(3));
  EXPECT_EQ(panel.child<pf::TextField>("setumai_txt")->text(), t.getIkeSetumei(3));
  for (const char* holder : {"selectMC", "tousin_dummy", "ue_obi"}) {
    SCOPED_TRACE(holder);
    const auto box = panel.child<pf::DisplayObjectContainer>(holder);
    ASSERT_EQ(box->numChildren(), 1);
    // Measured in the holder's own space, so a centre of 0 puts the picture's middle on the
    // holder's origin whatever its size.
    const pf::Rect b = box->getChildAt(0)->getBounds(box.get());
    EXPECT_DOUBLE_EQ(b.x + b.width / 2, 0);
    EXPECT_DOUBLE_EQ(b.y + b.height / 2, 0);
  }
  // Bounds taken against the stage: equal widths mean that nothing between the picture and the
  // stage scales it.
  EXPECT_EQ(sel->selectArray[0]->child<pf::DisplayObjectContainer>("selectMC")->getChildAt(0)->getBounds(nullptr).width,
            main->bitmapDataMaster->getSelectCarBase(3)->width());
  // With the mouse off for its children, a panel cannot take a tap meant for something else.
  for (const auto& c : panel.children()) EXPECT_FALSE(c->mouseEnabled()) << c->name();
}

TEST_F(Selection, TheArrowsWrapRoundTheFourMen) {
  struct Case {
    const char* what;
    int rights, lefts;
    int shown;
  } cases[] = {{"right x4", 4, 0, 1}, {"left on man 1", 0, 1, 4}, {"right x3", 3, 0, 4}, {"right, left", 1, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < c.rights; ++i) slide(sel->yoko_migi_btn);
    for (int i = 0; i < c.lefts; ++i) slide(sel->yoko_hidari_btn);
    EXPECT_EQ(sel->nowNo, c.shown);
    ASSERT_EQ(sel->selectArray.size(), 1u);
    EXPECT_EQ(sel->selectArray[0]->type, c.shown);
    EXPECT_EQ(sel->selectArray[0]->x(), 320);
    EXPECT_EQ(sel->selectArray[0]->alpha(), 1);
    EXPECT_TRUE(sel->kettei_btn->visible());
    // Back to man 1 for the next case.
    while (sel->nowNo != 1) slide(sel->yoko_migi_btn);
  }
}

TEST_F(Selection, TheSlideTakesOneSecondAndDropsArrowsMeanwhile) {
  struct Case {
    const char* arrow;
    double from, to;  // the incoming panel's start, the outgoing panel's end
  } cases[] = {{"yoko_migi_btn", 1046, -406}, {"yoko_hidari_btn", -406, 1046}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arrow);
    const int sounds = plays("button");
    const int before = sel->nowNo;
    tap(c.arrow, *sel);
    ASSERT_EQ(sel->selectArray.size(), 2u);
    const auto incoming = sel->selectArray[1];
    // A copy of the pointer keeps the outgoing panel alive after selectArray drops it, so its last
    // position can still be read.
    const auto outgoing = sel->selectArray[0];
    EXPECT_EQ(incoming->x(), c.from);
    EXPECT_EQ(incoming->alpha(), 0);
    EXPECT_FALSE(sel->kettei_btn->visible());
    EXPECT_EQ(sel->getChildIndex(sel->kettei_btn.get()), sel->numChildren() - 1);
    frames(6);
    const int now = sel->nowNo;
    tap("yoko_migi_btn", *sel);
    tap("yoko_hidari_btn", *sel);
    EXPECT_EQ(sel->nowNo, now);
    EXPECT_EQ(sel->selectArray.size(), 2u);
    EXPECT_EQ(plays("button"), sounds + 1);
    // 6 + 17 = 23 frames, one short of the end, so the button must still be hidden. The next frame
    // finishes the slide.
    frames(17);
    EXPECT_FALSE(sel->kettei_btn->visible());
    frame();
    EXPECT_EQ(outgoing->x(), c.to);
    EXPECT_FALSE(outgoing->parent());
    ASSERT_EQ(sel->selectArray.size(), 1u);
    EXPECT_EQ(sel->selectArray[0], incoming);
    EXPECT_EQ(incoming->x(), 320);
    EXPECT_TRUE(sel->kettei_btn->visible());
    EXPECT_NE(sel->nowNo, before);
    // Nothing was queued.
    frames(30);
    EXPECT_EQ(sel->selectArray.size(), 1u);
    EXPECT_EQ(plays("button"), sounds + 1);
  }
}

TEST_F(Selection, YesChoosesTheManThePopupWasOpenedForAndWritesNothing) {
  slide(sel->yoko_migi_btn);
  slide(sel->yoko_migi_btn);
  tap(*sel->kettei_btn);
  // Two arrows and the button that opens the popup.
  EXPECT_EQ(plays("button"), 3);
  ASSERT_TRUE(sel->kakuninPop);
  EXPECT_EQ(pop().x(), -100);
  EXPECT_EQ(pop().y(), 336);
  EXPECT_EQ(pop()._base->currentFrame(), 3);
  frames(11);
  EXPECT_EQ(pop().currentFrame(), 12);
  EXPECT_EQ(sel->getChildIndex(sel->kakuninPop.get()), sel->numChildren() - 1);
  // The popup's backdrop takes the arrows' taps; the carousel itself still moves.
  slide(sel->yoko_migi_btn);
  EXPECT_EQ(sel->nowNo, 3);
  // Called directly, since taps no longer reach the arrow. The carousel moves on to man 4 while
  // the popup still stands for man 3.
  sel->_migi();
  frames(24);
  EXPECT_EQ(sel->nowNo, 4);
  tap(*pop().yes_btn);
  // The man is fixed when the popup opens; reading nowNo at the yes would give 4.
  EXPECT_EQ(main->pro->hinan_human, 3);
  EXPECT_EQ(plays("kare"), 1);
  // Its handlers are gone: a second yes changes nothing more.
  tap(*pop().yes_btn);
  EXPECT_EQ(plays("kare"), 1);
  frames(12);
  EXPECT_TRUE(built("GameScene"));
  // A yes leaves the popup at its resting frame and does not play the closing ones.
  EXPECT_EQ(pop().currentFrame(), 12);
  // Neither memory nor disk has the new man in humanType; until something else stores it, the
  // choice lives in hinan_human alone.
  EXPECT_EQ(data()["humanType"].toInt(), 0);
  EXPECT_EQ(onDisk()["humanType"].toInt(), 0);
}

TEST_F(Selection, NoClosesThePopupAndYesStillCountsWhileItCloses) {
  tap(*sel->kettei_btn);
  frames(11);
  tap(*pop().no_btn);
  EXPECT_EQ(plays("back"), 1);
  EXPECT_EQ(pop().currentFrame(), 13);
  frames(5);
  ASSERT_EQ(pop().currentFrame(), 18);
  // Five frames into the closing the yes button still works. It is dropped only when the popup
  // reaches frame 23.
  tap(*pop().yes_btn);
  EXPECT_EQ(main->pro->hinan_human, 1);
}

TEST_F(Selection, AClosedPopupDropsItsButtonsAndReopensFromItsFirstFrames) {
  tap(*sel->kettei_btn);
  frames(11);
  tap(*pop().no_btn);
  frames(10);
  EXPECT_EQ(pop().currentFrame(), 23);
  EXPECT_FALSE(pop().visible());
  EXPECT_FALSE(main->myClickManager->hitCheck(pop().yes_btn.get()));
  EXPECT_FALSE(main->myClickManager->hitCheck(pop().no_btn.get()));
  // The clip has to rest at its end and not loop back into its opening frames.
  frames(10);
  EXPECT_EQ(pop().currentFrame(), 23);
  // With the backdrop gone the arrows react again: left from man 1 shows man 4, and the reopened
  // popup takes him over.
  slide(sel->yoko_hidari_btn);
  tap(*sel->kettei_btn);
  EXPECT_TRUE(pop().visible());
  EXPECT_EQ(pop().currentFrame(), 2);
  EXPECT_EQ(pop()._base->currentFrame(), 4);
  frames(11);
  tap(*pop().yes_btn);
  EXPECT_EQ(main->pro->hinan_human, 4);
}

TEST_F(Selection, RemovedDuringASlideItLeavesNothingBehind) {
  tap(*sel->kettei_btn);
  // The popup is open, so the slide is started directly. _remove() then comes 5 frames into its
  // 24.
  sel->_migi();
  frames(5);
  sel->_remove();
  EXPECT_TRUE(sel->selectArray.empty());
  EXPECT_FALSE(sel->kakuninPop);
  EXPECT_FALSE(sel->tween->isPlaying());
  // No panel or popup remains, and the slide's end does not come.
  frames(30);
  for (const auto& c : sel->children()) {
    EXPECT_FALSE(std::dynamic_pointer_cast<selectwakuPop>(c));
    EXPECT_FALSE(std::dynamic_pointer_cast<charSelectKakuninPop>(c));
  }
  // The end of a slide shows this button again, so its staying hidden proves that the completion
  // never ran.
  EXPECT_FALSE(sel->kettei_btn->visible());
}
