#pragma once

#include <memory>

#include "platform/MovieClip.h"
#include "platform/TextField.h"

class HeyaScene;
class Main;

// A confirmation for spending a fever ticket, with the ticket count in full-width digits; yes
// starts the room's fever, no closes it. No screen creates it. The same timeline as the reward
// popup: opens on 2 to 15, closes on 16 to 29 and hides.
class rewardFiver : public pf::MovieClip {
 public:
  rewardFiver();

  // Binds the room, rests on frame 2 and registers both buttons.
  void _init(HeyaScene& owner);
  // Opens it with the ticket count.
  void _open(int imatick);
  int _is_stat() const { return stat; }

  // 1 from `_open` until no.
  int stat = 0;
  HeyaScene* parentMC = nullptr;
  std::shared_ptr<pf::DisplayObject> yes_btn, no_btn;
  std::shared_ptr<pf::TextField> maisu_txt;

 private:
  void yes();
  void no();

  Main* main;
};
