// The continue checkpoint: the timed reveal of the new personality and its romance button,
// which plays the new stage's episode before the game hub follows.
#include "PlayFixture.h"
#include "core/BitmapDataMaster.h"
#include "core/Tables.h"
#include "game/IkemenBase.h"
#include "game/kareNameTag.h"
#include "platform/TextField.h"
#include "progress/TudukeruScene.h"

// Sets up a save with a pending episode, opens the scene on it and counts frames by the scene's
// `stat`. A test that opens several scenes calls `_remove` on each before the next replaces it in
// `scene`.
class Continue : public PlayTest {
 protected:
  // Man 3 has just evolved to the head `stage`, whose episode is pending and new.
  void evolvedTo(int stage) {
    playSave();
    pf::Value& d = data();
    d["humanType"] = 3;
    main->pro->hinan_human = 3;
    d["ikemenShinkodo"] = stage;
    d["tudukerukaFlg"] = 1;
    // For man 3 the episode is 30 plus the stage, so stage 7 gives 37 and stage 13 gives 43.
    const int episode = 30 + stage;
    d["endComp"][episode] = 1;
    d["endNo"] = episode;
    d["is_new"] = true;
    // The tests compare against `onDisk()`, so the prepared state has to be written out before the
    // scene opens.
    main->so->flush();
  }
  TudukeruScene& open() {
    scene = std::make_shared<TudukeruScene>();
    main->addChild(scene);
    scene->_start();
    return *scene;
  }
  // Frames until the step changes from `from`; how many it took.
  int framesWhile(int from) {
    // The limit keeps a step that never ends from hanging the test; it then returns 500 and the
    // caller's check fails. It returns 0 if the scene is already past `from`.
    int n = 0;
    while (scene->stat == from && n < 500) {
      frame();
      ++n;
    }
    return n;
  }

  std::shared_ptr<TudukeruScene> scene;
};

// Where one step hands over to the next in the same frame, the count is one short: 19 for 20 and
// 47 for 48. The band's end follows half the extra height: (1136 - 960) / 2 = 88, and 90 - 88 = 2.
TEST_F(Continue, TheRevealRunsASecondTwentyFramesTwoSecondsTwentyAndTwenty) {
  struct Case {
    int displayHeight;
    double bandEnd;
  } cases[] = {{960, 90}, {1136, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.displayHeight);
    evolvedTo(10);
    main->displayHeight = c.displayHeight;
    open();
    EXPECT_EQ(scene->setumeiobi->alpha(), 0);
    const std::vector<pf::DisplayObject*> hidden = {scene->ikemenTousin.get(), scene->nameTag.get(), scene->_ikemen.get(),
                                                    scene->setumeiwaku.get(), scene->renai_btn.get()};
    for (pf::DisplayObject* o : hidden) {
      EXPECT_FALSE(o->visible());
    }
    EXPECT_EQ(framesWhile(0), 24);
    EXPECT_EQ(framesWhile(1), 19);  // the first step came with the change to 1
    EXPECT_EQ(scene->setumeiobi->alpha(), 1);
    // The slide's first step came with the change to 2: 48 steps in all.
    EXPECT_LT(scene->setumeiobi->y(), 450);
    EXPECT_EQ(framesWhile(2), 47);
    EXPECT_EQ(scene->setumeiobi->y(), c.bandEnd);
    EXPECT_TRUE(scene->ikemenTousin->visible());
    EXPECT_EQ(scene->ikemenTousin->alpha(), 0);
    // Taps before the button is fully shown do nothing.
    scene->_renai();
    EXPECT_EQ(framesWhile(3), 20);
    EXPECT_EQ(scene->nameTag->alpha(), 1);
    EXPECT_EQ(scene->setumeiwaku->alpha(), 1);
    EXPECT_TRUE(scene->renai_btn->visible());
    tap(*scene->renai_btn);
    EXPECT_EQ(framesWhile(4), 19);
    EXPECT_EQ(scene->renai_btn->alpha(), 1);
    EXPECT_EQ(scene->stat, 5);
    EXPECT_EQ(plays("zibunclick"), 0);
    EXPECT_EQ(onDisk()["tudukerukaFlg"].toInt(), 1);
    scene->_remove();
    main->displayHeight = 960;
  }
}

TEST_F(Continue, ItShowsTheNewPersonalityProfileAndFullBody) {
  Tables& t = *main->_tables;
  BitmapDataMaster& bitmaps = *main->bitmapDataMaster;
  for (int head : {4, 7, 10, 13}) {
    SCOPED_TRACE(head);
    evolvedTo(head);
    open();
    const std::string prof = scene->_ikeSetumei->text();
    EXPECT_EQ(prof.find('\r'), std::string::npos);
    EXPECT_EQ(prof.find('\n'), std::string::npos);
    EXPECT_FALSE(prof.empty());
    // Without this, the checks above would pass even if the scene dropped nothing.
    EXPECT_NE(t.getProf(3, head).find('\r'), std::string::npos);  // the data has breaks to drop
    const auto holder = scene->ikemenTousin;
    ASSERT_EQ(holder->numChildren(), 1);
    const auto picture = std::dynamic_pointer_cast<pf::Bitmap>(holder->getChildAt(0));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->bitmapData(), bitmaps.getTousin(14 + Tables::action_kotei_straight(head)));
    // Bounds are taken in the holder's space, so a centre of 0 means the picture is centred on the
    // holder's origin.
    const pf::Rect b = picture->getBounds(holder.get());
    EXPECT_DOUBLE_EQ(b.x + b.width / 2, 0);
    EXPECT_DOUBLE_EQ(b.y + b.height / 2, 0);
    EXPECT_EQ(scene->nameTag->kareName->text(), t.getIkeMyozi(3) + " " + t.getIkeName(3));
    EXPECT_EQ(scene->nameTag->seikakuName->text(), t.getIkeSinkoName(3, head));
    EXPECT_EQ(tune(), "heya_bgm");
    scene->_remove();
  }
  // One footer start for each of the four heads opened.
  EXPECT_EQ(footer().starts, 4);
}

TEST_F(Continue, TheRomanceButtonPlaysTheEpisodeThenTheHubFollows) {
  evolvedTo(7);
  open();
  for (int s = 0; s < 5; ++s) framesWhile(s);
  ASSERT_EQ(scene->stat, 5);
  tap(*scene->renai_btn);
  // The first tap moves the scene to step 6, so the second must not play the sound or start the
  // effect again.
  tap(*scene->renai_btn);
  EXPECT_EQ(scene->stat, 6);
  EXPECT_EQ(plays("zibunclick"), 1);
  pf::Value saved = onDisk();
  // The flags are saved at the tap, but `endNo` and `is_new` stay until the episode has ended, so
  // the pending episode is still on record while it plays.
  EXPECT_EQ(saved["tudukerukaFlg"].toInt(), 0);
  EXPECT_EQ(saved["tudukeruSitayo"].toInt(), 1);
  EXPECT_EQ(saved["endNo"].toInt(), 37);
  EXPECT_TRUE(saved["is_new"].toBool());
  ASSERT_TRUE(scene->end_effect);
  EXPECT_EQ(scene->getChildIndex(scene->end_effect.get()), scene->numChildren() - 1);
  EXPECT_EQ(scene->end_effect->x(), -100);
  EXPECT_EQ(scene->end_effect->y(), -100);
  EXPECT_EQ(plays("henka"), 1);
  EXPECT_EQ(tune(), "");
  // Its cue on frame 22 starts the episode once, with the first-time mark saved at the evolution.
  frames(19);
  EXPECT_EQ(countOf("movie._setEndingNo:37,0,0,1,0"), 0);
  // Nothing has been asked of the movie after 19 frames; the 20th starts it.
  frame();
  EXPECT_EQ(countOf("movie._setEndingNo:37,0,0,1,0"), 1);
  // The movie goes in just below the effect, which covers it until the effect hides on the 78th
  // frame (20 + 57 + 1).
  EXPECT_EQ(scene->getChildIndex(scene->ending_movie.get()), scene->numChildren() - 2);
  frames(57);
  EXPECT_TRUE(scene->end_effect->visible());
  frame();
  EXPECT_FALSE(scene->end_effect->visible());
  EXPECT_GT(countOf("movie._loop"), 50);
  // The fake movie does not finish by itself here; ending it clears the pending episode and leads
  // on to the hub.
  static_cast<FakeEndingMovie&>(*scene->ending_movie).end();
  saved = onDisk();
  EXPECT_EQ(saved["endNo"].toInt(), 0);
  EXPECT_FALSE(saved["is_new"].toBool());
  frames(12);
  EXPECT_TRUE(built("GameScene"));
}

TEST_F(Continue, RecordingTakesTheSavedFirstTimeMarkAndLeavesItStored) {
  for (bool isNew : {false, true}) {
    SCOPED_TRACE(isNew);
    evolvedTo(13);
    data()["is_new"] = isNew;
    // `evolvedTo` marks the episode as seen, so it is cleared to prove that `_end_set` records it.
    // With `isNew` false and the record at 0, `new_movie` can only be right if it follows
    // `is_new`.
    data()["endComp"][43] = 0;
    open();
    scene->_end_set(3, 13);
    EXPECT_EQ(scene->new_movie, isNew);
    const pf::Value saved = onDisk();
    EXPECT_EQ(saved["endComp"][43].toInt(), 1);
    EXPECT_EQ(saved["endNo"].toInt(), 43);
    EXPECT_EQ(saved["is_new"].toBool(), isNew);
    scene->_remove();
  }
}
