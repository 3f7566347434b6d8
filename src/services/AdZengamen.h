#pragma once

#include <string>

#include "services/HouseAdView.h"

class Main;
class Zengamen;

// The web-view part of the house full-screen ad: a 480 × 400 page that loads at once and
// counts as there once it completed with a good title.
class AdZengamen : public HouseAdView {
 public:
  AdZengamen(Zengamen& clip, Main& owner, pf::Stage& stage, const std::string& host, int appID, const std::string& vNo);

  void _set(int x, int y);
  void _start();
  void _stop();
  void _chudan();

 private:
  void hideView() override;
  void onComplete() override;
  Zengamen& oya_;
};
