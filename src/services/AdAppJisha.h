#pragma once

#include <string>

#include "services/HouseAdView.h"

class Main;
class Appjisha;

// The web-view part of the house app wall: the page loads when the wall is first shown, in
// the rectangle of the wall's placeholder `_in`.
class AdAppJisha : public HouseAdView {
 public:
  AdAppJisha(Appjisha& clip, Main& owner, pf::Stage& stage, std::string url);

  void _set();
  void _start();
  void _stop();
  void _chudan();

 private:
  void hideView() override;
  void onComplete() override;
  Appjisha& oya_;
  Main& main_;
};
