#pragma once

#include <string_view>

#include "platform/MovieClip.h"

class IFRectanAdOwner;

// Stand-in until "Interstitial, rectangle-ad popups, rewarded video and review prompt".
// The layer as it behaves while no ad page has loaded: it shows the colour of the ending kind,
// at once asks its host to fade it out, stops its slot and fades the host's tune in.
class treeRectanAd : public pf::MovieClip {
 public:
  treeRectanAd();
  void _init(IFRectanAdOwner& owner);
  void _start(bool bad, bool happy);
  // The white layer alone, without the ad's frame (before a conversation replay); `stat` stays.
  void _reset();
  void _stop_ad_rectan();
  int _is_stat() const { return stat; }

  IFRectanAdOwner* parentMC = nullptr;
  // 1 while the layer is open with its ad.
  int stat = 0;

 private:
  void showLayer(std::string_view layer);
};
