// The episode and ending player hosted by a real hub with the shipped stories: the heading and
// the title band, the rows' own cells, the man's portrait, sharing, the closing of each kind,
// replays and broken stories.
#include <gtest/gtest.h>

#include "HubStoryFixture.h"
#include "core/Tables.h"
#include "story/TextWrite.h"
#include "story/backLogPop.h"
#include "story/kaiwaPrePop.h"

namespace {

// An ending row; cells left out read "none".
std::string row(const char* speaker, const char* text, const char* tags = "none", const char* tune = "none",
                const char* code = "none", const char* present = "none") {
  // The cells are, in order: "middle", speaker, text, tags, "none", tune, "none", code, present.
  // Callers name just the cells they test, and the fixed ones keep the row at nine cells, the
  // length of the end marker below.
  return std::string(R"(["middle",")") + speaker + "\",\"" + text + "\",\"" + tags + "\",\"none\",\"" + tune +
         "\",\"none\",\"" + code + "\",\"" + present + "\"]";
}

// An "end_1.txt" whose first story (episode 1, type 1 at stage 1) is `rows` and an end marker;
// its second story one narrated line.
std::string firstEpisode(const std::vector<std::string>& rows) {
  // The trailing comma after each row is valid because the end marker follows directly, so an
  // empty `rows` still gives a well-formed list. The heading list takes index 0, which puts the
  // crafted story at index 1, the story number that playCrafted asks for.
  const std::string end = R"(["end","none","none","none","none","none","none","none","none"])";
  std::string s = R"([["エピソード"],[)";
  for (const auto& r : rows) s += r + ",";
  return s + end + "],[" + row("nr", "つぎのお話") + "," + end + "]]";
}

}  // namespace

// Adds helpers for scripted stories and for the sound behind the current tune. The hub, the taps
// and the row stepping come from HubStoryTest.
class EndingMovie : public HubStoryTest {
 protected:
  // The player's first tap, on its own look beside the panel.
  void firstTap() { tapAt(320, 200); }
  // The first story of a crafted "end_1.txt", from the tree (so its end hands back to it).
  endingMovie& playCrafted(const std::vector<std::string>& rows) {
    // The replacement has to be in place before enterHub, which starts the application and reads
    // the data files. Episode 1 is then marked as seen before playing it, so the replay meets a
    // save in which it was completed. On return row 0 is on show, its text still to be typed.
    useDataFile("end_1.txt", firstEpisode(rows));
    enterHub();
    data()["endComp"][1] = 1;
    endingMovie& m = playEpisode(1, 1, true);
    firstTap();
    return m;
  }
  // Looks the sound up by the name of the tune playing at the moment of the call. A test that
  // wants to watch a tune after the next one starts must keep the pointer first.
  MySound* tuneSound() { return main->soundMaster->mySoundManager->bgm(tune()); }
};

// The table covers the three headings: an episode, a bad ending and a happy ending. The header
// carries a prefix such as "第2話" that the title on the band lacks, so the two texts are held
// apart. One frame number serves the heading, the lettering and the band's strip.
TEST_F(EndingMovie, EachKindShowsItsHeadingTitleAndHeaderBand) {
  struct Case {
    const char* what;
    int no;
    bool bad, happy;
    const char* header;
    int frame;
    const char* personality;
    const char* title;
  } cases[] = {
      {"episode 2", 2, false, false, "第2話 ほんとの気持ち", 1, "素直", "ほんとの気持ち"},
      {"bad ending 13", 13, true, false, "バッド1 しまわれたヘルメット", 2, "ワイルド", "しまわれたヘルメット"},
      {"happy ending 1", 1, false, true, "ハッピー かわいい僕も、かっこいい僕も", 3, "女装男子",
       "かわいい僕も、かっこいい僕も"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilds the whole fixture for the case, so no save, tune or hub carries over. The first
    // pass throws away the setup made by gtest, and gtest's own TearDown clears up after the last
    // one.
    TearDown();
    SetUp();
    enterHub();
    // playEnding derives the happy flag as the opposite of `bad`, so it cannot describe an
    // episode. With both flags false the case goes through man type 1 at stage 2, which is episode
    // 2.
    endingMovie& m = c.bad || c.happy ? playEnding(c.no, c.bad) : playEpisode(1, 2);
    EXPECT_EQ(m.stat, 1);
    EXPECT_EQ(m.child<pf::TextField>("_obi._anim._titleTxt")->text(), c.header);
    EXPECT_EQ(clip("_obi")->currentFrame(), 2);
    EXPECT_EQ(clip("midasi")->currentFrame(), c.frame);
    EXPECT_EQ(m.child<pf::TextField>("midasi.midasi_txt")->text(), c.personality);
    EXPECT_EQ(clip("title_obi.mozi")->currentFrame(), c.frame);
    EXPECT_EQ(clip("title_obi._obi")->currentFrame(), c.frame);
    EXPECT_EQ(m.child<pf::TextField>("title_obi.mozi.title_txt")->text(), c.title);
    // Row 0 waits for the first tap, its tune already playing; the man stays hidden meanwhile.
    EXPECT_EQ(panel().kaiwa_txt->text(), "");
    EXPECT_FALSE(panel().clip->visible());
    EXPECT_EQ(tune(), c.bad ? "BGM13" : c.happy ? "BGM10" : "BGM2");
    // A frame has to pass here, so that a portrait shown by the frame step, not by the build,
    // would be caught too.
    frame();
    EXPECT_FALSE(m.portrait().holder()->visible());
    // The last index is numChildren() - 1, so minus two leaves exactly one child of the hub above
    // the player.
    EXPECT_EQ(hub->getChildAt(hub->numChildren() - 2).get(), &m) << "second from the top";
  }
}

TEST_F(EndingMovie, TheHeadingFadesInThenTheTitleBandPlaysUntilTheFirstTap) {
  enterHub();
  endingMovie& m = playEpisode(1, 2);
  auto midasi = clip("midasi");
  auto band = clip("title_obi");
  auto lettering = clip("title_obi.mozi");
  // The heading gains a twelfth of its alpha a frame: 0.25 after loop 3, 1 after loop 12. The
  // tolerance absorbs rounding in the thirds.
  for (int loop = 1; loop <= 12; ++loop) {
    frame();
    EXPECT_TRUE(midasi->visible());
    EXPECT_NEAR(midasi->alpha(), loop / 12.0, 1e-9) << "loop " << loop;
  }
  // The band starts in the same frame that completes the heading, at full alpha and already on
  // frame 2.
  EXPECT_TRUE(band->visible());
  EXPECT_EQ(band->alpha(), 1);
  EXPECT_EQ(band->currentFrame(), 2);
  // From frame 2, 19 steps reach 21, the last frame without lettering, and one more step reaches
  // 22.
  frames(19);
  EXPECT_EQ(band->currentFrame(), 21);
  EXPECT_FALSE(lettering->visible());
  frame();
  EXPECT_TRUE(lettering->visible()) << "frame 22";
  // Forty steps from frame 22 would reach 62; the band has stopped on 49 by then, which shows it
  // neither loops nor runs on.
  frames(40);
  EXPECT_EQ(band->currentFrame(), 49);
  EXPECT_FALSE(band->isPlaying());

  // The first tap shows the story and fades both out together.
  firstTap();
  EXPECT_TRUE(m.startFlg);
  EXPECT_TRUE(panel().clip->visible());
  EXPECT_TRUE(clip("_obi")->isPlaying());
  for (int loop = 1; loop <= 12; ++loop) {
    frame();
    EXPECT_NEAR(midasi->alpha(), 1 - loop / 12.0, 1e-9);
    EXPECT_NEAR(band->alpha(), 1 - loop / 12.0, 1e-9);
  }
  // Both are switched off at the end of the fade, not left on the stage at alpha 0.
  EXPECT_FALSE(midasi->visible());
  EXPECT_FALSE(band->visible());
  EXPECT_TRUE(m.portrait().holder()->visible());
}

// After five frames the heading stands at 5/12, about 0.42. The tap does not fade from there: the
// first frame after it expects 11/12 for the heading and for the band alike, so the fade-out
// starts from full alpha whatever the fade-in had reached.
TEST_F(EndingMovie, AFirstTapDuringTheHeadingsFadeStopsItAndTheBandNeverLetters) {
  enterHub();
  playEpisode(1, 2);
  auto midasi = clip("midasi");
  auto band = clip("title_obi");
  frames(5);
  firstTap();
  for (int loop = 1; loop <= 12; ++loop) {
    frame();
    EXPECT_NEAR(midasi->alpha(), 1 - loop / 12.0, 1e-9);
    EXPECT_NEAR(band->alpha(), 1 - loop / 12.0, 1e-9);
  }
  // Sixty frames exceed the 47 steps the band needs from frame 2 to 49, so a start that was merely
  // delayed would show up in the checks below.
  frames(60);
  EXPECT_FALSE(midasi->visible());
  EXPECT_FALSE(band->visible());
  EXPECT_EQ(band->currentFrame(), 2) << "the band never played";
  EXPECT_FALSE(clip("title_obi.mozi")->visible());
}

// Three cases separate the two conditions: whether the button appears depends on the episode being
// marked in endComp, and which frame it shows depends on the replay flag.
TEST_F(EndingMovie, TheSkipButtonShowsAfterTheFirstTapOnlyForAStorySeenBefore) {
  struct Case {
    const char* what;
    bool seen, replay;
    int frame;  // 0: no skip
  } cases[] = {
      {"new", false, false, 0},
      {"seen", true, false, 1},
      {"seen, replayed from the tree", true, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    enterHub();
    // Must come after enterHub, which sets up the save, and before playEpisode, which settles
    // isNew.
    if (c.seen) data()["endComp"][2] = 1;
    endingMovie& m = playEpisode(1, 2, c.replay);
    EXPECT_EQ(m.isNew, !c.seen);
    auto skip = clip("skip_btn");
    EXPECT_FALSE(skip->visible());
    firstTap();
    EXPECT_EQ(skip->visible(), c.frame != 0);
    if (c.frame == 0) continue;
    EXPECT_EQ(skip->currentFrame(), c.frame);
    // effectsPlayed hands over the effects noted since its last call and starts afresh. Calling it
    // for nothing here drops earlier sounds, so the next check sees the tap's sound alone.
    effectsPlayed();
    tapOn(*skip);
    EXPECT_EQ(m.stat, 0);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"button"});
    // The first tap has already set stat to 0, and a closed story must neither sound nor hand back
    // again.
    tapOn(*skip);
    EXPECT_TRUE(effectsPlayed().empty()) << "a second skip does nothing";
  }
}

TEST_F(EndingMovie, TheShippedEpisodeShowsItsRowsCells) {
  enterHub();
  endingMovie& m = playEpisode(1, 2);
  firstTap();
  // Row 0 is on show after the first tap, so the row numbers in the comments below equal the
  // number of nextRow calls made.
  EXPECT_EQ(m.backgroundPicture()->bitmapData(), art("haikei_1"));
  EXPECT_EQ(panel().textwindow->currentFrame(), 2) << "narration";
  // Row 1: the man with his family name on the plate and his face.
  nextRow();
  EXPECT_EQ(panel().name_txt->text(), "ヒナタ");
  EXPECT_EQ(face(), art("storyIkemen_1_1_10"));
  // Row 3: big text, face 4 of the root set, the stage's own body.
  nextRow();
  nextRow();
  // Completes the typing, so that the whole line with its size markup is in the field before the
  // HTML is searched.
  tapText();
  EXPECT_NE(panel().kaiwa_txt->htmlText().find("size=\"37\""), std::string::npos) << panel().kaiwa_txt->htmlText();
  EXPECT_EQ(face(), art("storyIkemen_1_1_4"));
  EXPECT_EQ(body(), art("storyIkemenBody_1_2"));
  // Row 4 plays its effect at the default size.
  effectsPlayed();
  nextRow();
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"SE16"});
  tapText();
  EXPECT_EQ(panel().kaiwa_txt->htmlText().find("size=\"37\""), std::string::npos);
  // The backlog holds the rows so far: the heroine's given name and the man's names in colour.
  EXPECT_NE(m.back_log->log_txt->text().find("ハルカ\r「う、うん……？」"), std::string::npos);
  const std::string log = m.back_log->log_txt->htmlText();
  EXPECT_NE(log.find("color=\"#ff6347\">ハルカ</font>"), std::string::npos) << log;
  EXPECT_NE(log.find("color=\"#00ffff\">ヒナタ</font>"), std::string::npos) << log;
}

// Two rules are checked: a row that names a new tune cuts the old one and starts at full volume,
// while "BGM0" names no successor and fades the current tune out instead.
TEST_F(EndingMovie, TuneCellsFadeTheTuneOutAndStartTheirsAtOnce) {
  playCrafted({row("nr", "いち", "none", "BGM2"), row("nr", "に", "none", "BGM5"), row("nr", "さん", "none", "BGM0")});
  EXPECT_EQ(tune(), "BGM2");
  // Taken now, because after the next row tuneSound() would return BGM5 and the old sound could no
  // longer be checked.
  MySound* two = tuneSound();
  nextRow();
  EXPECT_EQ(tune(), "BGM5") << "started at once, without a fade-in";
  EXPECT_EQ(two->playFlg, 0) << "the fading tune is cut";
  EXPECT_EQ(tuneSound()->fadeFlg, 0);
  nextRow();
  // A fading tune still counts as the current one, so the name stays until the fade is through.
  EXPECT_EQ(tune(), "BGM5") << "still fading out";
  EXPECT_EQ(tuneSound()->fadeFlg, 1);
  // Ten fade steps over 1000 ms make 100 ms a step, the same step as in the 500 ms fade at a
  // story's end.
  EXPECT_EQ(tuneSound()->fadeLen, 10) << "over 1000 ms";
}

// The digit that ends the code picks the face: PYUA3 gives storyIkemen_1_1_3. PYUA0 empties the
// layers, and a row without a code changes nothing, so the man stays away until PYUA5 brings him
// back.
TEST_F(EndingMovie, TheMansLayersFollowHisCodesAndAnExpressionOfZeroHidesHim) {
  endingMovie& m = playCrafted({row("nr", "いち"), row("ch_m", "に", "none", "none", "PYUA3"),
                                row("nr", "さん", "none", "none", "PYUA0"), row("nr", "よん"),
                                row("ch_m", "ご", "none", "none", "PYUA5")});
  const StoryPortrait& man = m.portrait();
  EXPECT_EQ(face(), nullptr) << "no man before his first code";
  nextRow();
  EXPECT_EQ(face(), art("storyIkemen_1_1_3"));
  EXPECT_EQ(body(), art("storyIkemenBody_1_1"));
  // Row 2 carries the zero code and row 3 none at all; both must find the four layers empty.
  for (int r = 2; r <= 3; ++r) {
    nextRow();
    SCOPED_TRACE(r);
    for (const auto* layer : {&man.wig(), &man.body(), &man.face(), &man.glasses()}) {
      EXPECT_EQ((*layer)->bitmapData(), nullptr);
    }
  }
  nextRow();
  EXPECT_EQ(face(), art("storyIkemen_1_1_5"));
}

// Both passes use the same four rows and differ in how row 1, the fading one, is left. If the fade
// runs out, the man returns with row 2. If a tap cuts it short, he is hidden for row 2 and returns
// with row 3.
TEST_F(EndingMovie, AFadeRowHidesTheManAfterASecondOrAtTheNextTap) {
  for (bool tapEarly : {false, true}) {
    SCOPED_TRACE(tapEarly ? "a tap before the fade ends" : "the fade runs out");
    TearDown();
    SetUp();
    endingMovie& m = playCrafted({row("ch_m", "いち", "none", "none", "PYUA3"),
                                  row("ch_m", "に", "<fade>", "none", "PYUA4"), row("nr", "さん"), row("nr", "よん")});
    auto holder = m.portrait().holder();
    nextRow();
    EXPECT_EQ(face(), art("storyIkemen_1_1_4")) << "the fading row's code sets the face";
    if (tapEarly) {
      // Ten of the fade's 24 frames, so the fade is under way but the holder still counts as
      // visible.
      frames(10);
      EXPECT_TRUE(holder->visible());
      nextRow();
      EXPECT_FALSE(holder->visible()) << "hidden at once for the next row";
      // The cut fade must also put the alpha back, or the man would come back half transparent on
      // a later row.
      EXPECT_EQ(holder->alpha(), 1);
    } else {
      for (int loop = 1; loop <= 24; ++loop) {
        frame();
        // Visible for loops 1 to 23 and hidden on loop 24, so the switch falls on the fade's last
        // frame.
        EXPECT_EQ(holder->visible(), loop < 24) << "loop " << loop;
      }
      nextRow();
      EXPECT_TRUE(holder->visible()) << "shown again for the next row";
    }
    // Row 3 is the common end of both passes: the man is shown at full alpha however the fade
    // ended.
    nextRow();
    EXPECT_TRUE(holder->visible());
    EXPECT_EQ(holder->alpha(), 1);
  }
}

// Tags in rows 0, 2 and 3 give on, off, on: scale 1.3, 1, 1.3. Row 1 has no tag and keeps the
// zoom, which shows that the state belongs to the story and not to the row.
TEST_F(EndingMovie, TheZoomTogglesOncePerRowAlsoWithAnEmptyHolderAndANewStoryStartsUnzoomed) {
  endingMovie& m = playCrafted({row("nr", "いち", "<kakudai>"), row("nr", "に"), row("nr", "さん", "<kakudai>"),
                                row("nr", "よん", "<kakudai>")});
  auto holder = m.portrait().holder();
  EXPECT_EQ(face(), nullptr);
  EXPECT_EQ(holder->scaleX(), 1.3) << "row 0 zooms the empty holder";
  EXPECT_EQ(holder->scaleY(), 1.3);
  // The zoom also moves the holder, from y 500 to 616, so scale and position have to change and
  // return together.
  EXPECT_EQ(holder->y(), 616);
  nextRow();
  EXPECT_EQ(holder->scaleX(), 1.3);
  nextRow();
  EXPECT_EQ(holder->scaleX(), 1);
  EXPECT_EQ(holder->y(), 500);
  nextRow();
  EXPECT_EQ(holder->scaleX(), 1.3);

  // The next story starts unzoomed, with a new backlog in place of this one's.
  const auto oldLog = m.back_log;
  // The story ends zoomed in, the state the next one must not inherit. The old backlog was noted
  // beforehand because closing a story clears back_log.
  ASSERT_TRUE(tapToTheEnd());
  // A replay fades its cover for 24 frames before it hands back; 30 frames leave that finished
  // before the same player is used again.
  frames(30);
  data()["endComp"][2] = 1;
  playEpisode(1, 2, true);
  EXPECT_EQ(holder->scaleX(), 1);
  EXPECT_EQ(holder->y(), 500);
  EXPECT_NE(m.back_log, oldLog);
  EXPECT_EQ(oldLog->parent(), nullptr);
  EXPECT_EQ(m.back_log->parent(), &m);
}

TEST_F(EndingMovie, APresentCellOpensThePresentOnTopUntilItIsTappedAway) {
  endingMovie& m = playCrafted({row("nr", "いち"), row("nr", "に", "none", "none", "none", "7"), row("nr", "さん")});
  effectsPlayed();
  nextRow();
  // Stops the test here if no present opened, since the next line dereferences it.
  ASSERT_TRUE(m.prePop);
  kaiwaPrePop& present = *m.prePop;
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"prederu"});
  EXPECT_EQ(m.getChildAt(m.numChildren() - 1).get(), &present);
  EXPECT_EQ(present.icon()->bitmapData(), art("preIcon7"));
  // Five frames are too early for a tap to count. Twenty more let the opening finish, so the
  // second tap is the one that closes the present.
  frames(5);
  tapOn(present);
  frames(20);
  EXPECT_TRUE(present.visible()) << "a tap before it stands open does nothing";
  tapOn(present);
  for (int loop = 1; loop <= 20; ++loop) {
    frame();
    EXPECT_EQ(present.visible(), loop < 20) << "loop " << loop;
  }
  // The alpha is restored after the fade-out and the present is hidden by its visible flag.
  EXPECT_EQ(present.alpha(), 1);
  // _idx is the row to show next: with rows 0 and 1 shown it is 2. A tap passing through the
  // present would have made it 3.
  EXPECT_EQ(m._idx, 2) << "the taps on the present moved no row";
}

// No frame runs between the last tap and the checks, so the scene change, the opaque cream cover
// and the playing tune are all in place when the tap returns.
TEST_F(EndingMovie, AnEpisodeInPlayHandsBackAtOnceInsideTheTap) {
  enterHub();
  endingMovie& m = playEpisode(1, 2);
  firstTap();
  ASSERT_TRUE(tapToTheEnd());
  EXPECT_EQ(main->sceneController->targetClass, "GameScene") << "the hub's _result_open ran";
  auto cover = m.child<pf::DisplayObjectContainer>("fadeMC");
  EXPECT_TRUE(cover->visible());
  EXPECT_EQ(cover->alpha(), 1);
  EXPECT_TRUE(cover->getChildByName("_cream")->visible());
  EXPECT_FALSE(cover->getChildByName("_white")->visible());
  EXPECT_FALSE(cover->getChildByName("_black")->visible());
  EXPECT_TRUE(m.visible());
  EXPECT_NE(tune(), "");
  EXPECT_EQ(tuneSound()->fadeFlg, 0) << "the tune plays on into the scene change";
}

// The layer and the receiver depend on the kind of story: black or white for an ending and then
// the result, cream for a replay and then the tree. The player fades first and makes its call at
// the end of the fade.
TEST_F(EndingMovie, OtherStoriesFadeTheirCoverInAndThenHandBackOnce) {
  struct Case {
    const char* what;
    int no;
    bool bad, happy, replay;
    const char* layer;
    // The call as the hub's fake part records it. For the result the numbers are the ending, the
    // bad flag and the happy flag, so 13,1,0 is bad ending 13.
    const char* handedTo;
  } cases[] = {
      {"bad ending", 13, true, false, false, "_black", "result._start:13,1,0"},
      {"happy ending", 1, false, true, false, "_white", "result._start:1,0,1"},
      {"replayed episode", 2, false, false, true, "_cream", "tree._startRectan:0,0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    enterHub();
    data()["endComp"][2] = 1;
    endingMovie& m = c.bad || c.happy ? playEnding(c.no, c.bad) : playEpisode(1, 2, c.replay);
    firstTap();
    frames(2);
    // An effect still sounding when the story ends.
    main->soundMaster->playSE("SE16");
    MySound* effect = main->soundMaster->mySoundManager->se("SE16");
    ASSERT_EQ(effect->playFlg, 1);
    ASSERT_TRUE(tapToTheEnd());
    // Effects stop at once, while the tune is left to fade under the cover.
    EXPECT_EQ(effect->playFlg, 0);
    ASSERT_NE(tune(), "");
    EXPECT_EQ(tuneSound()->fadeFlg, 1);
    EXPECT_EQ(tuneSound()->fadeLen, 5) << "over 500 ms";
    auto cover = m.child<pf::DisplayObjectContainer>("fadeMC");
    for (const char* layer : {"_white", "_black", "_cream"}) {
      EXPECT_EQ(cover->getChildByName(layer)->visible(), std::string_view(layer) == c.layer) << layer;
    }
    // The count is read before each step, so it is still 0 when loop 24 begins; that step brings
    // the cover to full alpha and makes the call.
    for (int loop = 1; loop <= 24; ++loop) {
      EXPECT_EQ(countOf(c.handedTo), 0);
      frame();
      EXPECT_NEAR(cover->alpha(), loop / 24.0, 1e-9) << "loop " << loop;
    }
    EXPECT_EQ(countOf(c.handedTo), 1);
    EXPECT_FALSE(m.visible());
    EXPECT_EQ(m.back_log, nullptr) << "_remove ran";
    // A further tap and 30 more frames, longer than the whole fade, must not start a second
    // handover.
    tapText();
    frames(30);
    EXPECT_EQ(countOf(c.handedTo), 1);
  }
}

// The save holds a pending happy ending 3, different from episode 2 in number and kind, so a
// replay that recorded itself as the pending ending would change these fields.
TEST_F(EndingMovie, AReplayLeavesThePendingEndingAsItIs) {
  enterHub();
  pf::Value& save = data();
  save["endComp"][2] = 1;
  save["endNo"] = 3;
  save["is_happy"] = true;
  save["is_bad"] = false;
  save["is_new"] = true;
  main->so->flush();
  endingMovie& m = playEpisode(1, 2, true);
  EXPECT_FALSE(m.isNew) << "the replay offers its skip";
  // The hub's own flush has landed; no flush writes this from here on.
  onDisk();
  // Changed in memory and not flushed. Any flush during the replay would carry it to the file, so
  // its absence at the end proves that none took place.
  save["probe"] = 1;
  firstTap();
  ASSERT_TRUE(tapToTheEnd());
  frames(30);
  EXPECT_EQ(countOf("tree._startRectan:0,0"), 1);
  const pf::Value disk = onDisk();
  EXPECT_EQ(disk["endNo"].toInt(), 3);
  EXPECT_TRUE(disk["is_happy"].toBool());
  EXPECT_FALSE(disk["is_bad"].toBool());
  EXPECT_TRUE(disk["is_new"].toBool());
  EXPECT_FALSE(disk.has("probe")) << "nothing flushed";
}

TEST_F(EndingMovie, TheBannerStartsOnlyOnceAnAdPageHasLoadedAndTheBacklogOpensWhilePlaying) {
  for (bool sinsa : {false, true}) {
    SCOPED_TRACE(sinsa);
    TearDown();
    SetUp();
    enterHub();
    storyAds->sinsa = sinsa;
    // Starts are counted as a difference, so that those made before the story do not matter.
    const int starts = storyAds->footer->starts;
    endingMovie& m = playEpisode(1, 2);
    EXPECT_EQ(m.sinsaCheck, sinsa);
    EXPECT_EQ(storyAds->footer->starts - starts, sinsa ? 1 : 0);
  }
  // Goes on with the story left by the loop's last pass, the one with sinsa set.
  endingMovie& m = movie();
  firstTap();
  effectsPlayed();
  tapOn(*panel().backLog_btn);
  EXPECT_EQ(m.back_log->x(), 0);
  EXPECT_TRUE(m.back_log->visible());
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"button"});
  tapOn(*m.back_log->getChildByName("back_btn"));
  EXPECT_FALSE(m.back_log->visible());
  // Once the story has ended, the button does nothing.
  m.stat = 0;
  effectsPlayed();
  tapOn(*panel().backLog_btn);
  EXPECT_FALSE(m.back_log->visible());
  EXPECT_TRUE(effectsPlayed().empty());
}

// Unlike the opening, which shares the part typed so far, this player ignores the button until the
// line is complete.
TEST_F(EndingMovie, SharingSendsTheSpeakerAndTheLineOnceItIsTyped) {
  enterHub();
  playEpisode(1, 2);
  firstTap();
  // Three frames leave the first line partly typed, which the refusal below needs.
  frames(3);
  tapOn(*panel().tw_btn);
  EXPECT_TRUE(tweet->sent.empty()) << "nothing while the line types";
  tapText();
  tapOn(*panel().tw_btn);
  ASSERT_EQ(tweet->sent.size(), 1u);
  // Narration has no speaker, so the colon comes first.
  EXPECT_EQ(tweet->sent[0], ":" + panel().kaiwa_txt->text()) << "narration";
  EXPECT_EQ(tweet->pictures[0], art("twetter_img"));
  nextRow();
  nextRow();
  tapText();
  EXPECT_FALSE(movie().textWrite->isStart());
  tapOn(*panel().tw_btn);
  ASSERT_EQ(tweet->sent.size(), 2u);
  // The heroine is sent as "ワタシ" and without the line's brackets, although the backlog shows the
  // same row under her given name.
  EXPECT_EQ(tweet->sent[1], "ワタシ:う、うん……？");
}

// Each file is readable but gives the player no row to show. The story still opens and takes the
// first tap, reports the fault once, and then closes through the normal replay ending with the
// save unchanged.
TEST_F(EndingMovie, ABrokenOrEmptyStoryEndsAtTheFirstAdvance) {
  struct Case {
    const char* what;
    const char* file;
    const char* message;
  } cases[] = {
      {"an empty story", R"([["エピソード"],[]])", "end_1.txt, story 1: no rows"},
      {"no story", R"([["エピソード"]])", "end_1.txt, story 1: no rows"},
      {"a row that is no list of texts", R"([["エピソード"],[{"x":1}]])", "end_1.txt, story 1: row 0 is no list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    useDataFile("end_1.txt", c.file);
    enterHub();
    data()["endComp"][1] = 1;
    main->so->flush();
    const pf::Value before = data();
    // Captures around playEpisode alone, which shows that the fault is reported when the story is
    // built and not when the files are read.
    testing::internal::CaptureStderr();
    endingMovie& m = playEpisode(1, 1, true);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // Counts line breaks to make sure the fault is reported on a single line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(m.stat, 1);
    firstTap();
    tapText();
    EXPECT_EQ(m.stat, 0);
    frames(30);
    EXPECT_EQ(countOf("tree._startRectan:0,0"), 1);
    EXPECT_EQ(treeDifference(data(), before), "");
  }
}
