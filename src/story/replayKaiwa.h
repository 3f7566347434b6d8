#pragma once

#include <memory>

#include "game/IFReplayKaiwa.h"
#include "platform/Event.h"
#include "platform/Tween.h"

class GameScene;
class Main;
class ConversationView;

// The replay of a stage conversation played before, started from the personality tree over
// it: the conversation's rows as the live conversation shows them (one row presentation, one
// set of hearts), without a recap. At the choice only the answers taken in some play can be
// chosen, the others show locked; nothing is scored and nothing is written. After the chosen
// branch, or at the skip button at any point after the first tap, a cover fades in and the
// replay hands back to the tree, which opens its rectangle-ad cover.
class replayKaiwa : public IFReplayKaiwa {
 public:
  static constexpr double kParkedX = 3000;
  static constexpr double kClosingSeconds = 0.5;

  replayKaiwa();
  ~replayKaiwa() override;

  // Life cycle, as the hub drives it.
  void _init(GameScene& owner) override;
  void _start(int type, int no, int num) override;
  void _loop() override;

  // The replay.
  void selectBox_reset();
  void _startMovie();
  void _touch();
  void kurikaesiTouch();
  void _onSelect(int k) { selectButton(k); }
  void selectButton(int k);
  void _select_end();
  void _skip();
  void _backLog();
  void _tw();
  void _close_kaiwa();
  void _close_finish();

  // (stage − 1) × 3 + conversation number.
  int conversationIndex() const { return (myNumber - 1) * 3 + myNum; }
  // Answer k was never taken in any play.
  bool locked(int k) const;
  ConversationView& view() { return *view_; }
  bool closing() const { return tween && tween->isPlaying(); }

  Main* main;
  GameScene* parentMC = nullptr;
  int myType = 0, myNumber = 0, myNum = 0;
  // The stage whose row layout applies: the one given to `_start`.
  int konkaiShinkodo = 0;
  int _idx = 0;
  int selectNo = 0;
  bool _select_tyu = false;
  // The hearts' holder: 0 still, 1 fading in, 2 fading out.
  int haertSyutugenFlg = 0;
  // The after-choice animation: 0 idle, 1 running, 2 done; the frames it has counted.
  int selectAnim = 0;
  int animCnt = 0;
  bool startFlg = false;
  bool sinsaCheck = false;
  // The closing cover's fade.
  std::shared_ptr<pf::Tween> tween;

 private:
  void heartsStep();
  void afterChoiceStep();

  std::unique_ptr<ConversationView> view_;
  // The row whose answers the hearts show.
  int selectRowIdx_ = -1;
  pf::Listener closeDone_;
};
