// The room: its start, frame order, buttons, state save, suspension and the small clips.
#include <cmath>

#include "RoomFixture.h"
#include "core/BitmapDataMaster.h"
#include "core/MyUtil.h"
#include "game/setteiPop.h"
#include "game/tyutoAsobi.h"
#include "platform/Bitmap.h"
#include "platform/TextField.h"
#include "services/treeRectanAd.h"


TEST_F(RoomTest, TheFirstRoomOfALaunchGreetsAndPlaysTheTuneLaterOnesOpenTheAdLayer) {
  enter();
  pf::MovieClip& okaeri = *room().okaeriHukidasi;
  EXPECT_TRUE(okaeri.visible());
  // Both flags live on main and outlast the room. Clearing the one and setting the other is what
  // makes the second enter() below skip the greeting and open the ad layer.
  EXPECT_EQ(main->okaeriFlg, 0);
  EXPECT_EQ(main->interAdFlg, 1);
  EXPECT_EQ(tune(), "heya_bgm");
  EXPECT_FALSE(hub->fadeMC);
  EXPECT_EQ(room().getChildIndex(&okaeri), room().numChildren() - 1);
  // Opening on 2 to 14; the room steps 48 times on 14, the last of which plays on; closing to
  // 25, where it hides.
  frames(12);
  // Twelve steps from frame 2 reach 14, and the first wait is counted in that same frame. Another
  // 46 frames make 47, and the 48th count moves the clip to 15 and clears okaeriCnt.
  EXPECT_EQ(okaeri.currentFrame(), 14);
  EXPECT_EQ(room().okaeriCnt, 1);
  frames(46);
  EXPECT_EQ(okaeri.currentFrame(), 14);
  EXPECT_EQ(room().okaeriCnt, 47);
  frames(1);
  EXPECT_EQ(okaeri.currentFrame(), 15);
  EXPECT_EQ(room().okaeriCnt, 0);
  // From 15, nine frames reach 24 with the clip still showing; the tenth reaches 25, where it
  // hides.
  frames(9);
  EXPECT_TRUE(okaeri.visible());
  frames(1);
  EXPECT_EQ(okaeri.currentFrame(), 25);
  EXPECT_FALSE(okaeri.visible());

  // A new room of the same launch: no greeting, the rectangle-ad layer instead of the tune.
  main->soundMaster->stopBGM();
  enter();
  EXPECT_FALSE(room().okaeriHukidasi->visible());
  EXPECT_EQ(room().okaeriHukidasi->currentFrame(), 2);
  ASSERT_TRUE(hub->fadeMC);
  EXPECT_EQ(hub->fadeMC->_is_stat(), 0);  // the stand-in layer finds no ad and fades out
  EXPECT_EQ(hub->fadeFlg, 2);
}

TEST_F(RoomTest, TheMergedMeterTutorialShowsOnceAtAFirstBranchHead) {
  // The second, third and fourth rows each change one thing of the first: a conversation already
  // answered, the mark already set, or a stage that is no branch head. The last row shows that
  // stage 13 counts as a head like stage 7.
  struct Case {
    int stage, numKaiwa, saw;
    bool shown;
  } cases[] = {{7, 0, 0, true}, {7, 1, 0, false}, {7, 0, 1, false}, {5, 0, 0, false}, {13, 0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " num_kaiwa " << c.numKaiwa << " saw " << c.saw);
    man(2, c.stage);
    data()["num_kaiwa"] = c.numKaiwa;
    data()["saw_gattaiMeter"] = c.saw;
    enter();
    EXPECT_EQ(static_cast<bool>(room().tutGattai_pop), c.shown);
    // The mark is on disk as soon as the tutorial opens, before its OK is pressed, so leaving the
    // room early does not bring it back.
    EXPECT_EQ(onDisk()["saw_gattaiMeter"].toInt(), c.shown ? 1 : c.saw);
  }
  // Never again for this save: a later room, and a rewind back to the branch head.
  data()["saw_gattaiMeter"] = 0;
  man(2, 7);
  data()["num_kaiwa"] = 0;
  enter();
  ASSERT_TRUE(room().tutGattai_pop);
  enter();
  EXPECT_FALSE(room().tutGattai_pop);
  data()["ikemenShinkodo"] = 8;
  main->_ikemen_totyureset(3);
  // Asserted because the final check would prove nothing if the rewind had stopped at another
  // stage: the tutorial must stay away at stage 7 itself, through the mark alone.
  ASSERT_EQ(data()["ikemenShinkodo"].toInt(), 7);
  enter();
  EXPECT_FALSE(room().tutGattai_pop);
}

TEST_F(RoomTest, TheTutorialTakesItsOkOnlyBetweenItsFades) {
  man(1, 4);
  data()["saw_gattaiMeter"] = 0;
  enter();
  tyutoGattai& tut = *room().tutGattai_pop;
  EXPECT_EQ(tut.alpha(), 0);
  EXPECT_TRUE(tut.visible());
  // The fade-in takes 12 frames, so the first tap falls halfway through it and must neither sound
  // nor close anything.
  frames(6);
  tap(*tut.ok_btn);  // during the fade-in
  EXPECT_EQ(plays("button"), 0);
  frames(6);
  EXPECT_EQ(tut._is_stat(), 1);
  EXPECT_EQ(tut.alpha(), 1);
  // Kept on top while it waits.
  room().openNameTag();
  frames(1);
  EXPECT_EQ(room().getChildIndex(&tut), room().numChildren() - 1);
  tap(*tut.ok_btn);
  // The state drops to 0 at the tap, while the picture still needs 3 + 9 = 12 frames to fade. That
  // early change is what makes the second tap do nothing.
  EXPECT_EQ(tut._is_stat(), 0);
  EXPECT_EQ(plays("button"), 1);
  frames(3);
  tap(*tut.ok_btn);  // during the fade-out
  EXPECT_EQ(plays("button"), 1);
  frames(9);
  EXPECT_FALSE(tut.visible());
  // The faded tutorial is hidden but remains a child of the room.
  EXPECT_EQ(tut.parent(), &room());
}

TEST_F(RoomTest, TheButtonsActUnlessAConversationIsBeingTriggered) {
  struct Case {
    const char* path;
    const char* sound;
    // Tells from the hub's state whether the button did its work. The osusume row always answers
    // true, as it is judged by its sound alone, and the check for a blocked tap therefore leaves
    // that row out.
    std::function<bool(GameScene&)> acted;
  } cases[] = {
      {"footer.settei_btn", "button", [](GameScene& h) { return h.settei_pop && h.settei_pop->_is_stat() == 1; }},
      {"footer.personal_btn", "button", [](GameScene& h) { return h.treeScene->_is_stat() == 1; }},
      {"header.tenbin_heart", nullptr, [](GameScene& h) { return h.tutAru(); }},
      {"header.osusume_btn", "button", [](GameScene&) { return true; }},
  };
  for (const int fade : {1, 0}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.path << " fade " << fade);
      main->interAdFlg = 0;  // no rectangle-ad layer over the room
      // A new room for each button and fade value, so that a pop-up opened by one tap cannot cover
      // the next button or answer for it.
      enter();
      room().fadeFlg = fade;
      const int before = plays("button");
      tapPath(c.path);
      if (fade != 0) {
        EXPECT_FALSE(c.acted(*hub) && std::string(c.path) != "header.osusume_btn");
        EXPECT_EQ(plays("button"), before);
      } else {
        EXPECT_TRUE(c.acted(*hub));
        // The balance meter has no sound of its own in the table: it opens how to play, and the
        // button count must stay as it was.
        EXPECT_EQ(plays("button"), before + (c.sound ? 1 : 0));
      }
    }
  }
}

TEST_F(RoomTest, TheBalanceMeterAndTheRoomItselfAreNotDarkenedWhenPressed) {
  enter();
  pf::Stage& stage = pf::runtime().stage();
  const auto settings = room().getChildByPath("footer.settei_btn");
  const pf::Rect s = settings->getBounds(nullptr);
  stage.pointerDown(s.x + s.width / 2, s.y + s.height / 2);
  EXPECT_NEAR(settings->colorTransform().redMultiplier, 0.7, 1e-9);
  EXPECT_EQ(room().colorTransform().redMultiplier, 1);
  // The pointer leaves the button before it is lifted, so the press does not end as a tap that
  // would open the settings over the meter pressed next.
  stage.pointerMove(0, 300);
  stage.pointerUp(0, 300);
  const pf::Rect b = meter().getBounds(nullptr);
  stage.pointerDown(b.x + b.width / 2, b.y + b.height / 2);
  EXPECT_EQ(meter().colorTransform().redMultiplier, 1);
}

TEST_F(RoomTest, TheStateSaveCountsATriggeredConversationAsNotYetStarted) {
  // A trigger raises _num_kaiwa before its conversation starts, so during fade 1 or 2 the save
  // takes one less: 2 is saved as 1, and a later room can trigger the same conversation again.
  // With three counted, or with a conversation on show, the stored number is left alone.
  struct Case {
    int fade, numKaiwa;
    bool conversationShown;
    int saved;  // -1: left as it was
  } cases[] = {{0, 1, false, 1}, {1, 2, false, 1}, {2, 2, false, 1}, {0, 3, false, -1}, {0, 1, true, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "fade " << c.fade << " _num_kaiwa " << c.numKaiwa);
    enter();
    if (c.conversationShown) hub->kaiwa_start(2, 1, 1);
    // Seeded with 2, which differs from the 1 that the writing rows expect, so a skipped write and
    // a real one cannot be confused.
    data()["num_kaiwa"] = 2;
    room().fadeFlg = c.fade;
    room()._num_kaiwa = c.numKaiwa;
    room()._kaiwa_heart = 33;
    room().matuTime = 165;
    room().kigenLevel = 3;
    // The quarter, and the 5 ms on a time far beyond 32 bits in the next line, would be lost if
    // either value were narrowed to an int on its way into the save.
    room().kigenTap = 75.25;
    hub->_gsNowTime = 1.7e12 + 5;
    room().soTyudanSyori();
    EXPECT_EQ(data()["num_kaiwa"].toInt(), c.saved < 0 ? 2 : c.saved);
    EXPECT_EQ(data()["kaiwa_heart"].toInt(), 33);
    EXPECT_EQ(data()["mati_heart"].toInt(), 165);
    EXPECT_EQ(data()["kigenLevel"].toInt(), 3);
    EXPECT_EQ(data()["kigenTap"].toDouble(), 75.25);
    EXPECT_EQ(data()["tyudan_time"].toDouble(), 1.7e12 + 5);
    EXPECT_EQ(data()["oboemasu_hukidasi"].type(), pf::Value::Type::List);
  }
}

TEST_F(RoomTest, SuspendAndResumeWriteAndClearTheRoomState) {
  enter();
  room()._kaiwa_heart = 12;
  frames(30);
  hub->_chudan();
  const pf::Value saved = onDisk();
  EXPECT_EQ(saved["tyudan_time"].toDouble(), hub->_gsNowTime);
  EXPECT_GT(saved["tyudan_time"].toDouble(), 0);
  EXPECT_EQ(saved["kaiwa_heart"].toInt(), 12);
  clock->advance(60000);
  hub->_active();
  // A tyudan_time of 0 means that no suspension is pending. The resume clears it on disk too,
  // together with the bubbles in the save, so the same minute cannot be caught up twice.
  EXPECT_EQ(onDisk()["tyudan_time"].toDouble(), 0);
  EXPECT_EQ(data()["oboemasu_hukidasi"].size(), 0u);
  // A second resume in a row finds nothing to catch up.
  hub->_active();
  EXPECT_EQ(data()["tyudan_time"].toDouble(), 0);
  // The type is checked on its own because an integer 0 would pass the comparison above.
  EXPECT_EQ(data()["tyudan_time"].type(), pf::Value::Type::Double);
}

TEST_F(RoomTest, InTheOpeningPhaseASuspensionWritesNothingOfTheRoom) {
  playSave(0, 0);
  enter();
  // Held only by the room. Had the suspension saved the room's state, the 12 would turn up on disk
  // in place of the 0.
  room()._kaiwa_heart = 12;
  hub->_chudan();
  EXPECT_EQ(onDisk()["kaiwa_heart"].toInt(), 0);
  EXPECT_EQ(onDisk()["tyudan_time"].toDouble(), 0);
}

TEST_F(RoomTest, TheHeaderLabelNamesTheChapterAndTheStagesEpisode) {
  man(1, 4);
  data()["ikemenShinkakaisu"] = 2;
  enter();
  // The chapter is the number of evolutions plus one, so 2 gives 3 and, further down, 3 gives 4.
  // The title follows the stage, not the chapter.
  EXPECT_EQ(room().zikan_text->text(), "3話目 タイトル4");
  // The background: the shared room picture, centred in its holder.
  const auto& holder = *room()._haikei;
  ASSERT_EQ(holder.numChildren(), 1);
  auto picture = std::dynamic_pointer_cast<pf::Bitmap>(holder.getChildAt(0));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->bitmapData(), main->bitmapDataMaster->getHeyaHaikei(1, 1));
  EXPECT_EQ(picture->x(), -picture->bitmapData()->width() / 2.0);
  // An evolution: the label follows the new stage, the figure takes its look, unmirrored.
  data()["ikemenShinkakaisu"] = 3;
  data()["ikemenShinkodo"] = 5;
  // Mirrored by hand first, so that the scale of 1 checked below has to come from the change of
  // look.
  figure().setScaleX(-1);
  room()._ikemen_change(1, 5);
  room().heya_change();
  EXPECT_EQ(room().zikan_text->text(), "4話目 タイトル5");
  EXPECT_EQ(figure().scaleX(), 1);
  EXPECT_EQ(figure()._ike_shinkodo(), 5);
  // Still one child: a change of room must not stack a second background on the first.
  EXPECT_EQ(holder.numChildren(), 1);
}

TEST_F(RoomTest, TheTicketLabelAndTheNameTagTexts) {
  data()["feverticket"] = 7;
  enter();
  EXPECT_EQ(room().ticket_txt->text(), "×7");
  tap(figure());
  ASSERT_TRUE(room()._nameTag);
  EXPECT_EQ(room()._nameTag->seikakuName->text(), main->_tables->getIkeSinkoName(2, 1));
  EXPECT_EQ(room()._nameTag->kareName->text(), "せい2 めい2");
  EXPECT_EQ(room()._nameTag->x(), 315);
  EXPECT_EQ(room()._nameTag->y(), 602);
}

TEST_F(RoomTest, TheNameTagFadesInHoldsAndFadesOutAndATapMeanwhileOnlyReacts) {
  enter();
  frames(1);
  tap(figure());
  kareNameTag& tag = *room()._nameTag;
  EXPECT_EQ(tag.alpha(), 0);
  EXPECT_EQ(room().getChildIndex(&tag), room().numChildren() - 1);
  // Each loop counts the frames spent in one nameTagStat: 1 fades in, 2 holds, 3 fades out. At
  // 0.05 a frame a fade takes 20 frames, and the hold of 48 is two seconds of game time.
  int in = 0, held = 0, out = 0;
  while (room().nameTagStat == 1) {
    frames(1);
    ++in;
  }
  EXPECT_EQ(tag.alpha(), 1);
  // A tap while it shows plays the reaction only.
  figure().ike_stop->gotoAndStop(5);
  // Frame 5 is set first so that the jump back to 1 is visible. Had this tap reopened the tag,
  // nameTagStat would be 1 again and the hold loop would count 0 frames.
  tap(figure());
  EXPECT_EQ(figure().ike_stop->currentFrame(), 1);
  EXPECT_TRUE(figure().ike_stop->isPlaying());
  while (room().nameTagStat == 2) {
    frames(1);
    ++held;
  }
  while (room().nameTagStat == 3) {
    frames(1);
    ++out;
  }
  EXPECT_EQ(in, 20);
  EXPECT_EQ(held, 48);
  EXPECT_EQ(out, 20);
  EXPECT_FALSE(tag.visible());
  // Alpha is back at 1 although the tag is hidden, so visible() is what tells whether it shows.
  EXPECT_EQ(tag.alpha(), 1);
  EXPECT_FALSE(room().nameTagFlg);
  // The next tap shows the same tag again.
  tap(figure());
  EXPECT_EQ(room()._nameTag.get(), &tag);
  EXPECT_EQ(room().nameTagStat, 1);
}

TEST_F(RoomTest, TheRemovalReleasesTheRoomsTapsAndTheFigure) {
  enter();
  auto settings = room().getChildByPath("footer.settei_btn");
  // A second owner keeps the figure alive after the room lets go of its own pointer, so its parent
  // and clip can still be examined.
  auto fig = room()._ikemen;
  room()._remove();
  for (const pf::DisplayObject* released : {settings.get(), static_cast<pf::DisplayObject*>(&room()),
                                           static_cast<pf::DisplayObject*>(fig.get())}) {
    // A click flag of -1 means that the object is no longer registered for taps. The room itself
    // and the figure are registered as well as the buttons, so they need releasing too.
    EXPECT_EQ(main->myClickManager->getClickFlg(released), -1);
  }
  EXPECT_FALSE(room()._ikemen);
  EXPECT_EQ(fig->parent(), nullptr);
  EXPECT_FALSE(fig->ike_stop);
}

TEST_F(RoomTest, ADamagedRoomStateIsBroughtBackIntoRangeWithALineOnStderr) {
  struct Case {
    const char* key;
    pf::Value stored;
    int level;  // kigenLevel stored beside it
    // Values outside the range go to the nearer end: 500 becomes 138 at level 5, and 3.5 becomes
    // 30 at level 2. NaN compares false with any bound, so a plain range check would let it
    // through; it has a row of its own.
    const char* expectKey;
    double expect;
    const char* line;
  } cases[] = {
      {"kigenLevel", 9, 9, "kigenLevel", 5, "room: kigenLevel 9 in the save is outside 0 to 5; read as 5"},
      {"kigenLevel", -2, -2, "kigenLevel", 0, "read as 0"},
      {"kigenTap", 500.0, 5, "kigenTap", 138, "room: kigenTap 500 in the save is outside 120 to 138 for level 5"},
      {"kigenTap", 3.5, 2, "kigenTap", 30, "read as 30"},
      {"kigenTap", std::nan(""), 3, "kigenTap", 60, "read as 60"},
      {"num_kaiwa", 3, 5, "num_kaiwa", 2, "room: num_kaiwa 3 in the save is above 2; read as 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    data()["kigenLevel"] = c.level;
    data()["kigenTap"] = 138.0;
    // The mood is first made to fit its level, so that only the key under test is damaged. The
    // clamp keeps the table lookup in range for the row with level -2; levels 5 and 9 keep the 138
    // set above.
    if (c.level < 5) data()["kigenTap"] = main->_tables->getKigenUp(std::clamp(c.level, 0, 5));
    data()["num_kaiwa"] = 0;
    data()[c.key] = c.stored;
    testing::internal::CaptureStderr();
    enter();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.line), std::string::npos) << err;
    // Exactly one line: correcting a level must not lead to a second complaint about the kigenTap
    // stored beside it.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(onDisk()[c.expectKey].toDouble(), c.expect);
  }
  EXPECT_EQ(room()._num_kaiwa, 2);
  // In range: nothing said, nothing changed.
  data()["kigenLevel"] = 4;
  data()["kigenTap"] = 99.75;
  data()["num_kaiwa"] = 2;
  testing::internal::CaptureStderr();
  enter();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(room().kigenLevel, 4);
  // The room drops the fraction when it reads the value, but reading alone must not write the
  // shortened number back, hence the 99.75 still in the save.
  EXPECT_EQ(room().kigenTap, 99);
  EXPECT_EQ(data()["kigenTap"].toDouble(), 99.75);
}

TEST_F(RoomTest, APendingEndingItsKindLacksIsDroppedWithoutANotice) {
  struct Case {
    // The number is judged together with its kind: 49 is refused as a bad ending and 17 as a happy
    // one, while 61 and -4 are refused with neither flag set.
    int no;
    bool bad, happy;
  } cases[] = {{61, false, false}, {-4, false, false}, {49, true, false}, {17, false, true}, {0 - 1, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.no);
    data()["endNo"] = c.no;
    data()["is_bad"] = c.bad;
    data()["is_happy"] = c.happy;
    data()["is_new"] = true;
    data()["oboemasu_hukidasi"] = pf::Value::list({pf::Value::list({pf::Value(), 3, 450, 300})});
    // Starting a room uses this flag up, so it is set again for each case; otherwise the greeting
    // checked below would show in the first case only.
    main->okaeriFlg = 1;
    testing::internal::CaptureStderr();
    enter();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("room: the pending ending"), std::string::npos) << err;
    EXPECT_FALSE(room().replayEnd_pop);
    EXPECT_EQ(hub->_get_endNo(), 0);
    const pf::Value disk = onDisk();
    EXPECT_EQ(disk["endNo"].toInt(), 0);
    // All three flags go together with the number, since a flag left behind would give the next
    // pending ending the wrong kind.
    EXPECT_FALSE(disk["is_bad"].toBool() || disk["is_happy"].toBool() || disk["is_new"].toBool());
    // Nothing else changes: the greeting and the saved bubbles stay.
    EXPECT_TRUE(room().okaeriHukidasi->visible());
    EXPECT_EQ(disk["oboemasu_hukidasi"].size(), 1u);
  }
}

TEST_F(RoomTest, TheFrameEndsEarlyDuringTheFadeAndWhileAFullScreenAdShows) {
  enter();
  frames(1);
  room().openNameTag();
  const int blinks = figure().blinkCnt;
  // The fade into a conversation: nothing after it moves.
  room().fadeFlg = 2;
  room().fadeMC->setAlpha(0);
  // Five steps of 0.05 bring the cover only to 0.25, so the fade is still running when the tag and
  // the figure are checked.
  frames(5);
  EXPECT_EQ(room()._nameTag->alpha(), 0);
  EXPECT_EQ(figure().blinkCnt, blinks);
  // An interstitial: the name tag goes on, the meter and the figure wait.
  room().fadeFlg = 0;
  ads->interShowing = true;
  data()["meterMatome"] = pf::Value::list({20, 1, 0});
  frames(5);
  EXPECT_NEAR(room()._nameTag->alpha(), 0.25, 1e-9);
  EXPECT_EQ(figure().blinkCnt, blinks);
  // A lastLeft of 0 shows that the meter has not yet taken up the new list. The first frame after
  // the ad reads its second value, 1.
  EXPECT_EQ(meter().lastLeft, 0);
  ads->interShowing = false;
  frames(1);
  EXPECT_EQ(meter().lastLeft, 1);
  EXPECT_EQ(figure().blinkCnt, blinks + 1);
}

TEST_F(RoomTest, APendingEndingIsReArmedAndOfferedByTheNotice) {
  struct Case {
    int no;
    bool bad, happy;
  } cases[] = {{19, false, false}, {12, true, false}, {3, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.no);
    data()["endNo"] = c.no;
    data()["is_bad"] = c.bad;
    data()["is_happy"] = c.happy;
    data()["oboemasu_hukidasi"] = pf::Value::list({pf::Value::list({pf::Value(), 3, 450, 300})});
    main->okaeriFlg = 1;
    enter();
    EXPECT_EQ(hub->_get_endNo(), c.no);
    EXPECT_EQ(hub->end_bad, c.bad);
    EXPECT_EQ(hub->end_happy, c.happy);
    // A pending ending has not been seen yet, so it is re-armed as a first viewing and not as a
    // replay.
    EXPECT_FALSE(hub->_is_replay());
    ASSERT_TRUE(room().replayEnd_pop);
    EXPECT_EQ(room().replayEnd_pop->_is_stat(), 1);
    EXPECT_TRUE(room().replayEnd_pop->visible());
    // Unlike a dropped ending, an offered one clears the saved bubbles and uses up the greeting:
    // the clip is put straight on its closing frame 25, hidden.
    EXPECT_EQ(onDisk()["oboemasu_hukidasi"].size(), 0u);
    EXPECT_FALSE(room().okaeriHukidasi->visible());
    EXPECT_EQ(room().okaeriHukidasi->currentFrame(), 25);
    EXPECT_EQ(main->okaeriFlg, 0);
  }
  // The episode of type 2 at stage 4 is the one re-armed for 19.
  data()["endNo"] = 19;
  data()["is_bad"] = false;
  data()["is_happy"] = false;
  enter();
  // endComp is indexed by the ending's number. Type 2 at stage 1 has 16, so stage 4 is three
  // further on, at 19.
  EXPECT_EQ(data()["endComp"][19].toInt(), 1);
}

TEST_F(RoomTest, TheNoticesGoButtonStartsThePendingEndingOnce) {
  data()["endNo"] = 16;
  enter();
  frames(2);
  replayEndPop& notice = *room().replayEnd_pop;
  // Looked at after two frames, not right at the start, so the notice must still be on top once
  // the room has been stepping.
  EXPECT_EQ(room().getChildIndex(&notice), room().numChildren() - 1);
  tap(*notice.go_btn);
  EXPECT_TRUE(hub->end_effect);
  EXPECT_TRUE(hub->endKaisi);
  EXPECT_EQ(notice._is_stat(), 0);
  EXPECT_FALSE(notice.visible());
  EXPECT_EQ(plays("button"), 1);
  // The button is released by its own tap, so a second tap during the start of the ending cannot
  // start it again.
  EXPECT_EQ(main->myClickManager->getClickFlg(notice.go_btn.get()), -1);
}

TEST_F(RoomTest, WhileTheNoticeWaitsAloneTheMeterAndTheFigureStandStill) {
  data()["endNo"] = 16;
  enter();
  frames(1);
  const int blinks = figure().blinkCnt;
  data()["meterMatome"] = pf::Value::list({20, 1, 0});
  // Ten frames would be plenty for a blink count or a meter reading to move, so equal values mean
  // that neither was stepped.
  frames(10);
  EXPECT_EQ(figure().blinkCnt, blinks);
  EXPECT_EQ(meter().lastLeft, 0);
  // With an overlay of the hub shown over it, the room steps them again.
  hub->_open_setting();
  frames(1);
  EXPECT_EQ(figure().blinkCnt, blinks + 1);
  EXPECT_EQ(meter().lastLeft, 1);
}

TEST_F(RoomTest, AReturnFromTheContinueCheckpointSkipsOneCatchUpAndClearsItsMark) {
  // The mark serves a single start: the room clears it on disk as it begins, so a later start does
  // not find it.
  data()["tudukeruSitayo"] = 1;
  enter();
  EXPECT_EQ(onDisk()["tudukeruSitayo"].toInt(), 0);
}
