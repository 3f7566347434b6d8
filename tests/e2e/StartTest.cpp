// The whole program on the headless stage: start-up into the title behind the curtain, and the
// window's life cycle mapped onto suspend, resume and exit.
#include <gtest/gtest.h>

#include "app/wiring/AppServices.h"
#include "core/MyFileObject.h"
#include "core/SceneController.h"
#include "platform/Device.h"
#include "platform/LifeCycle.h"
#include "platform/PrivateFiles.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/TempDir.h"

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::runtime().resetForTest();
    clock = std::make_shared<pf::ManualClock>();
    pf::runtime().setClock(clock);
    pf::lifeCycle().resetForTest();
    pf::setDevice(pf::DeviceFacts::desktopDefaults());
    Main::resetForTest();
    files = std::make_shared<pf::PrivateFiles>(dir.path(), pf::postToRuntime());
    MyFileObject::resetForTest(files);
    main = std::make_shared<Main>(appServices());
    pf::runtime().stage().addChild(main);
  }
  void TearDown() override {
    main.reset();
    Main::resetForTest();
    MyFileObject::resetForTest(nullptr);
    pf::lifeCycle().resetForTest();
    pf::runtime().resetForTest();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock->advance(41);
      pf::runtime().dispatchPending();
      pf::runtime().step();
    }
  }

  TempDir dir;
  std::shared_ptr<pf::PrivateFiles> files;
  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<Main> main;
};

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
