// The tree screen in the hub: opening, tabs and their slide, back to the room, the cover after
// replays, and the replays themselves through the hub's one replay mechanism.
#include "TreeFixture.h"
#include "core/MainShori.h"
#include "core/MyFileObject.h"
#include "core/SoundMaster.h"
#include "game/HeyaScene.h"
#include "progress/profilePack.h"
#include "progress/syousaiPop.h"

namespace {

// Opens the real TreeScene inside the hub, as man 2, and follows it from the room through tabs,
// details and replays and back again. treeArray holds the shown tree, joined by the incoming one
// during a slide, and fadeMC is the cover that hides the screen around replays. Story players and
// result screen are recording fakes, so the tests end them by hand and read the calls from the
// log. open() enters a fresh hub, so a reference to the screen has to be fetched again after it.
std::vector<int> tabFrames(TreeScene& s) {
  std::vector<int> v;
  for (int i = 1; i <= 4; ++i) v.push_back(s.tabs[i]->currentFrame());
  return v;
}

}  // namespace

TEST_F(TreeTest, OpeningShowsTheCurrentMansTreeFirstWithTabsByWhoseFirstEpisodeWasSeen) {
  struct Case {
    const char* what;
    std::initializer_list<int> seen;
    // Expected frame of each tab: 1 for an open tree, 2 for an open one being shown, 3 for the
    // current man's own, 4 for his own being shown, 5 for locked.
    std::vector<int> frames;
  };
  const Case cases[] = {
      {"episodes 1, 16, 46 seen, 31 not", {1, 16, 46}, {1, 4, 5, 1}},
      {"his own first episode unseen", {1}, {1, 4, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each man's first episode is (man - 1) * 15 + 1. All four are cleared because the save
    // carries over between cases and SetUp() has marked 16.
    for (int n : {1, 16, 31, 46}) data()["endComp"][n] = 0;
    for (int n : c.seen) data()["endComp"][n] = 1;
    TreeScene& s = open();
    EXPECT_EQ(s._is_stat(), 1);
    // In the second case episode 16 is unseen, yet tab 2 stands at 4: the current man's own tab is
    // not locked by it.
    EXPECT_EQ(tabFrames(s), c.frames);
    ASSERT_EQ(s.treeArray.size(), 1u);
    EXPECT_EQ(chart()._type(), kMan);
    EXPECT_EQ(s.treeArray[0]->x(), 320);
    EXPECT_EQ(s.treeArray[0]->y(), 525);
    EXPECT_EQ(s.nowNo, kMan);
    EXPECT_FALSE(s.fadeMC->visible());
    EXPECT_EQ(tune(), "seikaku_bgm");
    // Leaves the tree and lets its fade finish before the next case enters a new hub.
    hub->close_treeTw();
    frames(6);
  }
}

TEST_F(TreeTest, ALockedTabAnswersBackAndTheShownOneNothing) {
  TreeScene& s = open();
  // Counts are taken after opening, so only the sounds of the two taps matter.
  const int back = plays("back"), button = plays("button");
  tap(*s.tabs[3]);
  tap(*s.tabs[kMan]);
  EXPECT_EQ(plays("back"), back + 1);
  EXPECT_EQ(plays("button"), button);
  EXPECT_EQ(s.treeArray.size(), 1u);
  EXPECT_EQ(s.nowNo, kMan);
  EXPECT_EQ(tabFrames(s), (std::vector<int>{5, 4, 5, 5}));
}

TEST_F(TreeTest, ATabSlidesTheNewTreeInFromTheRightForOneSecondWhileTabsAndBackWait) {
  firstEpisodeSeen(1);
  // Unlocks tab 4 so that the tap on it in mid-slide is refused because of the slide and not
  // because of a lock.
  firstEpisodeSeen(4);
  TreeScene& s = open();
  const auto old = s.treeArray[0];
  const int button = plays("button");
  tap(*s.tabs[1]);
  EXPECT_EQ(plays("button"), button + 1);
  ASSERT_EQ(s.treeArray.size(), 2u);
  const auto incoming = s.treeArray[1];
  EXPECT_EQ(incoming->listMC->_type(), 1);
  // Starts 840 to the right of the resting place at 320.
  EXPECT_EQ(incoming->x(), 1160);
  EXPECT_EQ(tabFrames(s), (std::vector<int>{2, 3, 5, 1}));
  // Neither tree may scroll while the slide runs; the new one gets its scrolling back when it has
  // arrived.
  EXPECT_FALSE(old->myScroll->startFlg);
  EXPECT_FALSE(incoming->myScroll->startFlg);

  frames(12);
  EXPECT_GT(incoming->x(), 320);
  EXPECT_LT(incoming->x(), 1160);
  // Only the new tree moves. The old one waits in place and is removed at the end.
  EXPECT_EQ(old->x(), 320);
  // Tabs and back wait for the slide (a locked tab still answers).
  tap(*s.tabs[4]);
  tap(*s.back_btn);
  EXPECT_EQ(s._is_stat(), 1);
  EXPECT_EQ(s.nowNo, 1);
  EXPECT_EQ(s.treeArray.size(), 2u);

  // 12 + 12 frames complete the second, and with it the state of a single tree.
  frames(12);
  ASSERT_EQ(s.treeArray.size(), 1u);
  EXPECT_EQ(s.treeArray[0], incoming);
  EXPECT_EQ(incoming->x(), 320);
  EXPECT_EQ(incoming->alpha(), 1);
  EXPECT_FALSE(old->parent());
  EXPECT_TRUE(incoming->myScroll->startFlg);
  // The man's own tab, now not shown.
  tap(*s.tabs[kMan]);
  frames(24);
  EXPECT_EQ(s.treeArray[0]->listMC->_type(), kMan);
  EXPECT_EQ(tabFrames(s), (std::vector<int>{1, 4, 5, 1}));
}

TEST_F(TreeTest, EmptyingTheScreenMidSlideStopsItWithoutItsCompletion) {
  firstEpisodeSeen(1);
  TreeScene& s = open();
  tap(*s.tabs[1]);
  frames(6);
  // Keeps the incoming tree alive past its removal, so that its position can be watched.
  const auto incoming = s.treeArray[1];
  s._remove_tree();
  EXPECT_TRUE(s.treeArray.empty());
  EXPECT_FALSE(incoming->parent());
  const double x = incoming->x();
  // More than the 18 frames the slide had left: a tween still running would move the tree, and its
  // completion would act on an empty list.
  frames(30);
  EXPECT_TRUE(s.treeArray.empty());
  EXPECT_EQ(incoming->x(), x);
  // The cover is the last child, so no tree remains above it.
  EXPECT_EQ(s.numChildren(), s.getChildIndex(s.fadeMC.get()) + 1);
}

TEST_F(TreeTest, BackReturnsToTheRoomAndItsTune) {
  TreeScene& s = open();
  const int button = plays("button");
  tap(*s.back_btn);
  // State, tune and room change at the tap itself; only hiding the screen and emptying it wait for
  // the 6 frames of fade.
  EXPECT_EQ(s._is_stat(), 0);
  EXPECT_EQ(plays("button"), button + 1);
  EXPECT_EQ(tune(), "heya_bgm");
  EXPECT_TRUE(hub->heyaScene->visible());
  // -1 means the button is no longer registered for clicks, so the fading screen cannot be
  // operated.
  EXPECT_EQ(main->myClickManager->getClickFlg(s.back_btn.get()), -1);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(main->myClickManager->getClickFlg(s.tabs[i].get()), -1);
  frames(6);
  EXPECT_FALSE(s.visible());
  EXPECT_TRUE(s.treeArray.empty());
  EXPECT_FALSE(s._syousai);
  // In either stage of a fever the room's tune is the fever's.
  for (const int fever : {1, 2}) {
    TreeScene& again = open();
    // Set after open(), since entering a fresh hub brings a room of its own.
    hub->heyaScene->feverStat = fever;
    tap(*again.back_btn);
    EXPECT_EQ(tune(), "fever_bgm") << "fever stage " << fever;
  }
}

TEST_F(TreeTest, AfterAReplayTheCoverShowsTheEndingsColourAndWithNoAdPageFadesOutAtOnce) {
  struct Case {
    bool bad, happy;
    const char* colour;
  };
  TreeScene& s = open();
  for (const Case c : {Case{false, false, "_cream"}, Case{true, false, "_black"}, Case{false, true, "_white"},
                       Case{true, true, "_black"}}) {
    SCOPED_TRACE(c.colour);
    const int stops = footer().stops, starts = footer().starts;
    s._startRectan(c.bad, c.happy);
    EXPECT_TRUE(s.fadeMC->visible());
    EXPECT_EQ(s.fadeMC->alpha(), 1);
    EXPECT_EQ(s.getChildIndex(s.fadeMC.get()), s.numChildren() - 1);
    EXPECT_EQ(coverColour(), c.colour);
    EXPECT_EQ(footer().stops, stops + 1);
    // 2 while the cover is fading out, 0 once it is at rest.
    EXPECT_EQ(s.fadeFlg, 2);
    EXPECT_EQ(tune(), "seikaku_bgm");
    // The fade takes 20 frames. The footer stops as soon as the cover appears and starts again
    // only when it has gone.
    frames(19);
    EXPECT_TRUE(s.fadeMC->visible());
    EXPECT_EQ(footer().starts, starts);
    frames(1);
    EXPECT_FALSE(s.fadeMC->visible());
    // Alpha returns to 1 on the hidden cover, so that it is opaque when next shown.
    EXPECT_EQ(s.fadeMC->alpha(), 1);
    EXPECT_EQ(s.fadeFlg, 0);
    EXPECT_EQ(footer().starts, starts + 1);
  }
}

TEST_F(TreeTest, ATalkReplayFadesTheWhiteCoverInThenTheHubPlaysItAndItsEndBringsTheCoverBack) {
  data()["miniKaiwaComp"][kMan][1][2] = 1;
  // Unlocks tab 1, so the tap on it below would start a slide if the cover let it through.
  firstEpisodeSeen(1);
  TreeScene& s = open();
  s.onSyousai(kMan, 1);
  frames(13);
  tap(*s._syousai->profile_pack->kaiwa_btn[1]);
  EXPECT_TRUE(s.fadeMC->visible());
  EXPECT_EQ(s.fadeMC->alpha(), 0);
  EXPECT_EQ(coverColour(), "_white");
  EXPECT_EQ(s.getChildIndex(s.fadeMC.get()), s.numChildren() - 1);
  // The cover takes every tap meanwhile, also while still transparent.
  const int sounds = plays("button") + plays("back");
  tap(*s.tabs[1]);
  tap(*s.back_btn);
  tap(*s.tabs[3]);
  EXPECT_EQ(s._is_stat(), 1);
  EXPECT_EQ(s.treeArray.size(), 1u);
  EXPECT_EQ(plays("button") + plays("back"), sounds);
  frames(19);
  // The hub gets the replay at the twentieth frame, when the cover has faded in, and not before.
  EXPECT_EQ(countOf("replay._start:2,1,1"), 0);
  frames(1);
  EXPECT_EQ(countOf("replay._start:2,1,1"), 1);
  EXPECT_FALSE(s.fadeMC->visible());
  EXPECT_EQ(s.fadeFlg, 0);
  // The replay's close opens the cover in white.
  s._startRectan(false, true);
  EXPECT_EQ(coverColour(), "_white");
}

// Episode, bad-ending and happy-ending replays go through the hub's one mechanism; none of them
// touches the pending ending the run has stored.
TEST_F(TreeTest, EndingReplaysPlayThroughTheHubAndLeaveThePendingEndingAsItWas) {
  struct Case {
    const char* what;
    int number;
    bool bad, happy;
    const char* movie;
    const char* colour;
  };
  const Case cases[] = {
      {"episode", 17, false, false, "movie._setEndingNo:17,0,0,0,1", "_cream"},
      {"bad ending", 14, true, false, "movie._setEndingNo:14,1,0,0,1", "_black"},
      {"happy ending", 6, false, true, "movie._setEndingNo:6,0,1,0,1", "_white"},
  };
  data()["endComp"][17] = 1;
  data()["badEndComp"][14] = 1;
  data()["happyEndComp"][6] = 1;
  // The pending ending is number 20, man 2's stage 5 (15 + 5). The replays use other numbers, so
  // overwriting it would show.
  data()["endNo"] = 20;
  data()["is_new"] = true;
  main->so->flush();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TreeScene& s = open();
    s.open_stokakunin(c.number, c.bad, c.happy);
    ASSERT_TRUE(hub->end_effect);
    toEndingPlayer();
    EXPECT_EQ(countOf(c.movie), 1);
    movie().end();
    // A bad or happy ending goes through the result screen before returning to the tree. That
    // screen is a fake here, so its end is reported by hand; an episode returns directly.
    if (c.bad || c.happy) hub->_result_owari(c.bad, c.happy);
    EXPECT_TRUE(s.fadeMC->visible());
    EXPECT_EQ(coverColour(), c.colour);
    const pf::Value saved = onDisk();
    // Read after the whole replay: number and new flag are still those of the pending ending, and
    // the replay's bad or happy flag has not been stored.
    EXPECT_EQ(saved["endNo"].toInt(), 20);
    EXPECT_TRUE(saved["is_new"].toBool());
    EXPECT_FALSE(saved["is_bad"].toBool());
    EXPECT_FALSE(saved["is_happy"].toBool());
    hub->close_treeTw();
    frames(6);
  }
}

TEST_F(TreeTest, AReplayWhileTheRoomOffersAPendingEpisodeOffersItsSkipAndLeavesThePendingOnePlayable) {
  data()["endComp"][17] = 1;
  open();
  // The room found the stage-5 episode pending at its start and offers it.
  hub->_end_set(kMan, 5);
  TreeScene& s = screen();
  s.open_stokakunin(17, false, false);
  toEndingPlayer();
  // Seen before: the replay offers its skip.
  EXPECT_EQ(countOf("movie._setEndingNo:17,0,0,0,1"), 1);
  movie().end();
  frames(20);
  // The notice's button starts the pending episode, new and no replay.
  hub->_end_kaisi();
  frames(30);
  // Number 20 with new 1 and replay 0: nothing of the replay of 17 has carried over into the real
  // ending.
  EXPECT_EQ(countOf("movie._setEndingNo:20,0,0,1,0"), 1);
}

TEST_F(TreeTest, OnATallDisplayTheHeaderRowMovesUpAndTheFrameGrowsIntoTheExtraHeight) {
  main->displayHeight = 1136;
  // Half of the extra height: (1136 - 960) / 2 = 88.
  ASSERT_EQ(MainShori::hosei(*main), 88);
  enter();
  TreeScene& s = screen();
  for (const char* part : {"btn_1", "btn_4", "back_btn", "header"}) {
    SCOPED_TRACE(part);
    main->displayHeight = 960;
    // A screen built at the plain height of 960 gives the reference position, so the art's
    // coordinates need not be repeated here.
    const double at = std::make_shared<TreeScene>()->getChildByName(part)->y();
    EXPECT_EQ(s.getChildByName(part)->y(), at - 88);
  }
  // The frame is laid out when the tree opens, so the tall height has to be back before that.
  main->displayHeight = 1136;
  hub->_openTree();
  frames(6);
  containerPop& frame = *s.treeArray[0];
  main->displayHeight = 960;
  // The same frame built at 960 for comparison. It never enters treeArray, so the test removes it
  // itself at the end.
  containerPop flat(s, kMan);
  EXPECT_EQ(frame.getChildByName("_ue")->y(), flat.getChildByName("_ue")->y() - 54);
  EXPECT_EQ(frame.getChildByName("mowaue")->y(), flat.getChildByName("mowaue")->y() - 54);
  EXPECT_EQ(frame.getChildByName("_sita")->y(), flat.getChildByName("_sita")->y() + 54);
  EXPECT_EQ(frame.getChildByName("mowasita")->y(), flat.getChildByName("mowasita")->y() + 54);
  // Top and bottom edges move 54 each, so the middle and the mask grow by 2 * 54 = 108.
  EXPECT_DOUBLE_EQ(frame.getChildByName("_mannaka")->height(), flat.getChildByName("_mannaka")->height() + 108);
  EXPECT_DOUBLE_EQ(frame.getChildByPath("_masker._area")->height(), flat.getChildByPath("_masker._area")->height() + 108);
  // The chart starts at the top of the taller view.
  EXPECT_DOUBLE_EQ(frame.listMC->getBounds(&frame).y, flat.listMC->getBounds(&flat).y - 54);
  flat._remove();
}
