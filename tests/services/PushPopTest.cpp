/*
 * Presses the button of a pushPop once and follows what it sets off. The press changes the saved
 * flags and the counter at once, while the calls to the hub wait until the fade has ended. FakeHub
 * stands in for the owner and keeps the calls in order.
 */
#include "NetFixture.h"
#include "services/Owners.h"
#include "services/pushPop.h"

namespace {

class FakeHub : public IFPushPopOwner {
 public:
  void heya_koukoku() override { calls.push_back("heya_koukoku"); }
  void open_review() override { calls.push_back("open_review"); }
  std::vector<std::string> calls;
};

class PushPopTest : public NetTest {};

TEST_F(PushPopTest, TheButtonAsksOnceFadesOutAndHandsBackToTheHub) {
  startLoaded();
  frames(30);  // the curtain has gone
  auto pop = std::make_shared<pushPop>();
  main->addChild(pop);
  FakeHub hub;
  pop->_init(hub);
  EXPECT_EQ(pop->_is_stat(), 1);
  for (const char* name : {"ue_txt", "sita_txt"}) {
    ASSERT_TRUE(pop->getChildByName(name)) << name;
    EXPECT_FALSE(pop->getChildByName(name)->mouseEnabled()) << name;
  }
  auto btn = pop->getChildByName("back_btn");
  ASSERT_TRUE(btn);
  // The pointer works in stage coordinates, so the bounds are taken relative to the stage.
  const pf::Rect b = btn->getBounds(&pf::runtime().stage());
  pf::runtime().stage().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
  pf::runtime().stage().pointerUp(b.x + b.width / 2, b.y + b.height / 2);

  EXPECT_EQ(data()["push_kakunin"].toInt(), 1);
  EXPECT_EQ(data()["pushFlg"].toInt(), 1);
  EXPECT_EQ(main->sceneController->pushCnt, 1);
  // After eleven frames the fade still runs; the twelfth ends it, calls the hub and parks the
  // popup at x 3000.
  frames(11);
  EXPECT_TRUE(hub.calls.empty());
  EXPECT_EQ(pop->_is_stat(), 1);
  frames(1);
  EXPECT_EQ(hub.calls, (std::vector<std::string>{"heya_koukoku", "open_review"}));
  EXPECT_EQ(pop->x(), 3000);
  EXPECT_FALSE(pop->visible());
  EXPECT_EQ(pop->_is_stat(), 0);
  pop->_remove();
}

}  // namespace
