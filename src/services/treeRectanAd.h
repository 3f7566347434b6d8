#pragma once

#include <memory>

#include "platform/MovieClip.h"

class IFRectanAdOwner;

// The rectangle-ad fade layer between phases of play: a full-display colour layer (cream,
// black after a bad ending, white after a happy one) with the 600 rectangle slot in a frame and
// a close button. Without any ad page loaded in the run it shows only the colour and asks its
// host at once to fade it out. The host (the game hub or the tree screen) makes it visible,
// keeps it on top while it is open and lowers its alpha once asked to.
class treeRectanAd : public pf::MovieClip {
 public:
  treeRectanAd();

  void _init(IFRectanAdOwner& owner);
  void _start(bool bad, bool happy);
  // The white layer alone, without frame or close button (the tree's fade before a replayed
  // conversation); `stat` stays as it is.
  void _reset();
  void _start_ad_rectan();
  void _stop_ad_rectan();
  // The close button: ignored while the layer is not open with its ad.
  void _close();
  int _is_stat() const { return stat; }

  std::shared_ptr<pf::DisplayObject> ad_dummy;
  std::shared_ptr<pf::DisplayObject> close_btn;
  std::shared_ptr<pf::MovieClip> fadeMC;
  std::shared_ptr<pf::DisplayObject> koukokuwaku;
  std::shared_ptr<pf::DisplayObject> ue_waku;
  IFRectanAdOwner* parentMC = nullptr;
  bool sinsaCheck = false;
  // 1 while the layer is open with its ad.
  int stat = 0;

 private:
  void showLayer(const char* layer);
  void showFrame(bool shown);
  // Back to the host: it fades the layer out, and its tune fades in.
  void handBack();
};
