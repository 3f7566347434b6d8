#pragma once

#include <memory>

#include "platform/Event.h"
#include "platform/MovieClip.h"
#include "platform/Tween.h"

class GameScene;
class Main;

// The three-page how-to-play popup. Frames 1 to 3 of its timeline are the pages; it opens by a
// 0.5 s fade-in (OK waits for its end) and closes by a 0.5 s fade-out, after which the hub
// restarts its footer banner.
class tyutoAsobi : public pf::MovieClip {
 public:
  // Builds the popup and opens it: the fade-in needs the popup's own handle.
  static std::shared_ptr<tyutoAsobi> create(GameScene& owner);
  explicit tyutoAsobi(GameScene& owner);

  // Opens it again at page 1.
  void _start();
  int _is_stat() const { return stat; }

  int pageNo = 1;
  // 1 from an opening until OK is accepted.
  int stat = 0;
  // The current opening's fade-in has ended.
  bool heni_ok = false;
  GameScene* parentMC;
  Main* main;

 private:
  void fadeIn();
  void showButtons();
  void _next();
  void _mae();
  void _ok();

  std::shared_ptr<pf::DisplayObject> next_btn;
  std::shared_ptr<pf::DisplayObject> mae_btn;
  std::shared_ptr<pf::DisplayObject> ok_btn;
  std::shared_ptr<pf::Tween> tween_;
  pf::Listener tweenDone_;
};
