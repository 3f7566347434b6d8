// Scripted taps by dotted path on the real game: they reach only what a player could touch.
#include <gtest/gtest.h>

#include "app/HeadlessSession.h"
#include "app/ScriptRunner.h"
#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/SceneController.h"
#include "platform/Device.h"
#include "platform/LifeCycle.h"
#include "platform/Runtime.h"
#include "platform/Shape.h"
#include "platform/Stage.h"

namespace {

class Scripted : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override {
    session.reset();
    reset();
  }
  static void reset() {
    pf::runtime().resetForTest();
    pf::lifeCycle().resetForTest();
    pf::setDevice(pf::DeviceFacts::desktopDefaults());
    Main::resetForTest();
    MyFileObject::resetForTest(nullptr);
  }
  // Runs the script from where the session stands; the exit status and what went to stderr.
  std::pair<int, std::string> run(const std::string& text) {
    std::string error;
    const auto s = script::parse("t.script", text, error);
    EXPECT_TRUE(s) << error;
    if (!s) return {2, error};
    testing::internal::CaptureStderr();
    const int status = script::run(*s, *session, ::testing::TempDir());
    return {status, testing::internal::GetCapturedStderr()};
  }
  static std::shared_ptr<pf::Sprite> box(const std::string& name, const pf::Rect& r) {
    auto b = pf::make<pf::Sprite>();
    b->setName(name);
    auto s = pf::make<pf::Shape>();
    s->addRect(r, 0xFF808080);
    b->addChild(s);
    return b;
  }

  std::unique_ptr<HeadlessSession> session;
};

}  // namespace

TEST_F(Scripted, TapByPathReachesOnlyADrawnTouchableElement) {
  struct Case {
    const char* what;
    const char* path;
    void (*change)(pf::Sprite& menu, pf::Sprite& button, pf::Sprite& scene);
    int status;
    const char* message;  // in stderr when the tap fails
  } cases[] = {
      {"drawn and touchable", "menu.start_btn", [](pf::Sprite&, pf::Sprite&, pf::Sprite&) {}, 0, ""},
      {"no such element", "menu.stop_btn", [](pf::Sprite&, pf::Sprite&, pf::Sprite&) {}, 1,
       "t.script:2: frame 24: tap menu.stop_btn: no such element in TitleScene"},
      {"hidden", "menu.start_btn", [](pf::Sprite&, pf::Sprite& b, pf::Sprite&) { b.setVisible(false); }, 1, "hidden"},
      {"parent transparent", "menu.start_btn", [](pf::Sprite& m, pf::Sprite&, pf::Sprite&) { m.setAlpha(0); }, 1,
       "hidden"},
      {"covered", "menu.start_btn",
       [](pf::Sprite&, pf::Sprite&, pf::Sprite& s) { s.addChild(box("cover", {0, 0, 640, 960})); }, 1,
       "not touchable at (140, 220): a touch there goes to "},
      {"takes no touches", "menu.start_btn",
       [](pf::Sprite&, pf::Sprite& b, pf::Sprite&) { b.setMouseEnabled(false); }, 1, "not touchable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    session.reset();
    reset();
    session = std::make_unique<HeadlessSession>(HeadlessSession::Options{});
    ASSERT_EQ(run("at 24\nexpect-scene TitleScene\n").first, 0);
    auto scene = std::dynamic_pointer_cast<pf::Sprite>(session->main()->sceneController->getStartScene()->sceneObject());
    ASSERT_TRUE(scene);
    auto menu = box("menu", {0, 0, 10, 10});
    auto button = box("start_btn", {100, 200, 80, 40});
    menu->addChild(button);
    scene->addChild(menu);
    int taps = 0;
    auto listener = button->addEventListener(pf::MouseEvent::MOUSE_UP, [&](pf::Event&) { ++taps; });
    c.change(*menu, *button, *scene);

    const auto [status, err] = run(std::string("at 24\ntap ") + c.path + "\n");
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(taps, c.status == 0 ? 1 : 0);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}
