#pragma once

#include <memory>
#include <utility>

class Main;
class IFNex8Tracking;

// The app's dealings with the device and its life cycle: the start-up settings with the
// screen fit, suspension, resume and exit.
class MainShori {
 public:
  static void _constract(Main& main);
  static void _chudan(Main& main, bool video = false);
  static void _active(Main& main, int chudan_sec = 900);
  // The one way out of the app (the window's quit and scripted runs alike): the live scene's
  // suspension when the app was running, the time stored, the save on the disk, then quit.
  // Runs once; later calls do nothing.
  static void _exit(Main& main);

  // The visible area in stage units for a screen of w x h pixels.
  static std::pair<int, int> fit(int w, int h);
  // Whole part of the extra height per screen edge.
  static int hosei(const Main& main);

  // Shared with the rewarded-video player.
  static inline std::shared_ptr<IFNex8Tracking> tracking;
  static inline bool isPlayingVideo = false;
  static inline bool fukkiVideo = false;
  static inline bool chudanFukkiOn = true;
  static inline bool houchiOn = true;

  static void resetForTest();

 private:
  static inline bool exited_ = false;
};
