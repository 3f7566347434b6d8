/*
 * Follows an SDL event from the system to the stage, first with hand-built events and then through
 * a whole window. A letterbox turns window positions into stage positions, an input translator
 * hands pointer events to the stage and window events to the life cycle, and a frame pacer decides
 * when a frame is due. The early tests drive these pieces alone with fixed numbers; the last one
 * queues events, pumps them and reads back the picture the window saves. The life cycle is shared
 * state, so it is reset around each test.
 */
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "Fixture.h"
#include "TempDir.h"
#include "platform/Bitmap.h"
#include "platform/LifeCycle.h"
#include "platform/Shape.h"
#include "platform/sdl/FrameDriver.h"
#include "platform/sdl/Window.h"

using namespace pf;

namespace {

// A quit or a hidden window left over from one test would change what the next one sees, so the
// life cycle is reset on both sides of the test body.
class WindowInput : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    lifeCycle().resetForTest();
  }
  void TearDown() override {
    lifeCycle().resetForTest();
    PlayerTest::TearDown();
  }
};

SDL_Event mouseMove(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.motion.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// `which` tells a real mouse (0 here) from SDL_TOUCH_MOUSEID, the id SDL gives to mouse events it
// makes up from touches.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.button.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Touch positions are fractions of the window from 0 to 1, not pixels. The touch device is fixed,
// so fingers differ by `id` alone.
SDL_Event finger(Uint32 type, SDL_FingerID id, float fx, float fy) {
  SDL_Event e{};
  e.tfinger.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = fx;
  e.tfinger.y = fy;
  return e;
}

SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.window.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

}  // namespace

// The scale is the smaller of w / 640 and h / 960, and the spare room is split in two. For 800 x
// 1000 that is min(1.25, 1.0417); the stage is 666.67 wide, and the margin of 66.67 is expected as
// 66, a whole pixel.
TEST_F(WindowInput, LetterboxFitsTheStageWholeAndCentred) {
  struct Case {
    int w, h;
    double scale, offsetX, offsetY;
  } cases[] = {
      {640, 960, 1, 0, 0},      {1280, 960, 1, 320, 0},      {640, 1060, 1, 0, 50},
      {320, 480, 0.5, 0, 0},    {800, 1000, 1000.0 / 960, 66, 0}, {1920, 1080, 1.125, 600, 0},
  };
  for (const auto& c : cases) {
    const auto box = sdl::Letterbox::fit(640, 960, c.w, c.h);
    EXPECT_DOUBLE_EQ(box.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(box.offsetX, c.offsetX) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(box.offsetY, c.offsetY) << c.w << "x" << c.h;
    const Point p = box.toStage(box.toDevice({123, 456}));
    EXPECT_NEAR(p.x, 123, 1e-9);
    EXPECT_NEAR(p.y, 456, 1e-9);
  }
  // A high-density window: mouse events in window units, drawing in twice as many pixels.
  sdl::InputTranslator input;
  // The letterbox works in pixels, so window units are doubled first: (160, 240) becomes pixel
  // (320, 480), and taking off the 320 margin gives stage (0, 480). Touch (0.5, 0.25) is pixel
  // (640, 240), hence stage (320, 240).
  input.setWindow(640, 480, 1280, 960, sdl::Letterbox::fit(640, 960, 1280, 960));
  EXPECT_EQ(input.windowToStage(160, 240), (Point{0, 480}));
  EXPECT_EQ(input.touchToStage(0.5f, 0.25f), (Point{320, 240}));
}

TEST_F(WindowInput, PointerComesFromTheMouseAndTheFirstFingerOnly) {
  auto btn = make<Sprite>();
  auto face = make<Shape>();
  face->addRect({100, 100, 200, 200}, 0xFF808080);
  btn->addChild(face);
  stage().addChild(btn);
  std::vector<std::string> log;
  ListenerGroup handles;
  for (const auto& t : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT}) {
    // Positions are rounded because the finger fractions are floats and need not come back as
    // exactly 120.
    handles += btn->addEventListener(t, [&log, t](Event& e) {
      const auto& m = dynamic_cast<MouseEvent&>(e);
      log.push_back(t + "@" + std::to_string(std::lround(m.stageX)) + "," + std::to_string(std::lround(m.stageY)));
    });
  }
  // An 800 x 1000 window: the stage at scale 1000 / 960, 66 pixels from the left.
  sdl::InputTranslator input;
  input.setWindow(800, 1000, 800, 1000, sdl::Letterbox::fit(640, 960, 800, 1000));
  // (191 - 66) * 960 / 1000 = 120 across and 125 * 960 / 1000 = 120 down, which is inside the
  // button's square from 100 to 300.
  const int wx = 66 + 125, wy = 125;  // stage (120, 120)
  const float fx = wx / 800.0f, fy = wy / 1000.0f;

  struct Step {
    const char* what;
    SDL_Event event;
    std::vector<std::string> adds;
    bool inside;
  } steps[] = {
      {"mouse in", mouseMove(wx, wy), {"rollOver@120,120"}, true},
      {"press", mouseButton(SDL_MOUSEBUTTONDOWN, wx, wy), {"mouseDown@120,120"}, true},
      {"mouse made up from a touch", mouseButton(SDL_MOUSEBUTTONUP, wx, wy, SDL_TOUCH_MOUSEID), {}, true},
      {"release", mouseButton(SDL_MOUSEBUTTONUP, wx, wy), {"mouseUp@120,120"}, true},
      {"mouse leaves the window", windowEvent(SDL_WINDOWEVENT_LEAVE), {"rollOut@120,120"}, false},
      {"finger down", finger(SDL_FINGERDOWN, 7, fx, fy), {"rollOver@120,120", "mouseDown@120,120"}, true},
      {"second finger ignored", finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), {}, true},
      {"second finger moves", finger(SDL_FINGERMOTION, 8, 0.95f, 0.95f), {}, true},
      {"mouse ignored meanwhile", mouseMove(700, 900), {}, true},
      {"first finger lifts", finger(SDL_FINGERUP, 7, fx, fy), {"mouseUp@120,120", "rollOut@120,120"}, false},
      {"second finger's end ignored", finger(SDL_FINGERUP, 8, 0.9f, 0.9f), {}, false},
  };
  std::size_t seen = 0;
  // The steps share one translator and build on each other: finger 7 must still be down for finger
  // 8 and the mouse to be ignored. Those ignored positions lie off the button, so taking one by
  // mistake would log a rollOut. When finger 7 lifts, the pointer leaves the stage, and finger 8
  // does not take its place.
  for (const auto& s : steps) {
    input.handle(s.event, stage());
    const std::vector<std::string> added(log.begin() + static_cast<std::ptrdiff_t>(seen), log.end());
    EXPECT_EQ(added, s.adds) << s.what;
    EXPECT_EQ(stage().pointerInside(), s.inside) << s.what;
    seen = log.size();
  }
}

TEST_F(WindowInput, WindowEventsBecomeLifeCycleEventsOnceEach) {
  std::vector<std::string> log;
  ListenerGroup handles;
  for (const auto& t : {LifeCycle::WINDOW_HIDDEN, LifeCycle::WINDOW_SHOWN, LifeCycle::FOCUS_LOST, LifeCycle::FOCUS_GAINED,
                        LifeCycle::QUIT_REQUESTED}) {
    handles += lifeCycle().addEventListener(t, [&log, t](Event&) { log.push_back(t); });
  }
  sdl::InputTranslator input;
  // Seven events give four entries. The first focus gain changes nothing, minimised and hidden
  // together count as one hiding, and restored and shown as one showing.
  for (const Uint8 w : {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED,
                        SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN,
                        SDL_WINDOWEVENT_FOCUS_GAINED}) {
    input.handle(windowEvent(w), stage());
  }
  EXPECT_FALSE(lifeCycle().quitting());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  input.handle(quit, stage());
  // A repeated quit request must not be announced again.
  input.handle(quit, stage());
  EXPECT_EQ(log, (std::vector<std::string>{"focusLost", "windowHidden", "windowShown", "focusGained", "quitRequested"}));
  EXPECT_TRUE(lifeCycle().quitting());

  // Keep-awake reaches the device switch at once and on every change.
  std::vector<bool> applied;
  // Set before there is a hook, so the hook has to receive this value when it is installed. The
  // repeated true below is no change and adds nothing.
  lifeCycle().setKeepAwake(true);
  lifeCycle().setKeepAwakeHook([&](bool on) { applied.push_back(on); });
  lifeCycle().setKeepAwake(true);
  lifeCycle().setKeepAwake(false);
  EXPECT_EQ(applied, (std::vector<bool>{true, false}));
}

// At 24 frames a second the grid is 41.67 ms. The frame taken late at 90 leaves the next due at
// 125, not at 131.67, so small delays do not add up. At 400 several frames are overdue, but one is
// given and the grid starts again from there. Waits are capped at 10 ms and rounded up: at 35
// there are 6.67 ms left, so the wait is 7.
TEST_F(WindowInput, FramePacerKeepsToTheGridAndDropsABacklog) {
  using namespace std::chrono;
  using ms = duration<double, std::milli>;
  // Times are counted from a fixed point, so the test does not depend on the real clock.
  const auto t0 = sdl::FramePacer::Clock::time_point{} + hours(1);
  const auto at = [&](double millis) { return t0 + duration_cast<sdl::FramePacer::Clock::duration>(ms(millis)); };
  sdl::FramePacer pacer;
  struct Step {
    double t, fps;
    bool frame;
    int wait;  // after the step
  } steps[] = {
      {0, 24, true, 10},       // the first frame at once
      {30, 24, false, 10},     // 11.7 ms to go: a capped wait
      {35, 24, false, 7},
      {41.7, 24, true, 10},    // on the grid
      {90, 24, true, 10},      // 6.7 ms late: the next is still due at 125 ms
      {100, 24, false, 10},
      {125.1, 24, true, 10},
      {400, 24, true, 10},     // far behind: no burst, the grid restarts
      {410, 24, false, 10},
      {420, 0, false, 10},     // frame rate 0: no frames, the loop still wakes up
      {5000, 0, false, 10},
      {5001, 12, true, 10},    // a new rate starts at once
      {5084.4, 12, true, 10},
  };
  for (const auto& s : steps) {
    // `take` comes first because a frame taken moves the due time that `waitMillis` measures
    // against.
    EXPECT_EQ(pacer.take(at(s.t), s.fps), s.frame) << s.t;
    EXPECT_EQ(pacer.waitMillis(at(s.t), s.fps), s.wait) << s.t;
  }
}

// Scripted runs drive the real window through its own events: a stage point becomes the whole
// window pixel that shows it, and comes back through the window's input mapping to a stage
// point inside that pixel, letterboxed or not; minimising, restoring and closing arrive as the
// system's events would. What the window shows is written with its margins.
TEST_F(WindowInput, QueuedWindowEventsArriveAtTheStagePointTheyShow) {
  // The dummy driver needs no display; the last argument of 0 leaves a driver already chosen in
  // the environment alone.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  auto back = make<Sprite>();
  auto fill = make<Shape>();
  fill->addRect({0, 0, 640, 960}, 0xFF3060C0);
  back->addChild(fill);
  stage().addChild(back);
  struct Case {
    int w, h;
    // This is 1 / scale: 800 x 900 is limited by its height, 500 x 960 by its width.
    double slack;  // one window pixel in stage units
  } cases[] = {{640, 960, 1}, {800, 900, 960.0 / 900}, {500, 960, 640.0 / 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    // The previous case ended with a quit request, which would still be set here.
    lifeCycle().resetForTest();
    sdl::WindowBackend::Options o;
    o.width = c.w;
    o.height = c.h;
    sdl::WindowBackend window(o);
    window.render(stage());
    std::vector<Point> downs;
    auto hook = back->addEventListener(MouseEvent::MOUSE_DOWN, [&](Event&) { downs.push_back(stage().pointerPosition()); });
    // The first and last points sit at the stage's corners, where rounding could push the pixel
    // out of the window; the third falls between pixels.
    for (const Point p : {Point{0, 0}, Point{320, 480}, Point{100.3, 200.7}, Point{639.5, 959.5}}) {
      const Point w = window.windowPoint(p);
      EXPECT_GE(w.x, 0);
      EXPECT_LT(w.x, c.w);
      EXPECT_LT(w.y, c.h);
      window.queueMouse(sdl::WindowBackend::Button::Down, w);
      window.queueMouse(sdl::WindowBackend::Button::Up, w);
      window.pump(stage());
      ASSERT_FALSE(downs.empty());
      // The event must take exactly the mapping that `stagePoint` reports. Only the comparison
      // with the original point needs slack, as the pixel is a whole number.
      EXPECT_EQ(downs.back().x, window.stagePoint(w).x);
      EXPECT_EQ(downs.back().y, window.stagePoint(w).y);
      EXPECT_LE(std::abs(downs.back().x - p.x), c.slack);
      EXPECT_LE(std::abs(downs.back().y - p.y), c.slack);
    }
    EXPECT_EQ(downs.size(), 4u);

    window.queueShown(false);
    window.pump(stage());
    EXPECT_TRUE(lifeCycle().windowHidden());
    window.queueShown(true);
    window.pump(stage());
    EXPECT_FALSE(lifeCycle().windowHidden());
    window.queueQuit();
    window.pump(stage());
    EXPECT_TRUE(lifeCycle().quitting());

    const TempDir dir;
    const std::string file = (dir.path() / "window.png").string();
    ASSERT_TRUE(window.savePng(stage(), file));
    const auto shot = BitmapData::loadPng(file);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), c.w);
    EXPECT_EQ(shot->height(), c.h);
    EXPECT_EQ(shot->getPixel32(c.w / 2, c.h / 2), 0xFF3060C0u);
    const auto box = window.letterbox();
    // 800 x 900 has side margins of 100 and 500 x 960 has margins of 105 above and below; 640 x
    // 960 has none, so neither check runs.
    if (box.offsetX >= 1) {
      EXPECT_EQ(shot->getPixel32(0, c.h / 2), 0xFF000000u);  // the margin
    }
    if (box.offsetY >= 1) {
      EXPECT_EQ(shot->getPixel32(c.w / 2, 0), 0xFF000000u);
    }
  }
}
