// The bad-end rewind: its rows and thumbnails by the level where the run failed, the
// confirmation, the rewind with its prize, the notice, and the rewound stage's episode.
#include "PlayFixture.h"
#include "core/BitmapDataMaster.h"
#include "core/Tables.h"
#include "platform/TextField.h"
#include "progress/BadResetScene.h"
#include "progress/badendPrepop.h"
#include "progress/badresetMC.h"
#include "progress/badresetPop.h"
#include "progress/miniMaruDummy.h"
#include "progress/seikakuMaruCapcel.h"

// Drives BadResetScene on its own, without entering the hub, from the save of a failed run to the
// scene that follows it. failedAt() writes and flushes that save, open() builds and starts the
// scene on it, and taps with counted frames then carry it through the confirmation, the notice and
// the episode. Outcomes are read from the scene's stat, the call log and onDisk(), so the tests
// fix both what is stored and at which step. The save has to exist before open(), and open() has
// to run before row() or rewindTo() use the scene.
class Rewind : public PlayTest {
 protected:
  // A run of man 1 that failed at `stage`, with his meter on reaching each level.
  void failedAt(int stage) {
    playSave();
    pf::Value& d = data();
    d["humanType"] = 1;
    main->pro->hinan_human = 1;
    d["ikemenShinkodo"] = stage;
    d["coffeeStat"] = 1;
    d["endStat"] = 2;
    d["feverticket"] = 3;
    // The first stage of the branch the run took: 4 for stages 4 to 6, 7 for stage 9. Levels 3, 4
    // and 5 are then h, h + 1 and h + 2.
    const int h = Tables::action_kotei(stage);
    for (int level = 1; level <= 5; ++level) {
      d["totyuper"][level] = level * 30 - 30;
      // Levels past the failed one stay 0, as not reached. Failing at stage 5 gives 1, 2, 4, 5, 0
      // for levels 1 to 5.
      d["evoMemory"][level] = level <= Tables::getNanwame(stage) ? (level < 3 ? level : h + level - 3) : 0;
    }
    // Replaces the loop's 60 with a value that is no whole percent of 300 and is easy to recognise
    // when the rewind copies it into meterMatome.
    d["totyuper"][3] = 119;
    // Every stage reached has its episode collected.
    for (int s : {1, 2, h, h + 1, h + 2}) {
      if (s <= stage) d["endComp"][s] = 1;
    }
    // The tests compare with onDisk(), so the starting state has to be stored as well as held in
    // memory.
    main->so->flush();
  }
  BadResetScene& open() {
    scene = std::make_shared<BadResetScene>();
    main->addChild(scene);
    scene->_start();
    return *scene;
  }
  badresetMC& row(int n) { return *(n == 3 ? scene->mc3 : n == 4 ? scene->mc4 : scene->mc5); }
  std::string text(const pf::DisplayObjectContainer& in, const char* path) {
    return in.child<pf::TextField>(path)->text();
  }
  // The mask of a full gauge, as the art makes it.
  double fullGauge() { return badresetMC().getChildByPath("_heart._mask")->height(); }
  // From the row's tap through yes and the notice's OK: the episode's clip starts.
  void rewindTo(int n) {
    tap(*row(n).reset_btn);
    frames(13);
    tap(*scene->kakuninPop->yes_btn);
    frames(13);
    // At stat 3 the notice exists, and prePop is dereferenced just below. A failed ASSERT leaves
    // this helper only; the calling test runs on.
    ASSERT_EQ(scene->stat, 3);
    frames(13);
    tap(*scene->prePop->_ok_btn);
    frames(13);
  }

  std::shared_ptr<BadResetScene> scene;
};

TEST_F(Rewind, RowsAndThumbnailsFollowTheLevelWhereTheRunFailed) {
  struct Case {
    int stage;
    // A row pays one ticket for each level undone, its own included. Failing at stage 6, which is
    // level 5, makes row 3 worth 5 - 3 + 1 = 3 and row 5 worth 1.
    int tickets[3];  // of the rows of levels 3, 4, 5; 0 hidden
    // Set where level 4 or 5 was not reached: its thumbnail then shows, while its row is hidden.
    bool car4, car5;
  } cases[] = {{4, {1, 0, 0}, true, true}, {5, {2, 1, 0}, false, true}, {6, {3, 2, 1}, false, false}};
  Tables& t = *main->_tables;
  BitmapDataMaster& bitmaps = *main->bitmapDataMaster;
  for (const auto& c : cases) {
    SCOPED_TRACE("failed at stage " + std::to_string(c.stage));
    failedAt(c.stage);
    data()["sugataArray"][1][5] = 1;  // stage 5's look owned, stage 6's not
    data()["sugataArray"][1][6] = 0;
    open();
    EXPECT_EQ(scene->B, c.stage - 1);
    EXPECT_EQ(scene->h, 4);
    for (int n = 3; n <= 5; ++n) {
      SCOPED_TRACE(n);
      badresetMC& r = row(n);
      const int tickets = c.tickets[n - 3];
      EXPECT_EQ(r.visible(), tickets > 0);
      if (tickets == 0) continue;
      EXPECT_EQ(r.coffeKosu, tickets);
      // The title belongs to the stage of that level on branch 4, so row 4 takes title 4 + 4 - 3 =
      // 5.
      EXPECT_EQ(text(r, "title_name"), std::to_string(n) + "話目 " + t.getEndTitleMasta(4 + n - 3, 2));
      EXPECT_EQ(text(r, "kosu"), std::to_string(tickets) + "袋");
    }
    EXPECT_EQ(scene->car4->visible(), c.car4);
    EXPECT_EQ(scene->cap4->visible(), c.car4);
    EXPECT_EQ(scene->car5->visible(), c.car5);
    EXPECT_EQ(scene->cap5->visible(), c.car5);
    if (c.car4) {
      // Stage 5's look is owned, so the thumbnail is man 1's own picture of it. Stage 6's is not,
      // and car5 below gets getCar(0, 1) instead.
      EXPECT_EQ(scene->car4->carBit->bitmapData(), bitmaps.getCar(1, 5));
    }
    if (c.car5) {
      EXPECT_EQ(scene->car5->carBit->bitmapData(), bitmaps.getCar(0, 1));
    }
    // Opening the scene starts neither a tune nor the footer.
    EXPECT_EQ(tune(), "");
    EXPECT_EQ(footer().starts, 0);
    scene->_remove();
  }
}

TEST_F(Rewind, AGaugeShowsTheMeterOnReachingTheLevelInWholePercent) {
  struct Case {
    int points;
    // The percent is cut, not rounded: 119 of 300 is 39.67 and shows 39. 87 is exactly 29 percent,
    // but 0.29 * 100 in doubles falls just below 29, so cutting that product would show 28. Values
    // outside 0 to 300 are held at the ends.
    const char* shown;
  } cases[] = {{119, "39%"}, {87, "29%"}, {0, "0%"}, {300, "100%"}, {450, "100%"}, {-20, "0%"}};
  const double full = fullGauge();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    failedAt(6);
    data()["totyuper"][3] = c.points;
    open();
    EXPECT_EQ(text(row(3), "_heart.per_txt"), c.shown);
    // The mask follows the exact points, not the whole percent in the text: 119 gives 119/300 of
    // the height, not 39/100.
    EXPECT_DOUBLE_EQ(row(3).getChildByPath("_heart._mask")->height(), full * std::clamp(c.points, 0, 300) / 300);
    // The confirmation shows the row alike.
    tap(*row(3).reset_btn);
    const auto& dialog = *scene->kakuninPop->child<pf::DisplayObjectContainer>("_dialog");
    EXPECT_EQ(text(dialog, "_heart.per_txt"), c.shown);
    EXPECT_EQ(text(dialog, "title_name"), text(row(3), "title_name"));
    EXPECT_EQ(text(dialog, "kosu"), "3袋");
    scene->_remove();
  }
}

TEST_F(Rewind, YesRewindsWithThePrizeThenTheNoticeThenTheRewoundStagesEpisode) {
  // Stage 5 is level 4, so row 3 undoes two levels and pays two tickets on top of the three in the
  // save.
  failedAt(5);
  open();
  tap(*row(3).reset_btn);
  EXPECT_EQ(plays("zibunclick"), 1);
  badresetPop& pop = *scene->kakuninPop;
  EXPECT_EQ(pop.imaNo, 3);
  EXPECT_EQ(pop.imaKosu, 2);
  EXPECT_EQ(scene->getChildIndex(&pop), scene->numChildren() - 1);
  frames(13);
  EXPECT_EQ(pop.currentFrame(), 14);
  tap(*pop.yes_btn);
  // The second yes must not pay again: the stored total is 3 + 2 = 5, where a second payment would
  // make 7.
  tap(*pop.yes_btn);
  EXPECT_EQ(scene->stat, 1);
  EXPECT_EQ(scene->getKosu, 2);
  // Everything is on disk right at the tap, before the popup has begun to close, so quitting
  // during the animation loses neither the rewind nor the prize.
  pf::Value saved = onDisk();
  EXPECT_EQ(saved["feverticket"].toInt(), 5);
  EXPECT_EQ(saved["ikemenShinkodo"].toInt(), 4);
  // The meter goes back to the 119 that failedAt() stored for reaching level 3.
  EXPECT_EQ(saved["meterMatome"][0].toInt(), 119);
  // Level 4 held stage 5 and is wiped. Level 3 keeps stage 4, the stage the run now stands on.
  EXPECT_EQ(saved["evoMemory"][4].toInt(), 0);
  EXPECT_EQ(saved["evoMemory"][5].toInt(), 0);
  EXPECT_EQ(saved["evoMemory"][3].toInt(), 4);
  EXPECT_EQ(saved["coffeeStat"].toInt(), 0);
  EXPECT_EQ(saved["endStat"].toInt(), 0);
  // Another row meanwhile is ignored.
  tap(*row(4).reset_btn);
  EXPECT_EQ(pop.imaNo, 3);
  frames(12);
  EXPECT_FALSE(scene->prePop);
  frame();
  EXPECT_EQ(pop.currentFrame(), 28);
  EXPECT_FALSE(pop.visible());
  ASSERT_TRUE(scene->prePop);
  EXPECT_EQ(scene->stat, 3);
  badendPrepop& notice = *scene->prePop;
  EXPECT_EQ(notice._midasi->currentFrame(), 2);
  frames(13);
  EXPECT_EQ(notice.currentFrame(), 14);
  tap(*notice._ok_btn);
  tap(*notice._ok_btn);
  // One each for the row, the yes and the OK. The repeated taps and the tap on row 4 were silent.
  EXPECT_EQ(plays("zibunclick"), 3);
  frames(12);
  EXPECT_FALSE(scene->end_effect);
  frame();
  EXPECT_EQ(scene->stat, 4);
  ASSERT_TRUE(scene->end_effect);
  EXPECT_EQ(scene->end_effect->x(), -100);
  EXPECT_EQ(scene->end_effect->y(), -100);
  EXPECT_EQ(plays("henka"), 1);
  // The rewound stage's episode, collected when he first reached it: its skip is offered.
  saved = onDisk();
  EXPECT_EQ(saved["endNo"].toInt(), 4);
  EXPECT_FALSE(saved["is_new"].toBool());
  frames(19);
  EXPECT_EQ(countOf("movie._setEndingNo:4,0,0,0,0"), 0);
  frame();
  // The arguments are the episode number, bad, happy, new and replay. failedAt(5) marked episode 4
  // as collected, hence new is 0.
  EXPECT_EQ(countOf("movie._setEndingNo:4,0,0,0,0"), 1);
  // The player goes in below the topmost child, and the effect stays visible for 58 frames after
  // the player starts, 78 in all.
  EXPECT_EQ(scene->getChildIndex(scene->ending_movie.get()), scene->numChildren() - 2);
  frames(57);
  EXPECT_TRUE(scene->end_effect->visible());
  frame();
  EXPECT_FALSE(scene->end_effect->visible());
  static_cast<FakeEndingMovie&>(*scene->ending_movie).end();
  EXPECT_EQ(onDisk()["endNo"].toInt(), 0);
  frames(12);
  EXPECT_TRUE(built("GameScene"));
  // Playing the episode out pays nothing further.
  EXPECT_EQ(onDisk()["feverticket"].toInt(), 5);
}

TEST_F(Rewind, ARewindFromTheLastLevelRecordsANewEpisodeWhenNeverSeen) {
  // The route is 1, 2, 7, 8, 9, so row 4 leads back to stage 8 and undoes two levels: 3 + 2 = 5
  // tickets.
  failedAt(9);  // head 7, failed at its final stage
  data()["endComp"][8] = 0;
  open();
  rewindTo(4);
  EXPECT_EQ(countOf("movie._setEndingNo:8,0,0,1,0"), 0);
  frames(20);
  EXPECT_EQ(countOf("movie._setEndingNo:8,0,0,1,0"), 1);
  const pf::Value saved = onDisk();
  EXPECT_EQ(saved["endComp"][8].toInt(), 1);
  EXPECT_TRUE(saved["is_new"].toBool());
  EXPECT_EQ(saved["feverticket"].toInt(), 5);
}

TEST_F(Rewind, NoClosesTheConfirmationAndAnotherRowCanBeChosen) {
  failedAt(6);
  open();
  tap(*row(3).reset_btn);
  frames(13);
  tap(*scene->kakuninPop->no_btn);
  // Once no is tapped, a yes on the closing popup is dropped: no stat change, no notice later and
  // no tickets.
  tap(*scene->kakuninPop->yes_btn);
  EXPECT_EQ(scene->stat, 0);
  frames(13);
  EXPECT_FALSE(scene->kakuninPop->visible());
  frames(5);
  EXPECT_FALSE(scene->prePop);
  tap(*row(5).reset_btn);
  EXPECT_EQ(scene->kakuninPop->imaNo, 5);
  EXPECT_EQ(scene->kakuninPop->imaKosu, 1);
  // The popup starts over from its first frame, not from where closing left it.
  EXPECT_EQ(scene->kakuninPop->currentFrame(), 1);
  EXPECT_EQ(onDisk()["feverticket"].toInt(), 3);
}

TEST_F(Rewind, TheTitleButtonLeavesTheRunAsItIs) {
  failedAt(6);
  open();
  log().calls.clear();
  tap(*row(3).reset_btn);
  frames(13);
  tap(*scene->_title_btn);  // beneath the confirmation's backdrop: nothing
  EXPECT_FALSE(built("TitleScene"));
  tap(*scene->kakuninPop->no_btn);
  frames(13);
  tap(*scene->_title_btn);
  // The row, the no and the second title tap. The one under the backdrop made no sound.
  EXPECT_EQ(plays("zibunclick"), 3);
  frames(12);
  EXPECT_TRUE(built("TitleScene"));
  EXPECT_EQ(onDisk()["coffeeStat"].toInt(), 1);
  EXPECT_EQ(onDisk()["ikemenShinkodo"].toInt(), 6);
}

TEST_F(Rewind, AStageOutsideTheLastThreeLevelsOffersNoRewind) {
  // Stage 2 is reached at level 2, below the three rows; 0 is no stage, and 20 lies beyond the 15
  // episode numbers each man has.
  for (int stage : {2, 0, 20}) {
    SCOPED_TRACE(stage);
    // The save is built for a valid stage and only the stage number is then replaced, so nothing
    // else in it is out of the ordinary.
    failedAt(6);
    data()["ikemenShinkodo"] = stage;
    testing::internal::CaptureStderr();
    open();
    const std::string err = testing::internal::GetCapturedStderr();
    std::size_t lines = 0;
    // Counts how often the scene's name occurs in the error output: one message for a bad stage,
    // not one for each row.
    for (std::size_t at = err.find("BadResetScene"); at != std::string::npos; at = err.find("BadResetScene", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << err;
    for (int n = 3; n <= 5; ++n) EXPECT_FALSE(row(n).visible());
    const std::vector<pf::DisplayObject*> thumbnails = {scene->car4.get(), scene->car5.get(), scene->cap4.get(),
                                                        scene->cap5.get()};
    for (pf::DisplayObject* part : thumbnails) {
      EXPECT_FALSE(part->visible());
    }
    // built() searches the log, so the title scene of the previous round must not be found there.
    log().calls.clear();
    tap(*scene->_title_btn);
    frames(12);
    EXPECT_TRUE(built("TitleScene"));
    scene->_remove();
  }
}
