// The hub as the host of every ending: recording, the pre-ending clip, the ending player, the
// closing of each kind, replays from the tree and the opening's first episode.
#include "HubFixture.h"
#include "core/Tables.h"
#include "game/HeyaScene.h"
#include "game/IkemenBase.h"

namespace {

// The stored pending ending, as on the disk.
struct Stored {
  // 0 means that no ending is pending.
  int endNo;
  bool isNew, isBad, isHappy;
};
Stored storedOf(const pf::Value& saved) {
  return {saved["endNo"].toInt(), saved["is_new"].toBool(), saved["is_bad"].toBool(), saved["is_happy"].toBool()};
}

}  // namespace

// Hub tests that start from a played save with the first-start prompts already answered. The usual
// path is _end_set to record an ending, _end_kaisi to start its clip, frames until the player
// starts, and movie().end() to finish it.
class EndingHost : public HubTest {
 protected:
  // The base set-up comes first, and playSave before the two flags, which are put on top of the
  // save it prepares.
  void SetUp() override {
    HubTest::SetUp();
    playSave();
    // No first-start prompt over the hub.
    data()["saw_asobikata"] = 1;
    data()["reviewPop"] = 1;
  }
  // Steps frames until the ending player has been started, at most `limit`; how many it took.
  int framesUntilThePlayerStarts(int limit) {
    // Steps before it looks, so the result is at least 1. The player does not exist until the clip
    // reaches its cue, hence the null test. Reaching the limit gives -1, which cannot equal an
    // expected frame count.
    for (int n = 1; n <= limit; ++n) {
      frame();
      if (hub->ending_movie && hub->ending_movie->stat == 1) return n;
    }
    return -1;
  }
  // The last start of the ending player, "no,bad,happy,isNew,replay".
  std::string lastStory() {
    // Searches from the back, because a test may start the player several times. The prefix is 19
    // characters long, and what follows it is the argument list.
    for (auto it = partCalls().rbegin(); it != partCalls().rend(); ++it) {
      if (it->rfind("movie._setEndingNo:", 0) == 0) return it->substr(19);
    }
    return "";
  }
};

// The cases build on each other through the disk. Episodes are numbered through by man, 15 to
// each: man 2's episode 5 is 15 + 5 = 20. Bad and happy endings keep their own number. The two
// replays leave the stored happy ending 3 as it was, though a replay still marks its collection
// entry.
TEST_F(EndingHost, RecordingMarksTheCollectionAndStoresThePendingEndingUnlessAReplay) {
  struct Case {
    const char* what;
    // Man and number of the ending; for the bad and happy endings the man is 0.
    int type, no;
    bool bad, happy, replay;
    const char* collection;
    int entry;
    Stored stored;  // on disk afterwards
    // Whether the film counts as unseen. The second case is in the collection already but still
    // counts as new, because the stored pending ending says so.
    bool newMovie;
  } cases[] = {
      {"episode, first time", 2, 5, false, false, false, "endComp", 20, {20, true, false, false}, true},
      {"the same after a restart", 2, 5, false, false, false, "endComp", 20, {20, true, false, false}, true},
      {"bad ending", 0, 12, true, false, false, "badEndComp", 12, {12, true, true, false}, true},
      {"happy ending", 0, 3, false, true, false, "happyEndComp", 3, {3, true, false, true}, true},
      {"replay of a collected episode, a new one pending", 1, 4, false, false, true, "endComp", 4,
       {3, true, false, true}, false},
      {"replay of an episode never collected", 1, 6, false, false, true, "endComp", 6, {3, true, false, true}, true},
  };
  data()["endComp"][4] = 1;
  // Has to reach the disk, since each case begins by reading the save back from there.
  main->so->flush();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A restart reads the save as the disk holds it.
    data() = onDisk();
    enter();
    hub->_end_set(c.type, c.no, c.bad, c.happy, c.replay);
    EXPECT_EQ(hub->_get_endNo(), c.entry);
    EXPECT_EQ(hub->new_movie, c.newMovie);
    EXPECT_EQ(hub->_is_replay(), c.replay);
    const pf::Value saved = onDisk();
    EXPECT_EQ(saved[c.collection][c.entry].toInt(), 1);
    const Stored s = storedOf(saved);
    EXPECT_EQ(s.endNo, c.stored.endNo);
    EXPECT_EQ(s.isNew, c.stored.isNew);
    EXPECT_EQ(s.isBad, c.stored.isBad);
    EXPECT_EQ(s.isHappy, c.stored.isHappy);
    hub->_remove();
  }
  // A seen ending recorded again with nothing new pending plays with its skip.
  data()["is_new"] = false;
  enter();
  // Entry 20 was collected by the first case and is_new is now false, so nothing marks the film as
  // unseen any more.
  hub->_end_set(2, 5);
  EXPECT_FALSE(hub->new_movie);
}

// The clip covers the screen while the player is built beneath it. The cue and the last frame
// differ by kind, but 58 frames lie between them in each: 80 - 22 and 131 - 73.
TEST_F(EndingHost, ThePreEndingClipOfEachKindBuildsThePlayerAtItsCueAndHidesAtItsEnd) {
  struct Case {
    const char* what;
    int type, no;
    bool bad, happy;
    const char* layer;
    int cue, last;
    int henka, normalEnd;
    const char* story;
  } cases[] = {
      {"episode", 2, 5, false, false, "_cream", 22, 80, 0, 1, "20,0,0,1,0"},
      {"happy", 0, 3, false, true, "_white", 22, 80, 1, 0, "3,0,1,1,0"},
      {"bad", 0, 12, true, false, "_black", 73, 131, 0, 0, "12,1,0,1,0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    enter();
    hub->_end_set(c.type, c.no, c.bad, c.happy);
    // A tune has to be playing for the check below to show that the clip's start silences it.
    main->soundMaster->playBGM("heya_bgm");
    const int henka = plays("henka"), normalEnd = plays("normalEnd");
    hub->_end_kaisi();
    ASSERT_TRUE(hub->end_effect);
    pf::MovieClip& clip = *hub->end_effect;
    EXPECT_TRUE(clip.getChildByName(c.layer));
    EXPECT_EQ(hub->getChildIndex(&clip), hub->numChildren() - 1);
    EXPECT_EQ(clip.x(), -100);
    EXPECT_EQ(clip.y(), -100);
    EXPECT_TRUE(clip.visible());
    // The start itself moves the clip to frame 2, so a cue at frame 22 is reached after 20 steps.
    EXPECT_EQ(clip.currentFrame(), 2);
    EXPECT_TRUE(hub->endKaisi);
    // The happy ending plays henka and the episode normalEnd; the bad ending plays neither.
    EXPECT_EQ(plays("henka") - henka, c.henka);
    EXPECT_EQ(plays("normalEnd") - normalEnd, c.normalEnd);
    EXPECT_EQ(tune(), "");

    EXPECT_EQ(framesUntilThePlayerStarts(c.last), c.cue - 2);
    EXPECT_EQ(clip.currentFrame(), c.cue);
    EXPECT_EQ(lastStory(), c.story);
    // Second from the top: the player goes directly under the clip, which goes on covering it
    // until its last frame.
    EXPECT_EQ(hub->getChildIndex(hub->ending_movie.get()), hub->numChildren() - 2);
    EXPECT_EQ(hub->ending_movie->x(), 0);
    // Stops one frame before the last, for example 22 + 57 = 79, to show that the clip stays
    // visible until then.
    frames(c.last - c.cue - 1);
    EXPECT_TRUE(clip.visible());
    frame();
    EXPECT_EQ(clip.currentFrame(), c.last);
    EXPECT_FALSE(clip.visible());
    EXPECT_FALSE(clip.isPlaying());
    hub->_remove();
  }
}

TEST_F(EndingHost, TheEffectStartsOncePerPendingEndingAndNeverWithNothingPending) {
  enter();
  // Nothing has been recorded yet, so the call has no effect.
  hub->_end_kaisi();
  EXPECT_FALSE(hub->end_effect);
  EXPECT_FALSE(hub->endKaisi);

  hub->_end_set(2, 5);
  hub->_end_kaisi();
  // Keeps the first clip alive, so that it can be compared and its removal checked after the hub
  // has replaced it.
  const auto first = hub->end_effect;
  const int normalEnd = plays("normalEnd");
  // A second call while the ending is running neither rebuilds the clip nor repeats its sound.
  hub->_end_kaisi();
  EXPECT_EQ(hub->end_effect, first);
  EXPECT_EQ(plays("normalEnd"), normalEnd);

  // The next ending's clip takes the place of the one left from this one.
  ASSERT_EQ(framesUntilThePlayerStarts(30), 20);
  // Finishing the episode releases endKaisi, which lets the next ending start.
  movie().end();
  hub->_end_set(0, 3, false, true);
  hub->_end_kaisi();
  EXPECT_NE(hub->end_effect, first);
  EXPECT_EQ(first->parent(), nullptr);
  // The clip is made new for each ending, the player is used again: it is initialised once.
  EXPECT_EQ(hub->ending_movie.get(), &movie());
  EXPECT_EQ(countOf("movie._init"), 1);
}

TEST_F(EndingHost, AnEpisodeOutsideTheOpeningClearsThePendingEndingAndEntersAFreshHub) {
  enter();
  hub->_end_set(2, 5);
  hub->_end_kaisi();
  // The player has to be running before it can be ended; the frame count is not needed here.
  framesUntilThePlayerStarts(30);
  // Set to 1 to show that this ending leaves it alone, unlike the first episode after a first
  // start.
  main->interAdFlg = 1;
  movie().end();
  EXPECT_EQ(hub->_get_endNo(), 0);
  EXPECT_FALSE(hub->endKaisi);
  const pf::Value saved = onDisk();
  const Stored s = storedOf(saved);
  EXPECT_EQ(s.endNo, 0);
  EXPECT_FALSE(s.isNew || s.isBad || s.isHappy);
  // The pending ending is cleared, but the collection entry stays.
  EXPECT_EQ(saved["endComp"][20].toInt(), 1);
  EXPECT_EQ(main->interAdFlg, 1);
  // The fresh hub comes some frames after the end; twelve are enough.
  frames(12);
  EXPECT_TRUE(log().has("GameScene.new"));
}

// The opening plays its episode straight from enter() and holds back what it writes until the
// episode ends. Names are taken over on a first start alone; after a full reset the saved ones
// stay.
TEST_F(EndingHost, TheOpeningsFirstEpisodeCommitsThePhaseWhenItEnds) {
  struct Case {
    const char* what;
    int op;
    bool namesWritten;
    int interAdFlg;  // afterwards, from 1
  } cases[] = {{"first start", 0, true, 0}, {"after a full reset", 1, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    playSave(c.op, 0);
    data()["humanType"] = 0;
    data()["ikeName"][1] = "ニシノ";
    data()["ikeName"][2] = "ハルカ";
    // A leftover pending ending: starting the opening does not touch it, the commit at the end
    // clears it.
    data()["endNo"] = 7;
    data()["is_new"] = true;
    main->pro->hinan_name_m = "ヤマダ";
    main->pro->hinan_name_n = "ハナコ";
    main->interAdFlg = 1;
    // The logs run on through the cases, and the second would otherwise find the first one's
    // calls.
    log().calls.clear();
    partCalls().clear();
    enter();
    // Started at once, with no clip, nothing collected and nothing stored.
    EXPECT_EQ(lastStory(), "16,0,0,1,0");
    EXPECT_FALSE(hub->end_effect);
    EXPECT_EQ(main->pro->end_no, 16);
    // Entry 16, man 2's first episode, is 15 + 1. It is not collected until the episode has ended.
    EXPECT_EQ(data()["endComp"][16].toInt(), 0);
    EXPECT_EQ(data()["endNo"].toInt(), 7);
    frame();
    EXPECT_EQ(countOf("movie._loop"), 1);
    movie().end();
    const pf::Value saved = onDisk();
    EXPECT_EQ(saved["op"].toInt(), 1);
    EXPECT_EQ(saved["resetOp"].toInt(), 1);
    EXPECT_EQ(saved["humanType"].toInt(), 2);
    EXPECT_EQ(saved["endComp"][16].toInt(), 1);
    EXPECT_EQ(saved["ikeName"][1].toString(), c.namesWritten ? "ヤマダ" : "ニシノ");
    EXPECT_EQ(saved["ikeName"][2].toString(), c.namesWritten ? "ハナコ" : "ハルカ");
    EXPECT_EQ(storedOf(saved).endNo, 0);
    EXPECT_FALSE(storedOf(saved).isNew);
    EXPECT_EQ(main->interAdFlg, c.interAdFlg);
    frames(12);
    EXPECT_TRUE(log().has("GameScene.new"));
    hub->_remove();
    hub->_delete();
    // Taken back, as the next case would otherwise play the episode as already seen.
    data()["endComp"][16] = 0;
  }
}

TEST_F(EndingHost, TheCommitMarksTheFirstEpisodeOfTheManChosenLast) {
  // Man 1 chosen, the app left before his episode ended; then man 2, whose first episode an
  // earlier run collected.
  playSave(1, 0);
  main->pro->hinan_human = 1;
  enter();
  EXPECT_EQ(lastStory(), "1,0,0,1,0");
  // Leaves without the episode ending, so nothing of man 1's choice is committed.
  hub->_remove();
  hub->_delete();
  data()["endComp"][16] = 1;
  main->pro->hinan_human = 2;
  enter();
  // Seen before: it may be skipped.
  EXPECT_EQ(lastStory(), "16,0,0,0,0");
  movie().end();
  const pf::Value saved = onDisk();
  // Man 1's episode was started but not finished, so it stays uncollected.
  EXPECT_EQ(saved["endComp"][1].toInt(), 0);
  EXPECT_EQ(saved["endComp"][16].toInt(), 1);
  EXPECT_EQ(saved["humanType"].toInt(), 2);
}

// After these endings the hub stays and shows the result screen, where an episode would bring up a
// fresh hub.
TEST_F(EndingHost, ABadOrHappyEndingOpensTheResultScreenUnderTheTop) {
  struct Case {
    const char* what;
    int no;
    bool bad, happy;
    const char* start;
  } cases[] = {{"bad", 12, true, false, "result._start:12,1,0"}, {"happy", 3, false, true, "result._start:3,0,1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    enter();
    hub->_end_set(0, c.no, c.bad, c.happy);
    hub->_end_kaisi();
    // The bad ending's cue at 73 needs 71 steps, so the limit of 80 covers both cases.
    framesUntilThePlayerStarts(80);
    hub->heyaScene->okaeriHukidasi->setVisible(true);
    // Cleared just before the end, so that the exact list below holds what the end itself calls.
    partCalls().clear();
    movie().end();
    const auto clip = hub->end_effect;
    // The room's welcome-back bubble gives way to the result.
    EXPECT_FALSE(hub->heyaScene->okaeriHukidasi->visible());
    EXPECT_EQ(partCalls(), (std::vector<std::string>{"result._init", c.start}));
    EXPECT_EQ(hub->getChildIndex(hub->result_pop.get()), hub->numChildren() - 2);
    EXPECT_EQ(hub->result_pop->x(), 0);
    // The hub forgets the ending here while the disk still has it, so a restart under the result
    // screen would find it pending again.
    EXPECT_EQ(hub->_get_endNo(), 0);
    EXPECT_FALSE(hub->end_bad || hub->end_happy);
    // Still started: nothing starts another ending under the result screen.
    EXPECT_TRUE(hub->endKaisi);
    // The result screen clears the stored ending itself.
    EXPECT_EQ(storedOf(onDisk()).endNo, c.no);
    // Recording is still possible, but endKaisi stays true and the start below does nothing: the
    // clip is the same one.
    hub->_end_set(2, 5);
    hub->_end_kaisi();
    EXPECT_EQ(hub->end_effect, clip);
    frames(12);
    EXPECT_FALSE(log().has("GameScene.new"));
    hub->_remove();
  }
}

// A replay from the tree plays in the place of the pending ending, offers its skip, writes
// nothing of the pending ending and gives it back when it closes.
TEST_F(EndingHost, AReplayKeepsThePendingEndingAsideAndGivesItBackWhenItCloses) {
  struct Case {
    const char* what;
    int type, no;
    bool bad, happy;
    const char* story;
    const char* rectan;
  } cases[] = {
      {"episode", 1, 4, false, false, "4,0,0,0,1", "tree._startRectan:0,0"},
      {"bad ending", 0, 12, true, false, "12,1,0,0,1", "tree._startRectan:1,0"},
      {"happy ending", 0, 3, false, true, "3,0,1,0,1", "tree._startRectan:0,1"},
  };
  // The three replayed endings are collected beforehand. Their replays therefore add nothing to
  // the collections, and the save can be compared as a whole.
  data()["endComp"][4] = 1;
  data()["badEndComp"][12] = 1;
  data()["happyEndComp"][3] = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log().calls.clear();
    enter();
    // The room offers a pending episode, seen for the first time.
    data()["endComp"][20] = 0;
    hub->_end_set(2, 5);
    // Taken once the pending episode is stored and before the replay begins, so a difference later
    // on comes from the replay.
    const pf::Value before = onDisk();
    hub->_openTree();
    hub->_end_set(c.type, c.no, c.bad, c.happy, true);
    hub->_end_kaisi();
    framesUntilThePlayerStarts(80);
    EXPECT_EQ(lastStory(), c.story);
    EXPECT_FALSE(hub->movie_check_noReplay());
    partCalls().clear();
    movie().end();
    // A bad or happy replay goes through the result screen first. The tree gets its rectangle back
    // when that screen has closed, while an episode gives it back at once.
    if (c.bad || c.happy) {
      EXPECT_EQ(countOf(c.rectan), 0);
      hub->result_pop->stat = 0;
      hub->_result_owari(c.bad, c.happy);
      EXPECT_EQ(tune(), "seikaku_bgm");
      EXPECT_TRUE(footer().started);
    }
    EXPECT_EQ(countOf(c.rectan), 1);
    EXPECT_EQ(treeDifference(onDisk(), before), "");
    frames(12);
    EXPECT_FALSE(log().has("GameScene.new"));

    // The pending ending plays as it was recorded.
    EXPECT_EQ(hub->_get_endNo(), 20);
    EXPECT_FALSE(hub->_is_replay());
    hub->_end_kaisi();
    framesUntilThePlayerStarts(30);
    EXPECT_EQ(lastStory(), "20,0,0,1,0");
    hub->_remove();
    hub->_delete();
  }
}

// A conversation and an ending are both active, and the step reaches the player alone.
TEST_F(EndingHost, TheEndingPlayerIsSteppedFirstAndGoesWithTheHub) {
  enter();
  hub->kaiwa_start(2, 5, 3);
  hub->_end_set(2, 5);
  hub->_end_tukuru();
  partCalls().clear();
  frame();
  EXPECT_EQ(partCalls(), std::vector<std::string>{"movie._loop"});
  hub->_delete();
  EXPECT_EQ(hub->ending_movie->parent(), nullptr);
  EXPECT_EQ(countOf("movie._remove"), 1);
}

// Before the choice of the third conversation the episode is not yet earned, so a suspension takes
// it off the disk. With a choice made, or with no conversation, it stays stored.
TEST_F(EndingHost, ASuspensionBeforeTheThirdConversationsChoiceForgetsTheStoredEpisode) {
  struct Case {
    const char* what;
    bool conversation;
    int select;
    int stored;
  } cases[] = {{"before the choice", true, 0, 0}, {"after the choice", true, 2, 18}, {"no conversation", false, 0, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    data()["endComp"][18] = 0;
    enter();
    hub->_end_set(2, 3);
    if (c.conversation) {
      hub->kaiwa_start(2, 3, 3);
      // 0 stands for no choice made yet.
      static_cast<FakeKaiwa&>(*hub->mini_kaiwa).select = c.select;
    }
    hub->_chudan();
    const pf::Value saved = onDisk();
    EXPECT_EQ(storedOf(saved).endNo, c.stored);
    EXPECT_EQ(storedOf(saved).isNew, c.stored != 0);
    // The hub keeps the episode in memory, so only the stored copy is forgotten: 18 is 15 + 3.
    EXPECT_EQ(hub->_get_endNo(), 18);
    hub->_remove();
  }
}

TEST_F(EndingHost, TheFooterWaitsWhileAnEndingIsPending) {
  for (const bool pending : {true, false}) {
    SCOPED_TRACE(pending ? "pending" : "none");
    // A room re-arms a pending ending it finds in the save.
    data()["endNo"] = 0;
    enter();
    // Stopped first, so that a started footer can come from heya_koukoku alone.
    footer()._stop();
    if (pending) hub->_end_set(2, 5);
    hub->heya_koukoku();
    EXPECT_EQ(footer().started, !pending);
    hub->_remove();
  }
}

// From stage 1 more left answers lead to 2 and more right ones to 3; stage 4 goes to 5 with both
// at 0. The new stage goes into the first free slot of evoMemory: with 1, 2, 4 taken, 5 lands in
// slot 4. A full route is left as it is, though the man still moves on.
TEST_F(EndingHost, EvolutionMovesTheManOnAndKeepsHisRoute) {
  struct Case {
    const char* what;
    int stage;
    // Slot 1 counts the left answers and slot 2 the right ones. Slot 0 survives the evolution, the
    // other two return to 0.
    int meter[3];
    int next;
    int evoMemory[6];  // before; [0] unused
    int evoAfter[6];
    bool lookOwned;
  } cases[] = {
      {"more left answers", 1, {40, 2, 1}, 2, {0, 1, 0, 0, 0, 0}, {0, 1, 2, 0, 0, 0}, false},
      {"more right answers", 1, {40, 1, 2}, 3, {0, 1, 0, 0, 0, 0}, {0, 1, 3, 0, 0, 0}, false},
      {"a branch head", 4, {120, 0, 0}, 5, {0, 1, 2, 4, 0, 0}, {0, 1, 2, 4, 5, 0}, true},
      {"a route already full", 4, {120, 0, 0}, 5, {0, 1, 2, 4, 5, 6}, {0, 1, 2, 4, 5, 6}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    data()["ikemenShinkodo"] = c.stage;
    data()["ikemenShinkakaisu"] = 1;
    for (int i = 0; i < 3; ++i) data()["meterMatome"][i] = c.meter[i];
    for (int i = 1; i <= 5; ++i) data()["evoMemory"][i] = c.evoMemory[i];
    data()["sugataArray"][2][c.next] = c.lookOwned ? 1 : 0;
    data()["kaiwa_heart"] = 30;
    enter();
    EXPECT_FALSE(hub->_konkai_new());
    hub->Evolution();
    // True when the look was not owned before. The look itself is owned afterwards in either case.
    EXPECT_EQ(hub->_konkai_new(), !c.lookOwned);
    const pf::Value saved = onDisk();
    EXPECT_EQ(saved["ikemenShinkodo"].toInt(), c.next);
    EXPECT_EQ(saved["sugataArray"][2][c.next].toInt(), 1);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(saved["evoMemory"][i].toInt(), c.evoAfter[i]) << "level " << i;
    EXPECT_EQ(saved["meterMatome"][0].toInt(), c.meter[0]);
    EXPECT_EQ(saved["meterMatome"][1].toInt(), 0);
    EXPECT_EQ(saved["meterMatome"][2].toInt(), 0);
    EXPECT_EQ(saved["ikemenShinkakaisu"].toInt(), 2);
    // The room shows the man at his new stage, the new episode's heading and an empty gauge.
    EXPECT_EQ(hub->heyaScene->_ikemen->_ike_shinkodo(), c.next);
    // 15 + next is the entry number for man 2, so stage 2 takes the title of entry 17.
    EXPECT_EQ(hub->heyaScene->zikan_text->text(), "3話目 " + main->_tables->getEndTitleMasta(15 + c.next, 2));
    EXPECT_EQ(saved["kaiwa_heart"].toInt(), 0);
    hub->_remove();
  }
}

// Stage 6 has no stage after it. The call has to leave the save untouched and report one line that
// names the stage.
TEST_F(EndingHost, EvolutionFromAFinalStageChangesNothing) {
  data()["ikemenShinkodo"] = 6;
  // An answer count other than 0, so that a reset of the meter would show in the comparison.
  data()["meterMatome"][1] = 1;
  enter();
  const pf::Value before = data();
  testing::internal::CaptureStderr();
  hub->Evolution();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("stage 6"), std::string::npos) << err;
  EXPECT_EQ(treeDifference(data(), before), "");
  EXPECT_FALSE(hub->_konkai_new());
}
