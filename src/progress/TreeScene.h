#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/IFTreeScene.h"
#include "platform/Event.h"
#include "platform/Tween.h"
#include "services/Owners.h"

class containerPop;
class syousaiPop;
class treeRectanAd;

// The personality tree screen of the hub: the tree of one man at a time, tabs to switch
// between the four men (the new tree slides in from the right), the stage detail popup of a
// node, and replays of episodes, endings and conversations, which the hub plays over the open
// screen. After each replay the screen's rectangle-ad cover shows in the ending's colour and
// fades out again.
class TreeScene : public IFTreeScene, public IFRectanAdOwner {
 public:
  static constexpr double kTreeX = 320;
  static constexpr double kTreeY = 525;
  // Where an incoming tree starts its slide.
  static constexpr double kIncomingX = 1160;

  TreeScene();
  ~TreeScene() override;

  void _init(GameScene& owner) override;
  void _start() override;
  void _loop() override;
  void _modoru() override;
  void _remove_event() override;
  // Every tree and the detail popup go; a slide under way stops without its completion.
  void _remove_tree() override;
  void _startRectan(bool isBad, bool isHappy) override;
  void _chudan() override {}

  // The cover has closed (or had no ad to show): it fades out in the frame step.
  void _startFadeOut() override;
  std::string rectanAdTune() const override { return "seikaku_bgm"; }

  // A node of the chart: the stage's detail popup.
  void onSyousai(int type, int stage);
  // The detail popup starts closing: the badges of the tree on screen are read again.
  void _close_syousai();
  // A conversation replay behind a white fade.
  void _open_replayKaiwa(int type, int stage, int n);
  // Replays an episode (number 1 to 60), a bad ending (1 to 48) or a happy ending (1 to 16).
  void open_stokakunin(int number, bool isBad, bool isHappy);
  void tween_start(int now_x, int next_x);

  GameScene* parentMC = nullptr;
  // The man type whose tree is shown.
  int nowNo = 0;
  // [0] the tree on screen; during a slide [1] the incoming one.
  std::vector<std::shared_ptr<containerPop>> treeArray;
  std::shared_ptr<pf::Tween> tween;
  std::shared_ptr<syousaiPop> _syousai;
  // 0 idle; 1 the cover fades in before a conversation replay; 2 it fades out after a replay.
  int fadeFlg = 0;
  // The conversation replay waiting for the fade-in.
  int _ike_type = 0;
  int _ike_shinkodo = 0;
  int _num_kaiwa = 0;
  int hosei = 0;

  // The man tabs by type (1 to 4); their frames: 1 another man, 2 another man shown, 3 the
  // current man, 4 the current man shown, 5 locked.
  std::array<std::shared_ptr<pf::MovieClip>, 5> tabs;
  std::shared_ptr<pf::DisplayObject> back_btn;
  std::shared_ptr<pf::DisplayObject> header;
  std::shared_ptr<treeRectanAd> fadeMC;

 private:
  void _btnTouch(int i);
  void _back();
  // A man's tab is locked until his first episode has been seen.
  bool locked(int type) const;
  bool sliding() const;
  int humanType() const;
  std::shared_ptr<containerPop> addTree(int type, double x);
  void dropTree(const std::shared_ptr<containerPop>& tree);
  void slideDone();
  void fadeStep();

  pf::ListenerGroup tweenListeners_;
};
