#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/IFScene.h"
#include "game/IFEndingHost.h"
#include "platform/Event.h"
#include "platform/Tween.h"
#include "services/Owners.h"

class Main;
class HeyaScene;
class IFTreeScene;
class IFSelectScene;
class IFMiniKaiwa;
class IFReplayKaiwa;
class IFEndingMovie;
class IFResultPop;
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
// requests the interstitial after three tree transitions. It hosts every ending of play and
// takes the evolution step.
class GameScene : public SceneClip,
                  public IFEndingHost,
                  public IFRectanAdOwner,
                  public IFReviewPopOwner,
                  public IFPushPopOwner {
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

  // Ending host -------------------------------------------------------------------------------
  // Records an ending as the hub's pending one: marks it collected and, unless it is a replay,
  // stores it (`endNo`, `is_happy`, `is_bad`, `is_new`) and flushes. A replay from the tree
  // keeps the pending ending aside until it closes (`_result_open` of a replayed episode,
  // `_result_owari`) and counts as new only when this call collects it.
  void _end_set(int _type, int _no, bool _bad = false, bool _happy = false, bool _replay = false) override;
  // Plays the pre-ending clip of the pending ending's kind, once per pending ending.
  void _end_kaisi() override;
  // Builds (once) and starts the ending player, second from the top, with the pending ending.
  void _end_tukuru() override;
  // The ending player's story has ended.
  void _result_open() override;
  // The result screen of a replayed bad or happy ending has closed: back to the tree.
  void _result_owari(bool _isBad, bool _isHappy);
  // The pending ending's number, 0 when none. During a live conversation a non-zero value
  // marks the stage's third conversation.
  int _get_endNo() const { return end_no; }
  bool _is_replay() const { return replayFlg; }
  bool _konkai_new() const { return konkaiNew; }

  // Evolution step: the man moves on to the stage the stage's answers lead to.
  void Evolution();
  // The room copies its mood into the save (no flush).
  void heya_kigenHozon();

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
  // The ending player and the result screen, created on first use; the pre-ending clip of
  // the last ending started, made anew for each.
  std::shared_ptr<IFEndingMovie> ending_movie;
  std::shared_ptr<IFResultPop> result_pop;
  std::shared_ptr<pf::MovieClip> end_effect;

  // The pending ending: its number (0: none) and kind (both false: an episode), whether it is
  // seen for the first time (the player then offers no skip), whether it was started from the
  // tree, and whether its pre-ending effect has started.
  int end_no = 0;
  bool end_bad = false;
  bool end_happy = false;
  bool new_movie = false;
  bool replayFlg = false;
  bool endKaisi = false;
  // The last evolution of this hub reached a look never obtained before.
  bool konkaiNew = false;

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
  // In the opening phase: the chosen man's first episode starts at once.
  void _openItiwa();
  // While `op` or `resetOp` is 0.
  bool openingPhase() const;
  void advanceClock(int64_t ms);
  void fadeLayerStep();
  void treeCloseDone();
  void stopTreeFades();
  IFAd* footer() const;

  // The hub's pending ending while a replay from the tree runs in its place.
  struct HeldEnding {
    int no;
    bool bad, happy, isNew, kaisi;
  };
  std::optional<HeldEnding> heldForReplay_;
  void putHeldEndingBack();

  std::shared_ptr<pf::Tween> treeOpenTw_;
  std::shared_ptr<pf::Tween> treeCloseTw_;
  pf::Listener treeOpenDone_;
  pf::Listener treeCloseDone_;
};
