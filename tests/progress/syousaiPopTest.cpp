// The stage detail popup: opening and closing, the profile page's layout and buttons, the
// episode buttons' pictures, the monologue page and its writes.
#include "TreeFixture.h"
#include "core/MyFileObject.h"
#include "core/Tables.h"
#include "game/IkemenBase.h"
#include "platform/TextField.h"
#include "progress/albumButton.h"
#include "progress/hitorigotoBase.h"
#include "progress/hitorigotoPack.h"
#include "progress/profilePack.h"
#include "progress/syousaiPop.h"

// Adds shortcuts into the popup to the tree fixture. Except for detail, which creates the popup,
// and registered, they dereference screen()._syousai, so a test must open a stage before using
// them.
class DetailTest : public TreeTest {
 protected:
  // The tree opened and the popup of a stage of the current man, held open.
  syousaiPop& detail(int stage) {
    data()["sugataArray"][kMan][stage] = 1;
    // Opens the tree only once, so several calls in one test share the same screen and popup,
    // along with whatever state the popup keeps between stages.
    if (!hub) open();
    screen().onSyousai(kMan, stage);
    // The popup starts on frame 2 and reaches its held frame 14 after 12 frames. The thirteenth
    // changes nothing, because it stays there until closed.
    frames(13);
    return *screen()._syousai;
  }
  profilePack& profile() { return *screen()._syousai->profile_pack; }
  hitorigotoPack& monologues() { return *screen()._syousai->hitorigoto_pack; }
  std::shared_ptr<pf::DisplayObject> dialogChild(const char* name) {
    return screen()._syousai->_dialog->getChildByName(name);
  }
  // The tests read 1 as registered for taps and -1 as not registered.
  int registered(const pf::DisplayObject* obj) { return main->myClickManager->getClickFlg(obj); }
};

// Follows the popup's timeline: 2 to 14 opens it, 14 holds it, 15 to 28 closes it. At 28 it moves
// to kParkedX and rests, and the next opening reuses the same object.
TEST_F(DetailTest, ItOpensOnTopWithTheStagesPersonalityNameAndTheProfileTabAndClosesOnlyWhenHeld) {
  open();
  data()["sugataArray"][kMan][8] = 1;
  const int buttons = plays("button");
  screen().onSyousai(kMan, 8);
  syousaiPop& pop = *screen()._syousai;
  EXPECT_EQ(pop.x(), 0);
  EXPECT_EQ(screen().getChildIndex(&pop), screen().numChildren() - 1);
  EXPECT_EQ(pop.currentFrame(), 2);
  EXPECT_EQ(pop._dialog->child<pf::TextField>("typeTitle_txt")->text(), main->_tables->getIkeSinkoName(kMan, 8));
  EXPECT_EQ(pop.selectNo, 1);
  EXPECT_TRUE(pop.profile_pack->visible());
  EXPECT_FALSE(pop.hitorigoto_pack->visible());
  // onSyousai is called directly here, so only the selection of the first tab sounds; a tapped
  // node would add its own.
  EXPECT_EQ(plays("button"), buttons + 1);

  // The back button waits for the held frame.
  frames(5);
  tap(*dialogChild("back_btn"));
  EXPECT_EQ(plays("button"), buttons + 1);
  // Five frames have brought it to frame 7, and seven more reach 14, where the back button begins
  // to work.
  frames(7);
  ASSERT_EQ(pop.currentFrame(), 14);
  frames(3);
  EXPECT_EQ(pop.currentFrame(), 14);
  tap(*dialogChild("back_btn"));
  EXPECT_EQ(plays("button"), buttons + 2);
  EXPECT_EQ(pop.currentFrame(), 15);
  // From 15, twelve frames lead to 27 with the popup still in place. Only the next one, 28, parks
  // it.
  frames(12);
  EXPECT_EQ(pop.x(), 0);
  frames(1);
  EXPECT_EQ(pop.currentFrame(), 28);
  EXPECT_EQ(pop.x(), syousaiPop::kParkedX);
  frames(3);
  EXPECT_EQ(pop.currentFrame(), 28);

  // Opened again, for another stage, from frame 2.
  data()["sugataArray"][kMan][3] = 1;
  screen().onSyousai(kMan, 3);
  EXPECT_EQ(screen()._syousai.get(), &pop);
  EXPECT_EQ(pop.currentFrame(), 2);
  EXPECT_EQ(pop.nowNo, 3);
}

TEST_F(DetailTest, TheProfilePageLaysOutItsButtonsByStage) {
  struct Case {
    int stage;
    bool bad;
    double badX, episodeY, talksY;
  };
  // From stage 4 on, the bad ending button appears and the others move up to make room: the
  // episode button by 26 (247 to 221), the talks by 56 (356 to 300). Stage 6 puts the bad ending
  // button at 110 instead of -15. Since the popup is shared, stage 4 after stage 6 also shows that
  // this x does not stick.
  const Case cases[] = {{1, false, 0, 247, 356}, {3, false, 0, 247, 356}, {8, true, -15, 221, 300},
                        {5, true, -15, 221, 300}, {6, true, 110, 221, 300}, {4, true, -15, 221, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    detail(c.stage);
    profilePack& page = profile();
    EXPECT_EQ(page.epBad->visible(), c.bad);
    if (c.bad) {
      EXPECT_EQ(page.epBad->x(), c.badX);
    }
    EXPECT_EQ(page.ep_btn->y(), c.episodeY);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(page.kaiwa_btn[i]->y(), c.talksY);
    EXPECT_EQ(page.child<pf::TextField>("setumei_txt")->text(), main->_tables->getProf(kMan, c.stage));
    EXPECT_EQ(page.ep_btn->myNumber, profilePack::epHosei(kMan, c.stage));
    if (c.bad) {
      EXPECT_EQ(page.epBad->myNumber, profilePack::epBadHosei(kMan, c.stage));
    }
    tap(*dialogChild("back_btn"));
    // The tap itself goes to frame 15, so 13 frames reach the parked frame 28 and the fourteenth
    // is spare.
    frames(14);
  }
}

TEST_F(DetailTest, EpisodeButtonsShowTheirKindLevelAndWhetherSeenAndOnlySeenOnesTakeTaps) {
  struct Case {
    const char* what;
    int number;
    bool bad, happy, seen;
    const char* picture;
  };
  // Numbers run on across the men. For the current man, 2, an episode is 15 + stage (stage 8 gives
  // 23) and a bad ending is 12 + stage - 3 (stage 8 gives 17), because bad endings start at stage
  // 4. An unseen button has a different picture as well as taking no taps.
  const Case cases[] = {
      {"episode at stage 1", 16, false, false, true, "epIcon1"},
      {"episode at stage 8", 23, false, false, true, "epIcon4"},
      {"episode at stage 15", 30, false, false, true, "epIcon5"},
      {"an unseen episode", 23, false, false, false, "epIcon2"},
      {"bad ending at stage 4", 13, true, false, true, "epBadIcon1"},
      {"bad ending at stage 8, seen", 17, true, false, true, "epBadIcon3"},
      {"bad ending at stage 8, unseen", 17, true, false, false, "epBadIcon4"},
      {"bad ending at stage 15, unseen", 24, true, false, false, "epBadIcon6"},
      {"happy ending, seen", 5, false, true, true, "epHappyIcon1"},
      {"happy ending, unseen", 5, false, true, false, "epHappyIcon2"},
  };
  open();
  // One button goes through all the rows, so each _init must replace the picture and the tap
  // registration of the row before. An unseen row after a seen one has to end up unregistered.
  auto button = std::make_shared<albumButton>();
  screen().addChild(button);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The two flags choose the save array, and with both false the number indexes endComp.
    data()[c.bad ? "badEndComp" : c.happy ? "happyEndComp" : "endComp"][c.number] = c.seen ? 1 : 0;
    button->_init(screen(), c.number, c.bad, c.happy);
    EXPECT_EQ(shown(button->epBmp), art(c.picture));
    EXPECT_EQ(button->epBmp->x(), -50);
    EXPECT_EQ(registered(button.get()), c.seen ? 1 : -1);
  }
  button->_remove();
  EXPECT_EQ(registered(button.get()), -1);
}

// Conversations lie three to a stage, so conversation 2 of stage 8 is entry (8 - 1) * 3 + 2 = 23,
// with the answers below it. One finished answer is enough to make the button available.
TEST_F(DetailTest, TalkButtonsAreAvailableForConversationsFinishedInAnyRunAndTheToggleSwapsTheFigure) {
  // Conversation 2 of stage 8 was finished with its third answer; 1 and 3 never.
  data()["miniKaiwaComp"][kMan][(8 - 1) * 3 + 2][3] = 1;
  detail(8);
  profilePack& page = profile();
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    // Frame 1 is the available look and frame 2 the unavailable one, and the registration must
    // agree with it.
    EXPECT_EQ(page.kaiwa_btn[i]->currentFrame(), i == 2 ? 1 : 2);
    EXPECT_EQ(registered(page.kaiwa_btn[i].get()), i == 2 ? 1 : -1);
  }

  // The figure in the look of the stage's branch (head 7), still and taking no taps.
  ASSERT_TRUE(page._ikemen->ike_stop);
  EXPECT_EQ(page._ikemen->ike_stop->name(), "stop_2_7");
  EXPECT_TRUE(page._ikemen->still);
  EXPECT_FALSE(page._ikemen->mouseEnabled());
  EXPECT_TRUE(page._is_ikemen);

  const int buttons = plays("button");
  // Mode 1 shows the figure before its background, mode 2 the single picture in tousinBmp. The
  // button switches between them.
  EXPECT_EQ(page._mode, 1);
  EXPECT_FALSE(page.ikemenTousin->visible());
  tap(*page.zentai_btn);
  EXPECT_EQ(page._mode, 2);
  EXPECT_FALSE(page.ikemenhaikei->visible());
  EXPECT_FALSE(page._ikemen->visible());
  EXPECT_TRUE(page.ikemenTousin->visible());
  // Stage 8's look group is 5: "tousin_" (type - 1) x 7 + 5.
  EXPECT_EQ(shown(page.tousinBmp), art("tousin_12"));
  tap(*page.zentai_btn);
  EXPECT_EQ(page._mode, 1);
  EXPECT_TRUE(page.ikemenhaikei->visible());
  EXPECT_EQ(plays("button"), buttons + 2);

  // The same stage again in this visit keeps the page as it is.
  tap(*page.zentai_btn);
  tap(*dialogChild("back_btn"));
  frames(14);
  detail(8);
  EXPECT_EQ(page._mode, 2);
}

TEST_F(DetailTest, TheMonologuePageShowsTheCollectedMarksTheNewOnesAndClearsTheirFlagsOnce) {
  // Monologue 1 is collected but already seen, so it must appear without a new mark.
  for (int i : {1, 4, 7}) data()["hitorigoto"][kMan][8][i] = 1;
  for (int i : {4, 7}) data()["newHitorigoto"][kMan][8][i] = 1;
  data()["newHitorigoto"][kMan][8][0] = 2;
  detail(8);
  // Opening the popup on the profile tab does not clear the badge; it goes only when the popup
  // closes after the monologues were shown.
  EXPECT_TRUE(chart().badges[8]->visible());
  // Lets the pending save finish first, so that a busy save object after the tap can only come
  // from the monologue tab.
  onDisk();
  tap(*dialogChild("changeBtn2"));
  hitorigotoPack& tab = monologues();
  EXPECT_TRUE(tab.visible());
  EXPECT_FALSE(profile().visible());
  EXPECT_TRUE(main->so->isBusy());  // flushed

  hitorigotoBase& page = *tab._hitorigoto;
  for (int i = 1; i <= 8; ++i) {
    SCOPED_TRACE(i);
    const bool collected = i == 1 || i == 4 || i == 7;
    EXPECT_EQ(shown(page.hitoriBmp[i]), collected ? art("hitorigoto_2_8_" + std::to_string(i)) : nullptr);
    // An assertion rather than an expectation, as the lines below dereference the mark.
    ASSERT_EQ(page.newMC[i] != nullptr, i == 4 || i == 7);
    if (page.newMC[i]) {
      EXPECT_EQ(page.newMC[i]->x(), hitorigotoBase::kNewMarkAt[i].x);
      EXPECT_EQ(page.newMC[i]->y(), hitorigotoBase::kNewMarkAt[i].y);
      // The marks are added on top of the page in ascending order, so 7 is the topmost child and 4
      // lies just below it.
      EXPECT_EQ(page.getChildIndex(page.newMC[i].get()), page.numChildren() - (i == 4 ? 2 : 1));
    }
  }
  EXPECT_EQ(tab.kaihouCnt, 3);
  EXPECT_EQ(tab._compritu->child<pf::TextField>("_comp")->text(), "3/8");
  EXPECT_FALSE(tab._compritu->getChildByName("_oukan")->visible());
  const pf::Value saved = onDisk();
  // Both the count in slot 0 and the single flags must be cleared on disk, while the collected
  // entry checked below stays.
  for (int i : {0, 4, 7}) EXPECT_EQ(saved["newHitorigoto"][kMan][8][i].toInt(), 0) << i;
  EXPECT_EQ(saved["hitorigoto"][kMan][8][4].toInt(), 1);

  // Switching tabs within this opening keeps the marks and writes nothing.
  tap(*dialogChild("changeBtn1"));
  tap(*dialogChild("changeBtn2"));
  // The save object was idle after onDisk, so a write caused by switching tabs would show here.
  EXPECT_FALSE(main->so->isBusy());
  EXPECT_TRUE(page.newMC[4]);
  // Closing takes the marks away and, as it starts, the tree's badge.
  tap(*dialogChild("back_btn"));
  EXPECT_FALSE(chart().badges[8]->visible());
  frames(14);
  EXPECT_FALSE(page.newMC[4]);
  EXPECT_EQ(page.numChildren(), 8 + 1);  // the slots and the art's look
}

TEST_F(DetailTest, AllEightCollectedShowTheCrownAndAStageWithNothingNewStillClearsItsCount) {
  // newHitorigoto is left unset for this stage, so the page finds nothing new to mark.
  for (int i = 1; i <= 8; ++i) data()["hitorigoto"][kMan][5][i] = 1;
  detail(5);
  onDisk();
  tap(*dialogChild("changeBtn2"));
  EXPECT_EQ(monologues()._compritu->child<pf::TextField>("_comp")->text(), "8/8");
  EXPECT_TRUE(monologues()._compritu->getChildByName("_oukan")->visible());
  EXPECT_TRUE(main->so->isBusy());
  const pf::Value saved = onDisk();
  // Checked apart from the value, to show that the count was really stored as a number and is not
  // merely an absent entry reading as 0.
  EXPECT_TRUE(saved["newHitorigoto"][kMan][5][0].isNumber());
  EXPECT_EQ(saved["newHitorigoto"][kMan][5][0].toInt(), 0);
}
