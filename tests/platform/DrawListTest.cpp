/*
 * Checks that a recorded draw list changes exactly when the picture would, and that the window
 * relies on this to skip frames. A sample screen is put on the stage, recorded, changed in one way
 * and recorded again, and the two lists are compared. Hidden or fully transparent groups must
 * leave no trace in the list. The last test renders through a real window backend and counts the
 * frames shown.
 */
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "Fixture.h"
#include "platform/Bitmap.h"
#include "platform/DisplayWalk.h"
#include "platform/Shape.h"
#include "platform/TextField.h"
#include "platform/sdl/Window.h"

using namespace pf;

namespace {

// A small screen with every kind of element: a picture, a figure, a text, a masked group and
// a hidden one.
struct Screen {
  // Members are initialised in the order of declaration, so pixels must stay above picture, which
  // is built from it.
  std::shared_ptr<Sprite> root = make<Sprite>();
  BitmapDataPtr pixels = std::make_shared<BitmapData>(8, 8, 0xFF336699);
  std::shared_ptr<Bitmap> picture = make<Bitmap>(pixels);
  std::shared_ptr<Shape> figure = make<Shape>();
  std::shared_ptr<TextField> text = make<TextField>(200, 40);
  std::shared_ptr<Sprite> group = make<Sprite>();
  std::shared_ptr<Shape> inGroup = make<Shape>();
  std::shared_ptr<Shape> window = make<Shape>();
  std::shared_ptr<Sprite> hidden = make<Sprite>();
  std::shared_ptr<Shape> inHidden = make<Shape>();

  explicit Screen(Stage& stage) {
    figure->addEllipse({0, 0, 40, 30}, 0xFFEC407A);
    figure->setPosition(100, 100);
    text->setText("あいう");
    text->setPosition(10, 200);
    inGroup->addRect({0, 0, 300, 300}, 0xFF00AA00);
    window->addRect({0, 0, 100, 100}, 0xFFFFFFFF);
    group->addChild(inGroup);
    group->addChild(window);
    // The mask is a sibling of the shape it clips, so both move with the group; it cuts the 300 by
    // 300 figure down to 100 by 100.
    inGroup->setMask(window);
    group->setPosition(200, 300);
    inHidden->addRect({0, 0, 50, 50}, 0xFFFF0000);
    hidden->addChild(inHidden);
    hidden->setVisible(false);
    // The casts give the mixed element types one pointer type for the list, and self() returns the
    // shared pointer that addChild needs. The order here is the drawing order.
    for (auto* o : {static_cast<DisplayObject*>(picture.get()), static_cast<DisplayObject*>(figure.get()),
                    static_cast<DisplayObject*>(text.get()), static_cast<DisplayObject*>(group.get()),
                    static_cast<DisplayObject*>(hidden.get())}) {
      root->addChild(o->self());
    }
    stage.addChild(root);
  }
};

}  // namespace

class DrawLists : public PlayerTest {};

// Every change that shows on screen changes the frame's list; one that shows nothing does not.
TEST_F(DrawLists, EveryVisibleChangeChangesTheListAndNothingElseDoes) {
  struct Case {
    const char* what;
    std::function<void(Screen&)> change;
    bool shows;
  };
  // The first case changes nothing and so proves that recording twice gives equal lists. Replacing
  // a bitmap by one with equal pixels counts as a change, while setting an equal text does not.
  const std::vector<Case> cases = {
      {"nothing", [](Screen&) {}, false},
      {"a move", [](Screen& s) { s.figure->setX(101); }, true},
      {"a scale", [](Screen& s) { s.picture->setScaleY(1.5); }, true},
      {"a turn", [](Screen& s) { s.root->setRotation(1); }, true},
      {"alpha", [](Screen& s) { s.figure->setAlpha(0.5); }, true},
      {"hidden", [](Screen& s) { s.text->setVisible(false); }, true},
      {"shown", [](Screen& s) { s.hidden->setVisible(true); }, true},
      {"a colour transform", [](Screen& s) { s.group->setColorTransform(ColorTransform::brightness(-0.3)); }, true},
      {"a text", [](Screen& s) { s.text->setText("あいえ"); }, true},
      {"the same text again", [](Screen& s) { s.text->setText("あいう"); }, false},
      {"a bitmap replaced", [](Screen& s) { s.picture->setBitmapData(std::make_shared<BitmapData>(8, 8, 0xFF336699)); }, true},
      {"a bitmap modified", [](Screen& s) { s.pixels->setPixel32(1, 1, 0xFFFFFFFF); }, true},
      {"a child added", [](Screen& s) { s.group->addChild(make<Bitmap>(s.pixels)); }, true},
      {"a child removed", [](Screen& s) { s.root->removeChild(s.figure.get()); }, true},
      {"children reordered", [](Screen& s) { s.root->swapChildren(s.picture.get(), s.figure.get()); }, true},
      {"a mask moved", [](Screen& s) { s.window->setX(5); }, true},
      {"a mask dropped", [](Screen& s) { s.inGroup->setMask(nullptr); }, true},
      {"a change inside a hidden group", [](Screen& s) { s.inHidden->setX(30); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts every case from a fresh stage; without it the screens of earlier cases would still be
    // attached and recorded too.
    runtime().resetForTest();
    Screen screen(stage());
    DrawList before, after;
    before.record(stage(), 1);
    c.change(screen);
    after.record(stage(), 1);
    EXPECT_EQ(before == after, !c.shows);
  }
}

TEST_F(DrawLists, AChangeUnderAFullyTransparentGroupShowsNothing) {
  Screen screen(stage());
  // Set before the first recording, so the fade itself is not part of the comparison.
  screen.group->setAlpha(0);
  DrawList before, after;
  before.record(stage(), 1);
  screen.inGroup->setX(20);
  after.record(stage(), 1);
  EXPECT_EQ(before, after);
  after.record(stage(), 2);  // another output scale: the texts and figures are drawn anew
  EXPECT_FALSE(before == after);
}

// The window draws and shows a frame only when its drawing changed, or when the system asks
// for it (shown again, resized).
TEST_F(DrawLists, TheWindowShowsOnlyFramesThatChanged) {
  // The final 0 keeps a video driver that is already set. It has to run before the window backend
  // is created, as SDL reads the variable when video starts.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  sdl::WindowBackend window;
  Screen screen(stage());
  // The first render has no earlier list to match and is shown; the second records the same list
  // and is skipped.
  window.render(stage());
  window.render(stage());
  EXPECT_EQ(window.framesShown(), 1u);
  screen.figure->setAlpha(0.5);
  window.render(stage());
  window.render(stage());
  EXPECT_EQ(window.framesShown(), 2u);
  // The event is handed straight to the window instead of passing through SDL's queue. The scene
  // is unchanged, so only the exposure can account for the third frame.
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  window.handleEvent(exposed, stage());
  window.render(stage());
  EXPECT_EQ(window.framesShown(), 3u);
}
