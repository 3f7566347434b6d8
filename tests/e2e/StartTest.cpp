// The whole program on the headless stage: start-up into the title behind the curtain, and the
// window's life cycle mapped onto suspend, resume and exit.
#include "ProgramFixture.h"

TEST_F(Program, StartsIntoTheTitleBehindTheCurtain) {
  // Fifteen frames in all: after eight the title is already the start class, and seven more take
  // the curtain off the display list, so its parent is null.
  frames(8);
  EXPECT_EQ(main->sceneController->getStartClass(), "TitleScene");
  frames(7);
  EXPECT_EQ(main->sceneController->curtain()->parent(), nullptr);
  EXPECT_EQ(main->so->data["ini"].toInt(), 1);
}

namespace {

// Stands in the title's place and counts what it is told.
struct CountingTitle : SceneClip {
  // The counters are static because the program makes the scene itself from the class entry, and
  // the test never holds the instance.
  void _chudan() override { ++chudan; }
  void _active() override { ++active; }
  static inline int chudan = 0, active = 0;
};

}  // namespace

TEST_F(Program, MinimisingSuspendsAndRestoringResumesFocusAloneChangesNothing) {
  CountingTitle::chudan = CountingTitle::active = 0;
  // The fixture's program must go and the static state be reset before a second Main is built with
  // the replaced title.
  main.reset();
  Main::resetForTest();
  Main::Services services = appServices();
  for (auto& cls : services.scenes) {
    if (cls.name == "TitleScene") cls = sceneClassOf<CountingTitle>("TitleScene");
  }
  main = std::make_shared<Main>(std::move(services));
  pf::runtime().stage().addChild(main);
  frames(8);
  ASSERT_EQ(main->sceneController->getStartClass(), "TitleScene");

  pf::LifeCycle& lc = pf::lifeCycle();
  // The counts are running totals, so the rows only hold in this order: the second minimise
  // expects chudan 2 because the first already gave 1.
  struct Step {
    const char* what;
    void (*act)(pf::LifeCycle&);
    int chudanFlg, chudan, active;
  } steps[] = {
      {"focus lost", [](pf::LifeCycle& l) { l.reportFocus(false); }, 0, 0, 0},
      {"focus back", [](pf::LifeCycle& l) { l.reportFocus(true); }, 0, 0, 0},
      {"minimised", [](pf::LifeCycle& l) { l.reportHidden(true); }, 1, 1, 0},
      {"focus lost while minimised", [](pf::LifeCycle& l) { l.reportFocus(false); }, 1, 1, 0},
      {"restored without the focus", [](pf::LifeCycle& l) { l.reportHidden(false); }, 0, 1, 1},
      {"minimised again", [](pf::LifeCycle& l) { l.reportHidden(true); }, 1, 2, 1},
      {"restored", [](pf::LifeCycle& l) { l.reportHidden(false); }, 0, 2, 2},
  };
  for (const auto& s : steps) {
    s.act(lc);
    EXPECT_EQ(main->chudanFlg, s.chudanFlg) << s.what;
    EXPECT_EQ(CountingTitle::chudan, s.chudan) << s.what;
    EXPECT_EQ(CountingTitle::active, s.active) << s.what;
    // A suspended program has frame rate 0 and no keep-awake; focus changes alone touch neither.
    EXPECT_EQ(pf::runtime().frameRate(), s.chudanFlg ? 0 : 24) << s.what;
    EXPECT_EQ(lc.keepAwake(), s.chudanFlg == 0) << s.what;
  }
  // The quit request arrives in the foreground, since the last step left chudanFlg at 0.
  lc.reportQuitRequest();
  EXPECT_TRUE(lc.quitting());
  EXPECT_GT(main->so->data["lastAppData"].toInt(), 0);
}
