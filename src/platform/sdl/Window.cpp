/*
 * Runs a resizable SDL window for a stage: SDL events become pointer and life-cycle calls, and the
 * stage is drawn letterboxed into the window. Events go from pump through handleEvent, which
 * refreshes the layout when the window changes, to the input translator. Drawing records the stage
 * into frame_, compares it with shown_, the picture last presented, and replays it through the
 * draw context if something differs. Both directions use the box set by updateLayout, so a pointer
 * position matches the picture under it.
 */
#include "platform/sdl/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/DisplayWalk.h"
#include "platform/LifeCycle.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/sdl/PngWrite.h"

namespace pf::sdl {

// Input ---------------------------------------------------------------------------------------

void InputTranslator::setWindow(int windowWidth, int windowHeight, int outputWidth, int outputHeight,
                                const Letterbox& box) {
  // Sizes of at least 1 keep windowToStage from dividing by zero when a window reports no area.
  windowWidth_ = std::max(1, windowWidth);
  windowHeight_ = std::max(1, windowHeight);
  outputWidth_ = std::max(1, outputWidth);
  outputHeight_ = std::max(1, outputHeight);
  box_ = box;
}

Point InputTranslator::windowToStage(double x, double y) const {
  // Mouse positions come in window units, which on a high-DPI screen are larger than output
  // pixels. With a window 800 wide, an output 1600 wide, scale 2 and no offset, x = 100 is device
  // 200 and stage 100.
  return box_.toStage({x * outputWidth_ / windowWidth_, y * outputHeight_ / windowHeight_});
}

Point InputTranslator::touchToStage(double fx, double fy) const {
  // SDL gives touch positions as fractions of the window, 0 to 1, so the window size plays no
  // part.
  return box_.toStage({fx * outputWidth_, fy * outputHeight_});
}

void InputTranslator::handle(const SDL_Event& ev, Stage& stage) {
  switch (ev.type) {
    case SDL_MOUSEMOTION:
      // SDL also reports touches as mouse events marked SDL_TOUCH_MOUSEID; taking those too would
      // handle each touch twice. While a finger is down the real mouse is ignored as well, so the
      // stage sees a single pointer.
      if (ev.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) return;
      {
        const Point p = windowToStage(ev.motion.x, ev.motion.y);
        stage.pointerMove(p.x, p.y);
      }
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which == SDL_TOUCH_MOUSEID || fingerDown_ || ev.button.button != SDL_BUTTON_LEFT) return;
      {
        const Point p = windowToStage(ev.button.x, ev.button.y);
        if (ev.type == SDL_MOUSEBUTTONDOWN) {
          stage.pointerDown(p.x, p.y);
        } else {
          stage.pointerUp(p.x, p.y);
        }
      }
      return;
    case SDL_FINGERDOWN:
      // The first finger owns the pointer until it lifts. Others are ignored, and one still
      // resting on the screen at that moment doesn't take over: it must be lifted and put down
      // again.
      if (fingerDown_) return;
      fingerDown_ = true;
      touchId_ = ev.tfinger.touchId;
      fingerId_ = ev.tfinger.fingerId;
      {
        const Point p = touchToStage(ev.tfinger.x, ev.tfinger.y);
        stage.pointerDown(p.x, p.y);
      }
      return;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      if (!fingerDown_ || ev.tfinger.touchId != touchId_ || ev.tfinger.fingerId != fingerId_) return;
      {
        const Point p = touchToStage(ev.tfinger.x, ev.tfinger.y);
        if (ev.type == SDL_FINGERMOTION) {
          stage.pointerMove(p.x, p.y);
        } else {
          // A lifted finger hovers nowhere, unlike a mouse, so the release is followed by a leave.
          // The release goes first, while the pointer is still at its last position.
          fingerDown_ = false;
          stage.pointerUp(p.x, p.y);
          stage.pointerLeave();
        }
      }
      return;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_LEAVE:
          // A leave during a touch would take the pointer away in the middle of the press.
          if (!fingerDown_) stage.pointerLeave();
          return;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          lifeCycle().reportHidden(true);
          return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          lifeCycle().reportHidden(false);
          return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          lifeCycle().reportFocus(true);
          return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          lifeCycle().reportFocus(false);
          return;
        default:
          return;
      }
    case SDL_APP_WILLENTERBACKGROUND:
      lifeCycle().reportHidden(true);
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      lifeCycle().reportHidden(false);
      return;
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      lifeCycle().reportQuitRequest();
      return;
    default:
      return;
  }
}

// Window --------------------------------------------------------------------------------------

WindowBackend::WindowBackend(const Options& options) : options_(options) {
  // A constructor that throws gets no destructor call, so each failure below undoes the steps
  // before it by hand.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("window: no video device: ") + SDL_GetError());
  }
  int w = options_.width, h = options_.height;
  const int stageW = runtime().stage().stageWidth(), stageH = runtime().stage().stageHeight();
  // One missing dimension discards the other too.
  if (w <= 0 || h <= 0) {
    // The stage size, shrunk to fit the usable part of the screen.
    w = stageW;
    h = stageH;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      // The 1.0 keeps a small stage from being enlarged. A 1600x1200 stage on a usable area of
      // 1920x1000 gives min(1, 1.14, 0.75) = 0.75, a window of 1200x900.
      const double fit = std::min({1.0, 0.95 * usable.w / w, 0.9 * usable.h / h});
      w = static_cast<int>(std::lround(w * fit));
      h = static_cast<int>(std::lround(h * fit));
    }
  }
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    // The message is copied before the clean-up, whose own SDL calls may replace it.
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("window: cannot open a window: " + why);
  }
  if (!options_.software) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  }
  // Serves both the software option and a machine where no accelerated renderer can be made.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    const std::string why = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("window: cannot create a renderer: " + why);
  }
  context_ = std::make_unique<SdlDrawContext>(renderer_);
  lifeCycle().setKeepAwakeHook([](bool on) {
    if (on) {
      SDL_DisableScreenSaver();
    } else {
      SDL_EnableScreenSaver();
    }
  });
  // Gives the translator a valid mapping before the first frame is drawn.
  updateLayout(runtime().stage());
}

WindowBackend::~WindowBackend() {
  // The draw hook captures this window, so it must be gone before the window is. It is cleared
  // only if drawEachFrame set it.
  if (hooked_) runtime().setDrawHook(nullptr);
  lifeCycle().setKeepAwakeHook(nullptr);
  // Textures belong to the renderer and the renderer to the window, hence this order.
  context_.reset();
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WindowBackend::updateLayout(const Stage& stage) {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  box_ = Letterbox::fit(stage.stageWidth(), stage.stageHeight(), ow, oh);
  input_.setWindow(ww, wh, ow, oh, box_);
}

void WindowBackend::render(Stage& stage) { draw(stage, false, "", nullptr); }

void WindowBackend::draw(Stage& stage, bool force, const std::string& pngPath, bool* written) {
  // Laying out again here lets a frame follow a resize whose event hasn't been pumped yet.
  updateLayout(stage);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  frame_.record(stage, box_.scale, box_.visibleStage(ow, oh));
  // The box is compared as well as the frame, since the same recorded content lands on other
  // pixels under another scale or offset.
  const bool sameBox = box_.scale == shownBox_.scale && box_.offsetX == shownBox_.offsetX && box_.offsetY == shownBox_.offsetY;
  if (!force && !needsRedraw_ && sameBox && frame_ == shown_) return;  // the window shows this already
  context_->beginFrame(box_, options_.clearArgb);
  frame_.replay(*context_);
  context_->endFrame();
  // ARGB8888 is a packed 32-bit value, which a little-endian machine stores with the blue byte
  // first, hence Bgra. Nothing is written to the path if reading the pixels fails.
  if (written) {
    // The picture is read before it is shown: after that the renderer's buffer is undefined.
    std::vector<uint8_t> pixels(static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh) * 4);
    *written = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), ow * 4) == 0 &&
               writePng(pngPath, pixels.data(), ow, oh, static_cast<std::size_t>(ow) * 4, PixelOrder::Bgra);
  }
  SDL_RenderPresent(renderer_);
  // The frame just presented becomes the one the next call compares with, without a copy.
  std::swap(frame_, shown_);
  shownBox_ = box_;
  needsRedraw_ = false;
  ++framesShown_;
}

bool WindowBackend::savePng(Stage& stage, const std::string& path) {
  bool written = false;
  // Forcing matters: an unchanged stage would otherwise return early and leave written false with
  // no file made.
  draw(stage, true, path, &written);
  return written;
}

// The reverse of the translator's mapping, rounded down to a whole window position. At scale 2,
// offset 10 and an output twice the window's size, stage 100 is device 210 and window 105. It uses
// the box of the last layout.
Point WindowBackend::windowPoint(Point stage) const {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const Point device = box_.toDevice(stage);
  return {std::floor(device.x * ww / std::max(1, ow)), std::floor(device.y * wh / std::max(1, oh))};
}

// The event takes the same path as a real one at the next pump, so it is ignored while a finger is
// down. The zeroed event leaves the mouse id at 0, which isn't the touch id that the translator
// filters out.
void WindowBackend::queueMouse(Button what, Point window) {
  SDL_Event ev{};
  const int x = static_cast<int>(window.x), y = static_cast<int>(window.y);
  if (what == Button::Move) {
    ev.type = SDL_MOUSEMOTION;
    ev.motion.windowID = SDL_GetWindowID(window_);
    ev.motion.x = x;
    ev.motion.y = y;
  } else {
    ev.type = what == Button::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.windowID = SDL_GetWindowID(window_);
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = what == Button::Down ? SDL_PRESSED : SDL_RELEASED;
    ev.button.clicks = 1;
    ev.button.x = x;
    ev.button.y = y;
  }
  SDL_PushEvent(&ev);
}

// Reports the change without touching the real window. Shown also refreshes the layout and asks
// for a redraw, as handleEvent does for a restored window.
void WindowBackend::queueShown(bool shown) {
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.windowID = SDL_GetWindowID(window_);
  ev.window.event = shown ? SDL_WINDOWEVENT_RESTORED : SDL_WINDOWEVENT_MINIMIZED;
  SDL_PushEvent(&ev);
}

void WindowBackend::queueQuit() {
  SDL_Event ev{};
  ev.type = SDL_QUIT;
  SDL_PushEvent(&ev);
}

void WindowBackend::pump(Stage& stage) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) handleEvent(ev, stage);
}

void WindowBackend::drawEachFrame() {
  // Remembered so that the destructor knows to remove the hook.
  hooked_ = true;
  runtime().setDrawHook([this](Stage& stage) { render(stage); });
}

void WindowBackend::handleEvent(const SDL_Event& ev, Stage& stage) {
  if (ev.type == SDL_WINDOWEVENT) {
    switch (ev.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
        // The layout is refreshed before later events are translated, so clicks after a resize map
        // through the new box. The redraw flag is needed because an exposed or restored window may
        // have lost its picture while the recorded frame is unchanged.
        updateLayout(stage);
        needsRedraw_ = true;
        break;
      default:
        break;
    }
  }
  input_.handle(ev, stage);
}

}  // namespace pf::sdl
