/*
 * Drives MyClickManager through the runtime's stage with simulated presses, moves and releases,
 * and checks button brightness, enabled state and which handlers ran in what order. Before each
 * test the fixture puts one 100 by 100 button on the stage, still unregistered, so a test chooses
 * its own listeners. Handlers made by the fixture append a label and an element name to a shared
 * list, and comparing that list with the expected one checks both the number and the order of
 * calls.
 */
#include "SpineFixture.h"

#include "core/MyClickManager.h"
#include "platform/Shape.h"

namespace {

// The sprite has no area of its own; the filled child shape gives the pointer something to hit.
std::shared_ptr<pf::Sprite> box(const std::string& name, const pf::Rect& r) {
  auto s = std::make_shared<pf::Sprite>();
  s->setName(name);
  auto fill = std::make_shared<pf::Shape>();
  fill->addRect(r, 0xFFFFFFFF);
  s->addChild(fill);
  return s;
}

}  // namespace

class TapInput : public SpineTest {
 protected:
  void SetUp() override {
    SpineTest::SetUp();
    button = box("btn", {0, 0, 100, 100});
    pf::runtime().stage().addChild(button);
  }
  pf::Stage& stage() { return pf::runtime().stage(); }
  // Uses the current target, so the entry names the element whose listener ran, even when the
  // pointer hit a child of it. The handler captures the fixture and must not run after it is gone.
  MyClickManager::Handler record(const std::string& what) {
    return [this, what](pf::MouseEvent& e) {
      seen.push_back(what + "@" + e.currentTargetObject()->name());
    };
  }
  double red() const { return button->colorTransform().redMultiplier; }

  // The offset is added to the rest multiplier while pressed: 1.0 - 0.3 gives the 0.7 the tests
  // expect.
  MyClickManager taps{-0.3};
  std::shared_ptr<pf::Sprite> button;
  std::vector<std::string> seen;
};

TEST_F(TapInput, PressDarkensAndAReleaseOverTheElementClicks) {
  taps.addEventListener(button, record("click"));
  stage().pointerDown(10, 10);
  EXPECT_DOUBLE_EQ(red(), 0.7);  // a white pixel draws at 178.5
  EXPECT_TRUE(taps.is_down(button.get()));
  stage().pointerUp(12, 12);
  EXPECT_DOUBLE_EQ(red(), 1.0);
  EXPECT_EQ(seen, std::vector<std::string>{"click@btn"});
}

TEST_F(TapInput, PressesThatMustNotClick) {
  taps.addEventListener(button, record("click"));
  // Slide off, back on, release: no click; rest brightness is back once the pointer left.
  stage().pointerDown(10, 10);
  stage().pointerMove(300, 300);
  EXPECT_DOUBLE_EQ(red(), 1.0);
  // Coming back with the pointer still down does not revive the press; only a new press can lead
  // to a click.
  stage().pointerMove(10, 10);
  stage().pointerUp(10, 10);
  // A release over the element after a press elsewhere.
  stage().pointerDown(300, 300);
  stage().pointerUp(10, 10);
  // Disabled between press and release: no click, but the rest brightness returns.
  stage().pointerDown(10, 10);
  taps.setClickFlg(button.get(), false);
  stage().pointerUp(10, 10);
  EXPECT_DOUBLE_EQ(red(), 1.0);
  // Disabled: no press is accepted.
  stage().pointerDown(10, 10);
  EXPECT_DOUBLE_EQ(red(), 1.0);
  EXPECT_FALSE(taps.is_down(button.get()));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(taps.getClickFlg(button.get()), 0);
  // An element without a record answers -1, which keeps it distinct from a disabled one at 0.
  EXPECT_EQ(taps.getClickFlg(nullptr), -1);
}

TEST_F(TapInput, BrightnessSettings) {
  taps.addEventListener(button, record("click"));
  taps.setDownMeido(button.get(), 0);
  stage().pointerDown(10, 10);
  EXPECT_DOUBLE_EQ(red(), 1.0);
  stage().pointerUp(10, 10);
  taps.addEventListener(button, record("click"));  // registering again restores the common press
  stage().pointerDown(10, 10);
  EXPECT_DOUBLE_EQ(red(), 0.7);
  stage().pointerUp(10, 10);

  taps.setDefaultMeido(button.get(), -0.3);  // unavailable: darkened at once and after presses
  EXPECT_DOUBLE_EQ(red(), 0.7);
  stage().pointerDown(10, 10);
  stage().pointerUp(10, 10);
  EXPECT_DOUBLE_EQ(red(), 0.7);
  taps.setDefaultMeido(button.get(), 0);
  EXPECT_DOUBLE_EQ(red(), 1.0);

  button->setAlpha(0);  // a transparent element never changes colour but still taps
  stage().pointerDown(10, 10);
  EXPECT_DOUBLE_EQ(red(), 1.0);
  stage().pointerUp(10, 10);
  // Four press and release pairs, one click each. If registering again added a second listener,
  // the last three pairs would count double and give 7.
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(TapInput, TheRoomHearsAButtonClickTwiceAndItsPressOnce) {
  auto room = box("room", {0, 0, 640, 960});
  stage().addChild(room);
  // Moves the button from the stage into the room, so its events also pass through the room's
  // listeners.
  room->addChild(button);
  taps.addEventListenerDownUp(room, record("down"), record("click"));
  taps.addEventListenerMove(room, record("move"));
  taps.addEventListener(button, record("click"));
  stage().pointerDown(10, 10);
  stage().pointerUp(10, 10);
  EXPECT_EQ(seen, (std::vector<std::string>{"down@room", "click@btn", "click@room", "click@room"}));
}

TEST_F(TapInput, MoveStreamRunsFromPressUntilThePointerLeaves) {
  taps.addEventListenerMove(button, record("move"));
  stage().pointerMove(10, 10);  // not pressed
  stage().pointerDown(10, 10);
  stage().pointerMove(20, 20);
  stage().pointerMove(30, 30);
  stage().pointerMove(300, 300);  // left: the stream ends
  // Over the button again and still held down, yet the ended stream stays silent, so only the
  // moves to 20 and 30 are recorded.
  stage().pointerMove(40, 40);
  stage().pointerUp(40, 40);
  EXPECT_EQ(seen, (std::vector<std::string>{"move@btn", "move@btn"}));
}

TEST_F(TapInput, OutAndOverAndKeys) {
  taps.addEventListener(button, record("click"));
  taps.addEventListenerOut(button, record("out"));
  taps.addEventListenerOver(button, record("over"));
  taps.setKey(button, 7);
  stage().pointerDown(10, 10);
  stage().pointerMove(300, 300);
  stage().pointerMove(10, 10);
  EXPECT_EQ(seen, (std::vector<std::string>{"over@btn", "out@btn", "over@btn"}));
  pf::MouseEvent e("x", true, 0, 0);
  // Starts at -1 so the check fails if the listener never runs.
  int key = -1;
  pf::Listener l = button->addEventListener("x", [&](pf::Event& ev) { key = taps.getKey(ev); });
  button->dispatchEvent(e);
  EXPECT_EQ(key, 7);
}

TEST_F(TapInput, RemoveAllDropsEveryElementBelowTheSceneWithoutSkipping) {
  auto scene = box("scene", {0, 0, 640, 960});
  stage().addChild(scene);
  std::vector<std::shared_ptr<pf::Sprite>> kids;
  for (int i = 0; i < 4; ++i) {
    std::string name = "k";
    name += std::to_string(i);
    kids.push_back(box(name, {0, 0, 10, 10}));
    scene->addChild(kids.back());
    // Adjacent records expose a loop that erases and then steps on: with k0 gone, k1 slides into
    // its index and would be passed over.
    taps.addEventListener(kids.back(), record("click"));  // consecutive records
  }
  auto outside = box("outside", {0, 0, 10, 10});
  taps.addEventListener(outside, record("click"));
  taps.addEventListener(scene, record("click"));
  taps.removeEventListenerAll(scene.get());
  // The scene's own record and the unrelated one remain, because only elements below the scene are
  // dropped.
  ASSERT_EQ(taps.myClickArr.size(), 2u);
  EXPECT_TRUE(taps.hitCheck(outside.get()));
  EXPECT_TRUE(taps.hitCheck(scene.get()));
  for (auto& k : kids) EXPECT_FALSE(taps.hitCheck(k.get()));

  // Removed elements send nothing; a fresh registration starts enabled at rest brightness 0.
  taps.setDefaultMeido(scene.get(), -0.3);
  taps.removeEventListener(scene.get());
  stage().pointerDown(5, 5);
  stage().pointerUp(5, 5);
  EXPECT_TRUE(seen.empty());
  taps.addEventListener(scene, record("click"));
  EXPECT_EQ(taps.getClickFlg(scene.get()), 1);
  // The -0.3 set before the removal must not carry over. Reading the last record relies on a new
  // registration being appended.
  EXPECT_DOUBLE_EQ(taps.myClickArr.back()->defMeido, 0);
}

// The removal happens while the manager is still delivering the click; the second press then shows
// that the registration is really gone.
TEST_F(TapInput, AClickHandlerMayRemoveItsOwnRegistration) {
  taps.addEventListener(button, [&](pf::MouseEvent&) {
    seen.push_back("click");
    taps.removeEventListener(button.get());
  });
  stage().pointerDown(10, 10);
  stage().pointerUp(10, 10);
  stage().pointerDown(10, 10);
  stage().pointerUp(10, 10);
  pf::runtime().dispatchPending();
  EXPECT_EQ(seen, std::vector<std::string>{"click"});
}
