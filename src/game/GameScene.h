#pragma once

#include <cstdint>
#include <memory>

#include "core/IFScene.h"
#include "platform/Event.h"
#include "platform/Tween.h"
#include "services/Owners.h"

class Main;
class HeyaScene;
class IFTreeScene;
class IFSelectScene;
class IFMiniKaiwa;
class IFReplayKaiwa;
class setteiPop;
class tyutoAsobi;
class reviewPop;
class treeRectanAd;
class IFAd;
class Input_Pop;
class edResetPop;

// The top-level scene of play. It holds the room, the personality tree and the name keyboard
// as parts of its art, shows man selection while no man is chosen, creates the other
// overlays of play on first use and keeps them for its own life. Its frame step keeps the game
// clock, steps the room, the tree and the playing overlay, fades the rectangle-ad layer out and
// requests the interstitial after three tree transitions.
class GameScene : public SceneClip, public IFRectanAdOwner, public IFReviewPopOwner, public IFPushPopOwner {
 public:
  GameScene();
  ~GameScene() override;

  // Life cycle.
  void _start() override;
  void play_loop() override;
  void _remove() override;
  void _delete() override;
  void _taiki() override;
  void _fukki() override;
  void _chudan() override;
  void _active() override;

  // Operations other parts call.
  void kaiwa_start(int _type, int _no, int _num);
  void kaiwa_finish();
  void _open_replayKaiwa(int _type, int _no, int _num);
  void _openTree();
  void close_treeTw();
  void _open_setting();
  void _open_name();
  void open_setumei();
  void _open_fade();
  void _startFadeOut() override;
  void heya_koukoku() override;
  void heya_reloadHitori();
  void heya_openHenka() {}
  void _stopAds_mh() {}
  void open_review() override;
  // The hub's tune, which its rectangle-ad layer fades in when it closes.
  std::string rectanAdTune() const override { return "heya_bgm"; }

  // Queries of the room and the popups.
  bool tutAru() const;
  bool rectanAdCheck() const;
  bool movie_check_noReplay() const;
  bool start_check() const;
  bool movie_check() const;
  bool _kaiwa_selectMaeCheck() const;
  int _kaiwa_stat() const;
  // The hub's current ending; none is ever pending until the hub hosts endings.
  int _get_endNo() const { return 0; }
  // Whether the last evolution of this hub obtained the look it reached for the first time;
  // false before any evolution of this hub (nothing evolves the man until the hub's
  // evolution step is built).
  bool _konkai_new() const { return konkaiNew; }
  bool konkaiNew = false;

  // Operations that nothing calls.
  void _reset_open();
  void review_end();
  void _stopFade();
  void uePop_end();
  void _stopAds();
  void heartReset() {}

  // Parts placed in the art.
  std::shared_ptr<HeyaScene> heyaScene;
  std::shared_ptr<IFTreeScene> treeScene;
  std::shared_ptr<Input_Pop> name_pop;

  // Overlays, created on first use.
  std::shared_ptr<IFSelectScene> select_scene;
  std::shared_ptr<IFMiniKaiwa> mini_kaiwa;
  std::shared_ptr<IFReplayKaiwa> replay_kaiwa;
  std::shared_ptr<setteiPop> settei_pop;
  std::shared_ptr<tyutoAsobi> tyuto_asobi;
  std::shared_ptr<reviewPop> review_pop;
  std::shared_ptr<treeRectanAd> fadeMC;
  std::shared_ptr<edResetPop> ed_resetPop;

  // Tree transitions since the last interstitial request.
  int interAdCnt = 0;
  // The game clock: frames counted toward the next second, whole milliseconds added since the
  // build, the build's wall-clock time, and the clock itself (milliseconds).
  int fremeCnt = 0;
  int32_t timeCnt = 0;
  int64_t date_obj = 0;
  double _gsNowTime = 0;
  // The game clock at the last suspension.
  double tyudan_time = 0;
  // 2 while the rectangle-ad layer fades out, else 0.
  int fadeFlg = 0;

  Main* main;

 private:
  void _openSelect();
  // While `op` or `resetOp` is 0.
  bool openingPhase() const;
  void advanceClock(int64_t ms);
  void fadeLayerStep();
  void treeCloseDone();
  void stopTreeFades();
  IFAd* footer() const;

  std::shared_ptr<pf::Tween> treeOpenTw_;
  std::shared_ptr<pf::Tween> treeCloseTw_;
  pf::Listener treeOpenDone_;
  pf::Listener treeCloseDone_;
};
