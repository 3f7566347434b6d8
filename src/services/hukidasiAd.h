#pragma once

#include <memory>

#include "platform/MovieClip.h"

// The room's speech-bubble ad: the man's face and his line in a bubble around the 480
// rectangle slot, with a close button. It opens only when some ad page had loaded by the time
// it was built; the room opens and closes it (and the close button closes it).
class hukidasiAd : public pf::MovieClip {
 public:
  hukidasiAd();

  void _open();
  void _start_ad_rectan();
  void _stop_ad_rectan();
  // Stops the slot and hides the popup, without a sound.
  void _close();
  int _is_stat() const { return stat; }

  std::shared_ptr<pf::MovieClip> _ikemen;
  std::shared_ptr<pf::MovieClip> _serihu;
  std::shared_ptr<pf::DisplayObject> ad_dummy;
  std::shared_ptr<pf::DisplayObject> close_btn;
  // Taken once, when built: some ad page had loaded.
  bool sinsaCheck = false;
  int stat = 0;
};
