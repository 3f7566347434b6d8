#pragma once

#include <functional>
#include <string>

#include "platform/Event.h"

namespace pf {

// The program's life-cycle events, as the windowing back end reports them: the window hidden
// (minimised) or shown again, keyboard focus lost or gained, and the user asking to quit
// (closing the window). The application maps them to its own deactivate, activate and
// exiting; nothing here decides what they mean.
//
// Repeated reports of the same state are dropped, so a listener sees each change once. The
// process starts shown and focused.
class LifeCycle : public EventDispatcher {
 public:
  static inline const std::string WINDOW_HIDDEN = "windowHidden";
  static inline const std::string WINDOW_SHOWN = "windowShown";
  static inline const std::string FOCUS_LOST = "focusLost";
  static inline const std::string FOCUS_GAINED = "focusGained";
  static inline const std::string QUIT_REQUESTED = "quitRequested";

  static LifeCycle& instance();

  // Back-end side -------------------------------------------------------------------------
  void reportHidden(bool hidden);
  void reportFocus(bool focused);
  // Sends QUIT_REQUESTED, then ends the frame loop (quitting cannot be refused).
  void reportQuitRequest();
  // Applies keep-awake on the device: called at once with the current setting, then on every
  // change. Null removes it.
  void setKeepAwakeHook(std::function<void(bool)> hook);

  // Application side ----------------------------------------------------------------------
  bool windowHidden() const { return hidden_; }
  bool focused() const { return focused_; }
  // Asks the frame loop to end after its current pass.
  void quit() { quitting_ = true; }
  bool quitting() const { return quitting_; }
  // Keep the screen awake (no screen saver, no display sleep) or return to the normal idle mode.
  void setKeepAwake(bool on);
  bool keepAwake() const { return keepAwake_; }

  // Shown, focused, not quitting, normal idle mode, no listeners, no hook.
  void resetForTest();

 private:
  LifeCycle() = default;
  void send(const std::string& type);

  bool hidden_ = false;
  bool focused_ = true;
  bool quitting_ = false;
  bool keepAwake_ = false;
  std::function<void(bool)> keepAwakeHook_;
};

inline LifeCycle& lifeCycle() { return LifeCycle::instance(); }

}  // namespace pf
