// The whole program on the headless stage: start-up into the title behind the curtain, and the
// window's life cycle mapped onto suspend, resume and exit.
#include "ProgramFixture.h"

TEST_F(Program, StartsIntoTheTitleBehindTheCurtain) {
  frames(8);
  EXPECT_EQ(main->sceneController->getStartClass(), "TitleScene");
  frames(7);
  EXPECT_EQ(main->sceneController->curtain()->parent(), nullptr);
  EXPECT_EQ(main->so->data["ini"].toInt(), 1);
}

TEST_F(Program, TheWindowSuspendsAndResumesTheApp) {
  frames(8);
  pf::LifeCycle& lc = pf::lifeCycle();
  struct Step {
    const char* what;
    void (*act)(pf::LifeCycle&);
    int chudan;
  } steps[] = {
      {"focus lost", [](pf::LifeCycle& l) { l.reportFocus(false); }, 1},
      {"minimised too", [](pf::LifeCycle& l) { l.reportHidden(true); }, 1},
      {"focus back while hidden", [](pf::LifeCycle& l) { l.reportFocus(true); }, 1},
      {"restored", [](pf::LifeCycle& l) { l.reportHidden(false); }, 0},
      {"minimised", [](pf::LifeCycle& l) { l.reportHidden(true); }, 1},
      {"restored", [](pf::LifeCycle& l) { l.reportHidden(false); }, 0},
  };
  for (const auto& s : steps) {
    s.act(lc);
    EXPECT_EQ(main->chudanFlg, s.chudan) << s.what;
    EXPECT_EQ(pf::runtime().frameRate(), s.chudan ? 0 : 24) << s.what;
    EXPECT_EQ(lc.keepAwake(), s.chudan == 0) << s.what;
  }
  lc.reportQuitRequest();
  EXPECT_TRUE(lc.quitting());
  EXPECT_GT(main->so->data["lastAppData"].toInt(), 0);
}
