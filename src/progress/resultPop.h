#pragma once

#include <memory>

#include "game/IFResultPop.h"
#include "platform/Event.h"
#include "platform/Tween.h"

class Main;
class endIkemen;

// The result after a bad or happy ending in the hub: the ending's title, the man's personality
// name and his portrait, revealed by a fade of the cover in the ending's colour; share and next
// act once the result clip has played its entrance. Next leads to the bad-end rewind or a fresh
// hub, or after a replay back to the tree.
class resultPop : public IFResultPop {
 public:
  // The result clip's last frame, where its buttons act.
  static constexpr int kShownFrame = 139;

  resultPop();
  ~resultPop() override;

  void _init(GameScene& host) override { parentMC = &host; }
  void _start(int no, bool bad, bool happy) override;
  void _remove() override;
  // The share and next buttons.
  void _share();
  void _next();

  GameScene* parentMC = nullptr;
  int now_no = 0;
  bool isBad = false;
  bool isHappy = false;
  // The result clip of the current ending ("resultBad" or "resultHappy"), made by each start.
  std::shared_ptr<pf::MovieClip> resultMC;
  // The cover over the result, in one of its colours `_white`, `_black`, `_cream`.
  std::shared_ptr<pf::MovieClip> fadeMC;
  std::shared_ptr<endIkemen> _kare;
  std::shared_ptr<pf::MovieClip> next_btn, tw_btn;

 private:
  bool entranceDone() const { return resultMC && resultMC->currentFrame() == kShownFrame; }
  void showCover(bool bad, bool happy);
  // The title table's cell of the ending.
  std::string title(int col) const;

  Main* main;
  std::shared_ptr<pf::Tween> fadeTw_;
  pf::Listener fadeDone_;
};
