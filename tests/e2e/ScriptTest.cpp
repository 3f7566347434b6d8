// Scripted taps by dotted path on the real game: they reach only what a player could touch.
#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

#include "app/SteppedSession.h"
#include "app/ScriptRunner.h"
#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/SceneController.h"
#include "platform/Browser.h"
#include "platform/Device.h"
#include "platform/LifeCycle.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Shape.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "platform/WebView.h"

namespace {

// Each test drives one stepped session of the game through short scripts. The session keeps its
// place between run calls, so a test can play to a frame, change the display tree by hand and then
// carry on with a second script.
class Scripted : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override {
    // The session owns the running game, so it is let go before the global state under it is
    // reset.
    session.reset();
    reset();
  }
  // Runtime, life cycle, device, application object and save files are process-wide. They are
  // reset both before and after a test, so no test starts from what another left behind.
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
    // A script that does not parse has already failed the test above; status 2 keeps it apart from
    // the 0 of a passed run and the 1 of a failed one.
    if (!s) return {2, error};
    // Only the run is captured, since parse faults come back in the error string. The capture has
    // to be ended by GetCapturedStderr below, so no return may be put between the two.
    testing::internal::CaptureStderr();
    const int status = script::run(*s, *session, ::testing::TempDir()).status;
    return {status, testing::internal::GetCapturedStderr()};
  }
  // The sprite itself stays at the origin and only the shape inside it is placed at the rectangle.
  // The name is what a dotted path looks up.
  static std::shared_ptr<pf::Sprite> box(const std::string& name, const pf::Rect& r) {
    auto b = pf::make<pf::Sprite>();
    b->setName(name);
    auto s = pf::make<pf::Shape>();
    s->addRect(r, 0xFF808080);
    b->addChild(s);
    return b;
  }

  std::unique_ptr<SteppedSession> session;
};

}  // namespace

TEST_F(Scripted, TapByPathReachesOnlyADrawnTouchableElement) {
  struct Case {
    const char* what;
    const char* path;
    // A plain function pointer, so the cases cannot capture anything: they get the sprites built
    // for their own round as arguments.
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
    // Same order as in TearDown: the old session goes before the reset, and the new one is built
    // on the clean state.
    session.reset();
    reset();
    session = std::make_unique<SteppedSession>(SteppedSession::Options{});
    ASSERT_EQ(run("at 24\nexpect-scene TitleScene\n").first, 0);
    auto scene = std::dynamic_pointer_cast<pf::Sprite>(session->main()->sceneController->getStartScene()->sceneObject());
    ASSERT_TRUE(scene);
    // The path needs the menu as a parent by name. Its own small shape lies away from the button,
    // so it does not get in the way of the tap.
    auto menu = box("menu", {0, 0, 10, 10});
    // The tap goes to the middle of the element: 100 + 80 / 2 = 140 and 200 + 40 / 2 = 220, the
    // point named in the message of the covered case.
    auto button = box("start_btn", {100, 200, 80, 40});
    menu->addChild(button);
    scene->addChild(menu);
    int taps = 0;
    auto listener = button->addEventListener(pf::MouseEvent::MOUSE_UP, [&](pf::Event&) { ++taps; });
    c.change(*menu, *button, *scene);

    const auto [status, err] = run(std::string("at 24\ntap ") + c.path + "\n");
    EXPECT_EQ(status, c.status);
    // The listener's own count shows that a refused tap sent no touch to the button, not merely
    // that the run reported a failure.
    EXPECT_EQ(taps, c.status == 0 ? 1 : 0);
    // The cases that succeed have an empty message, which is found in any text, so this line only
    // tests the failing ones.
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

// A text field's text holds the expected text, or the run fails naming both.
TEST_F(Scripted, ExpectTextReadsTheFieldAtThePath) {
  session = std::make_unique<SteppedSession>(SteppedSession::Options{});
  ASSERT_EQ(run("at 24\n").first, 0);
  auto scene = std::dynamic_pointer_cast<pf::Sprite>(session->main()->sceneController->getStartScene()->sceneObject());
  ASSERT_TRUE(scene);
  auto field = pf::make<pf::TextField>(200, 40);
  field->setName("line_txt");
  field->setText("はじめまして、ヤマダ ミナミです。");
  scene->addChild(field);
  // A sprite that exists but holds no text, for the case that must be told apart from a missing
  // element.
  scene->addChild(box("menu", {0, 0, 10, 10}));
  struct Case {
    const char* text;
    int status;
    const char* message;
  } cases[] = {
      {"expect-text line_txt ヤマダ ミナミ\n", 0, ""},
      {"expect-text line_txt ニシノ\n", 1,
       "t.script:1: frame 24: expect-text line_txt: 'ニシノ' is not in 'はじめまして、ヤマダ ミナミです。'"},
      {"expect-text menu ヤマダ\n", 1, "expect-text menu: not a text field"},
      {"expect-text no_txt ヤマダ\n", 1, "expect-text no_txt: no such element in TitleScene"},
  };
  // The cases share one session because expect-text steps no frames: the run is still at frame 24
  // when the failing case reports it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto [status, err] = run(c.text);
    EXPECT_EQ(status, c.status);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

// Two sessions of the same script draw the same random numbers: the bubbles' spots and the
// hearts' curves of a scripted run repeat, so do its expectations.
TEST_F(Scripted, EachSessionStartsTheRandomStreamAlike) {
  // One list of draws for each session, compared whole at the end.
  std::vector<double> draws[2];
  for (uint64_t run = 0; run < 2; ++run) {
    session.reset();
    reset();
    // The seeds differ, 99 and then 100, so equal draws can only come from the session setting the
    // stream itself when it is built.
    pf::seedRandom(99 + run);  // whatever the process drew before
    session = std::make_unique<SteppedSession>(SteppedSession::Options{});
    for (int i = 0; i < 4; ++i) draws[run].push_back(pf::random());
  }
  EXPECT_EQ(draws[0], draws[1]);
}

// Malformed scripts name the line and the fault; a well-formed one among them (no error) parses.
TEST(ScriptParse, MalformedScriptsNameTheLineAndTheFault) {
  // Much is settled by counting while parsing. Two passes of wait 3 end at frame 6, so at 5 is
  // refused; 100000 times 100 taps is 10000000 actions, over the limit of 1000000. Order is
  // checked across passes too: in the repeat with save and quit, the second pass may save after
  // the first quit but not quit again, while a restart after the quit makes the repeat valid.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"repeat 3\ntap 1 1\n", "t.script:1: repeat without end"},
      {"wait 1\nend\n", "t.script:2: end without repeat"},
      {"repeat 2\nat 5\nend\n", "t.script:2: at cannot stand in a repeat"},
      {"repeat 0\ntap 1 1\nend\n", nullptr},
      {"repeat 0 until-scene GameScene\nend\n", "t.script:1: '0' is not a number of times from 1"},
      {"repeat 3 until GameScene\nend\n", "t.script:1: usage: repeat TIMES | repeat MAX until-for PATH"},
      {"repeat 3 until-for a..b\nend\n", "t.script:1: 'a..b' is not a dotted path"},
      {"expect-text title_txt\n", "t.script:1: usage: expect-text PATH TEXT"},
      {"wait 1\ntap ${button}\n", "t.script:2: no value for ${button} (give it with --set button=VALUE)"},
      {"tap ${button\n", "t.script:1: ${ without }"},
      {"repeat 2\nwait 3\nend\nat 5\n", "t.script:4: at 5 is before frame 6"},
      {"repeat 100000\nrepeat 100\ntap 1 1\nend\nend\n", "t.script:5: the repeat of line 1 makes more than 1000000 actions"},
      {"quit\nrepeat 2\nsave a.json\nend\ntap 1 1\n", "t.script:5: only save, expect-save and restart can follow quit (line 1)"},
      {"repeat 2\nsave a.json\nquit\nend\n", "t.script:3: only save, expect-save and restart can follow quit (line 3)"},
      {"repeat 2\nquit\nrestart\nend\n", nullptr},
      {"tap 1 1\nuses browser\n", "t.script:2: uses must come before the first action"},
      {"uses camera\n", "t.script:1: unknown use 'camera' (app-service, browser)"},
      {"uses browser\nuses browser\n", "t.script:2: uses browser twice"},
      {"expect-browser shop\n", "t.script:1: expect-browser needs 'uses browser'"},
      {"sweep 0 1 1 2 2\n", "t.script:1: '0' is not a number of frames"},
      {"sweep 5 1 1\n", "t.script:1: usage: sweep FRAMES X1 Y1 X2 Y2 [X Y ...]"},
      {"sweep 5 1 1 2\n", "t.script:1: usage: sweep"},
      {"wait-scene TitleScene\n", "t.script:1: usage: wait-scene CLASS MAX-FRAMES"},
      {"wait-scene TitleScene 0\n", "t.script:1: '0' is not a frame limit"},
      {"wait-for a..b 5\n", "t.script:1: 'a..b' is not a dotted path"},
      {"expect-memory -1\n", "t.script:1: '-1' is not a number of KiB"},
      {"restart now\n", "t.script:1: usage: restart"},
  };
  for (const auto& c : cases) {
    std::string error;
    const bool parsed = script::parse("t.script", c.text, error).has_value();
    // A null error marks a script that must parse, such as a plain repeat of 0 times; the until
    // form needs at least 1.
    if (!c.error) {
      EXPECT_TRUE(parsed) << c.text << "\n" << error;
      continue;
    }
    EXPECT_FALSE(parsed) << c.text;
    // rfind from position 0 matches only at the start, so the error must begin with the expected
    // text but may go on after it. That lets a case give just the first part of a usage line.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << "\n" << error;
  }
}

// Repeats unroll in place with the pass of every enclosing repeat; a sweep is one action: the
// press at its first point, then where the finger is after each frame, one move a frame along
// the lines through its points (evenly by length), the release at the end.
TEST(ScriptParse, RepeatsAndSweepsUnroll) {
  std::string error;
  const auto s = script::parse("t.script",
                               "uses app-service\nrepeat 2\n  wait 3\n  repeat 2 # inner\n    tap 1 2\n  end\nend\n"
                               "sweep 4 0 0 100 0 100 100\nat 11\n",
                               error);
  ASSERT_TRUE(s) << error;
  EXPECT_TRUE(s->usesAppService);
  EXPECT_FALSE(s->usesBrowser);
  using V = script::Verb;
  // Verbs without a point of their own are expected to leave x and y at 0; the sweep keeps its
  // path in points instead.
  struct Want {
    V verb;
    const char* pass;
    double x, y;
  } want[] = {
      {V::Wait, "1 of 2", 0, 0}, {V::Tap, "1 of 2, 1 of 2", 1, 2}, {V::Tap, "1 of 2, 2 of 2", 1, 2},
      {V::Wait, "2 of 2", 0, 0}, {V::Tap, "2 of 2, 1 of 2", 1, 2}, {V::Tap, "2 of 2, 2 of 2", 1, 2},
      {V::Sweep, "", 0, 0},      {V::At, "", 0, 0},
  };
  // Stops the test on a wrong count, because the loop and the fixed indexes below would read past
  // the end. Eight comes from two passes of one wait and two taps, then the sweep and the at.
  ASSERT_EQ(s->actions.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const auto& a = s->actions[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(a.verb, want[i].verb);
    // The label lists the enclosing repeats from the outermost inwards, so "2 of 2, 1 of 2" is the
    // first inner pass of the second outer one.
    EXPECT_EQ(a.pass, want[i].pass);
    EXPECT_EQ(a.x, want[i].x);
    EXPECT_EQ(a.y, want[i].y);
    if (a.verb == V::Wait) {
      EXPECT_EQ(a.frames, 3);
    }
  }
  const auto& sweep = s->actions[6];
  EXPECT_EQ(sweep.line, 8);
  EXPECT_EQ(sweep.frames, 4);
  // The two lines are 100 long each, 200 in all, so four frames move the finger 50 a frame. The
  // press and the four positions make five points.
  const std::vector<pf::Point> path{{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}};
  ASSERT_EQ(sweep.points.size(), path.size());
  for (std::size_t k = 0; k < path.size(); ++k) {
    EXPECT_EQ(sweep.points[k].x, path[k].x) << k;
    EXPECT_EQ(sweep.points[k].y, path[k].y) << k;
  }
  // The sweep's frames count toward where the script stands: 6 + 4 = 10 before the at.
  EXPECT_EQ(s->actions[7].frames, 11);
}

// A repeat until a condition: each pass led by its check, which on success skips the passes
// left and the last check; the last check fails the run. ${NAME} stands for its value anywhere
// on a line, JSON values included.
TEST(ScriptParse, RepeatsUntilAConditionAndValuesUnroll) {
  std::string error;
  const auto s = script::parse("t.script",
                               "repeat 3 until-scene ${scene}\n  tap ${x} 2\n  wait 1\nend\n"
                               "expect-save ikeName [null, \"${name}\"]\nexpect-text a.b ${name} ${name}\n",
                               error, {{"scene", "GameScene"}, {"x", "7"}, {"name", "ヤマダ"}});
  ASSERT_TRUE(s) << error;
  using V = script::Verb;
  // Three passes of check, tap and wait give nine actions, then come the last check and the two
  // expectations. The last check has a verb of its own because it fails the run where the others
  // just let the pass go on.
  const V want[] = {V::UntilScene, V::Tap, V::Wait, V::UntilScene, V::Tap,        V::Wait,
                    V::UntilScene, V::Tap, V::Wait, V::UntilSceneFinal, V::ExpectSave, V::ExpectText};
  ASSERT_EQ(s->actions.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(s->actions[i].verb, want[i]) << i;
  // From each check to the last check, then past it.
  EXPECT_EQ(s->actions[0].amount, 9);
  // The amount is a distance from the check's own index: 3 + 6 = 9, where the last check stands,
  // just as 6 + 3 = 9 for the third pass. A change to what a pass unrolls into changes these
  // distances as well.
  EXPECT_EQ(s->actions[3].amount, 6);
  EXPECT_EQ(s->actions[6].amount, 3);
  EXPECT_EQ(s->actions[0].text, "GameScene");
  // For the last check, frames holds the number of passes, which the failure message reports, and
  // not a time to wait.
  EXPECT_EQ(s->actions[9].frames, 3);
  // The value is put in before the line is read, so a name can stand where a number is required.
  EXPECT_EQ(s->actions[1].x, 7);
  // The pass count of an until repeat is only a limit, hence the different wording from a counted
  // repeat.
  EXPECT_EQ(s->actions[4].pass, "2 of at most 3");
  // The name stood inside JSON quotes and becomes part of the string, while the bare null becomes
  // an empty Value.
  EXPECT_EQ(s->actions[10].expected, pf::Value::list({pf::Value(), pf::Value("ヤマダ")}));
  // Both uses on the line are replaced, and the text after the path is kept whole with its space.
  EXPECT_EQ(s->actions[11].value, "ヤマダ ヤマダ");
}

// The waits on a condition, the faults that fail a run whatever the script says next, and the
// checks of web pages, the browser and memory, on the real game.
TEST_F(Scripted, ConditionsFaultsAndChecks) {
  struct Case {
    const char* what;
    const char* text;
    void (*before)();  // just before the script runs
    int status;
    const char* message;  // in stderr
  } cases[] = {
      {"the title comes within its limit", "wait-scene TitleScene 100\nexpect-scene TitleScene\n", nullptr, 0, ""},
      {"a scene that does not come", "wait-scene GameScene 30\n", nullptr, 1,
       "t.script:1: frame 30: wait-scene GameScene: not within 30 frames: the live scene is TitleScene"},
      {"the title's start button comes", "wait-for op_movie._dialogBox.hazimekara_btn 200\n"
                                         "tap op_movie._dialogBox.hazimekara_btn\nwait-scene NameScene 200\n",
       nullptr, 0, ""},
      {"a path that does not come", "at 30\nwait-for nothing.here 5\n", nullptr, 1,
       "t.script:2: frame 35: wait-for nothing.here: not within 5 frames: no such element in TitleScene"},
      {"at after a wait on a condition", "wait-scene TitleScene 100\nat 1\n", nullptr, 1, "at 1: the run is already at frame"},
      {"in a repeat, the pass is named", "repeat 3\nwait 10\nexpect-scene GameScene\nend\n", nullptr, 1,
       "t.script:3 (pass 1 of 3): frame 10: expect-scene GameScene"},
      {"an error in the game", "wait 2\nexpect-scene TitleScene\n",
       [] { pf::runtime().post([] { throw std::runtime_error("boom"); }); }, 1,
       "t.script:1: frame 1: the game reported an error: boom"},
      {"the browser opened unasked", "wait 1\n", [] { pf::runtime().post([] { pf::openUrl("https://shop.example/a"); }); },
       1, "t.script:1: frame 1: the game opened https://shop.example/a in the browser, and the script does not say 'uses browser'"},
      {"the browser recorded", "uses browser\nwait 1\nexpect-browser shop.example\n",
       [] { pf::runtime().post([] { pf::openUrl("https://shop.example/a"); }); }, 0, ""},
      {"each address is seen once", "uses browser\nwait 1\nexpect-browser shop.example\nexpect-browser shop.example\n",
       [] { pf::runtime().post([] { pf::openUrl("https://shop.example/a"); }); }, 1,
       "t.script:4: frame 1: expect-browser shop.example: nothing was opened in the browser"},
      {"repeat until the title, stopping once it is there", "repeat 50 until-scene TitleScene\n  wait 10\nend\nexpect-scene TitleScene\n",
       nullptr, 0, ""},
      {"repeat until a scene that does not come", "repeat 3 until-scene GameScene\n  wait 10\nend\n", nullptr, 1,
       "t.script:1: frame 30: repeat until-scene GameScene: not after 3 passes: the live scene is TitleScene"},
      {"repeat until the start button, then tapped", "repeat 40 until-for op_movie._dialogBox.hazimekara_btn\n  wait 5\nend\n"
                                                  "tap op_movie._dialogBox.hazimekara_btn\nwait-scene NameScene 200\n",
       nullptr, 0, ""},
      {"memory without a mark", "expect-memory 100\n", nullptr, 1, "expect-memory: no mark-memory before it"},
      {"memory with a mark", "mark-memory\nwait 5\nexpect-memory 100000\n", nullptr, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    session.reset();
    reset();
    // The expected messages carry frame numbers counted from the session's start, so each case
    // needs its own: a limit of 30 fails at frame 30, at 30 followed by a limit of 5 fails at 35,
    // and three passes of wait 10 end at 30.
    session = std::make_unique<SteppedSession>(SteppedSession::Options{});
    // Runs on the new session, after the resets, so that what it posts belongs to the run about to
    // start.
    if (c.before) c.before();
    const auto [status, err] = run(c.text);
    EXPECT_EQ(status, c.status);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

// A web page counts as shown while it is attached with a page and a view port on the stage; a
// page parked off the stage does not, and a page over an element takes its taps.
TEST_F(Scripted, WebPagesShowOnTheStageAndCoverWhatIsUnderThem) {
  session = std::make_unique<SteppedSession>(SteppedSession::Options{});
  ASSERT_EQ(run("at 24\nexpect-no-web\n").first, 0);
  auto scene = std::dynamic_pointer_cast<pf::Sprite>(session->main()->sceneController->getStartScene()->sceneObject());
  ASSERT_TRUE(scene);
  // The button covers 200 to 240 down the stage, inside the band from 100 to 300 that the web page
  // is given below, so the middle of the button lies under the page.
  auto button = box("start_btn", {100, 200, 80, 40});
  scene->addChild(button);
  auto web = pf::WebView::create();
  // The second argument gives the page its address, and a part of that address is enough for
  // expect-web to recognise it.
  web->loadString("<html><body>ad</body></html>", "http://127.0.0.1:1/ad/dov/dov_fotter.php?xram=1");
  web->setViewPort({0, 100, 640, 200});
  web->attach(pf::runtime().stage());
  auto [status, err] = run("at 24\nexpect-web dov_fotter\ntap start_btn\n");
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("t.script:3: frame 24: tap start_btn: not touchable at (140, 220): the web page "
                     "http://127.0.0.1:1/ad/dov/dov_fotter.php?xram=1 over the stage takes the touch"),
            std::string::npos)
      << err;
  std::tie(status, err) = run("at 24\nexpect-no-web\n");
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("expect-no-web: 1 web page(s) show, the first http://127.0.0.1:1/ad/dov/dov_fotter.php"),
            std::string::npos)
      << err;
  // The page stays attached and loaded and only its port moves out past the right edge. The same
  // button can then be tapped, so it is the place of the port that decides, not the attachment.
  web->setViewPort({5000, 100, 640, 200});
  std::tie(status, err) = run("at 24\nexpect-no-web\ntap start_btn\n");
  EXPECT_EQ(status, 0) << err;
  std::tie(status, err) = run("at 24\nexpect-web dov_fotter\n");
  EXPECT_NE(err.find("expect-web dov_fotter: no web page shows"), std::string::npos) << err;
  // The page was attached to the stage by hand, so it is taken off again before TearDown resets
  // the runtime.
  web->detach();
}
