// The whole program on the headless stage plays the shipped opening: taps at stage points from
// the cover to the game hub, sharing through the program's services.
#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "core/Pro.h"
#include "core/ServiceApi.h"
#include "core/SoundMaster.h"
#include "story/OpScene.h"

namespace {

class Shares : public IFMyTweet {
 public:
  void _send_for_image(const std::string& text, pf::BitmapDataPtr) override { sent.push_back(text); }
  std::vector<std::string> sent;
};

}  // namespace

class OpeningRun : public Program {
 protected:
  Main::Services services() override {
    Main::Services s = appServices();
    s.share = [this](Main&) { return shares; };
    return s;
  }
  void tap(double x, double y) {
    pf::runtime().stage().pointerDown(x, y);
    pf::runtime().stage().pointerUp(x, y);
  }

  std::shared_ptr<Shares> shares = std::make_shared<Shares>();
};

TEST_F(OpeningRun, TheShippedOpeningPlaysFromTheCoverToTheHub) {
  frames(20);
  main->pro->_start();  // the first-run names, as the title loads them
  ASSERT_EQ(main->pro->hinan_name_n, "ハルカ");
  main->sceneController->toScene("OpScene");
  frames(20);
  auto op = std::dynamic_pointer_cast<OpScene>(main->sceneController->getStartScene());
  ASSERT_TRUE(op) << "the program's OpScene is the opening";
  EXPECT_EQ(main->soundMaster->nowBGM(), "heya_bgm");

  frames(100);  // the cover
  tap(320, 300);
  frames(2);
  tap(232, 892);  // share
  ASSERT_EQ(shares->sent.size(), 1u);
  EXPECT_EQ(shares->sent[0], ":春。");

  int taps = 0;
  while (main->sceneController->targetClass == "OpScene" && taps < 100) {
    tap(320, 765);
    frames(1);
    ++taps;
  }
  EXPECT_EQ(main->sceneController->targetClass, "GameScene");
  EXPECT_EQ(taps, 40) << "two taps a row for rows 0 to 19 (complete, next), the last leaving";
  frames(30);
  EXPECT_EQ(main->sceneController->getStartClass(), "GameScene");
  EXPECT_EQ(main->so->data["op"].toInt(), 0) << "the opening writes nothing";
}
