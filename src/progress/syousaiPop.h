#pragma once

#include <memory>

#include "platform/MovieClip.h"

class Main;
class TreeScene;
class hitorigotoPack;
class profilePack;

// The stage detail popup over the tree screen: one man's stage with its personality name as
// title and two tabs, the profile page and the monologue page. Its timeline opens it on frames
// 2 to 14 and holds there; frames 15 to 28 close it, and frame 28 parks it off-screen.
class syousaiPop : public pf::MovieClip {
 public:
  static constexpr double kParkedX = 3000;

  syousaiPop();
  ~syousaiPop() override;

  void _init(TreeScene& tree);
  // Opens the popup for that man type and stage, on top of the tree screen.
  void setHuman(int type, int stage);
  // The back button and the tabs leave the tap registry, with the profile page's buttons.
  void _remove();

  std::shared_ptr<pf::MovieClip> _dialog;
  std::shared_ptr<profilePack> profile_pack;
  std::shared_ptr<hitorigotoPack> hitorigoto_pack;
  Main* main;
  TreeScene* parentMC = nullptr;
  int nowType = 0;
  int nowNo = 0;
  // The tab shown: 0 none (at every opening), 1 profile, 2 monologues.
  int selectNo = 0;

 private:
  void _open();
  void _change(int n);
  void _back();
  // The end of the closing (frame 28).
  void _closeEnd();

  std::shared_ptr<pf::MovieClip> changeBtn1;
  std::shared_ptr<pf::MovieClip> changeBtn2;
  std::shared_ptr<pf::DisplayObject> back_btn;
};
