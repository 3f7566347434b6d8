#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/DisplayWalk.h"
#include "platform/sdl/SdlDraw.h"

struct SDL_Window;
union SDL_Event;

namespace pf {
class Stage;
}

namespace pf::sdl {

// Turns SDL's input and window events into stage pointer input and life-cycle reports.
// The pointer is the mouse or the first touch finger (other fingers are ignored while it is
// down); a finger that lifts sends pointerUp, then pointerLeave, as a pointer that leaves
// the window does. Mouse events SDL makes up from touches are ignored.
class InputTranslator {
 public:
  // The window's size in the units of mouse events, its drawable size in device pixels, and
  // where the stage sits in it.
  void setWindow(int windowWidth, int windowHeight, int outputWidth, int outputHeight, const Letterbox& box);
  void handle(const SDL_Event& event, Stage& stage);
  // Stage coordinates of a point in window units, and of a touch in 0..1 window fractions.
  Point windowToStage(double x, double y) const;
  Point touchToStage(double fx, double fy) const;

 private:
  double windowWidth_ = 640, windowHeight_ = 960;
  double outputWidth_ = 640, outputHeight_ = 960;
  Letterbox box_;
  bool fingerDown_ = false;
  int64_t touchId_ = 0;
  int64_t fingerId_ = 0;
};

// The program's window: the stage scaled whole into it and centred, what the tree draws
// outside the stage rectangle visible in the margins. Installs the keep-awake switch of the
// life cycle while it lives.
class WindowBackend {
 public:
  struct Options {
    std::string title = "roommate";
    int width = 0;   // 0: the stage size, shrunk to fit the screen
    int height = 0;
    bool software = false;  // SDL's software renderer instead of an accelerated one
    uint32_t clearArgb = 0xFF000000;
  };

  // Throws std::runtime_error when there is no video device or no renderer.
  explicit WindowBackend(const Options& options);
  WindowBackend() : WindowBackend(Options{}) {}
  ~WindowBackend();
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  // Draws the stage and shows it, unless the window already shows exactly that drawing (the
  // same quads at the same size) and nothing asked for a redraw.
  void render(Stage& stage);
  // Frames drawn and shown so far (frames that changed nothing are not).
  uint64_t framesShown() const { return framesShown_; }
  // Draws every frame the runtime steps (installs its draw hook until destruction).
  void drawEachFrame();
  // Window size changes, input and life-cycle events.
  void handleEvent(const SDL_Event& event, Stage& stage);
  // Whether the window needs drawing again although no frame ran (shown again, resized).
  bool needsRedraw() const { return needsRedraw_; }

  const Letterbox& letterbox() const { return box_; }
  SdlDrawContext& context() { return *context_; }
  SDL_Window* window() const { return window_; }

  // Input as the window's own events, for scripted runs: the whole window point (in the units
  // of mouse events) that shows a stage point, the stage point that a window point maps to, and
  // events queued for the next `pump` like those the system sends.
  enum class Button { Down, Move, Up };
  Point windowPoint(Point stage) const;
  Point stagePoint(Point window) const { return input_.windowToStage(window.x, window.y); }
  void queueMouse(Button what, Point window);
  void queueShown(bool shown);  // restored, or minimised
  void queueQuit();
  // Handles every event waiting (the queued ones and the system's).
  void pump(Stage& stage);
  // Draws the stage again and writes what the window shows, margins included, as a PNG.
  bool savePng(Stage& stage, const std::string& path);

 private:
  void updateLayout(const Stage& stage);
  void draw(Stage& stage, bool force, const std::string& pngPath, bool* written);

  Options options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlDrawContext> context_;
  InputTranslator input_;
  Letterbox box_;
  bool hooked_ = false;
  bool needsRedraw_ = true;
  DrawList frame_;  // the drawing of the frame being made
  DrawList shown_;  // and of the one the window shows
  Letterbox shownBox_;
  uint64_t framesShown_ = 0;
};

}  // namespace pf::sdl
