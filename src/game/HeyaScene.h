#pragma once

#include <memory>

#include "core/BaseScene.h"
#include "game/IkemenBase.h"
#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "platform/TextField.h"

class GameScene;
class kareNameTag;
class kareKigenKao;
class tenbin_heart;
class replayEndPop;
class tyutoGattai;

// The man's room, the screen on which play happens: one of the hub's sub-screens, placed in
// the hub's art. The hub calls `_init` and `_start` once when it starts, `_loop` every frame
// (also beneath the tree, a conversation or an ending), `_chudan` and `_active` around a
// suspension and `_remove` when it leaves. One room lives from one conversation to the next:
// what must outlast it goes into the save (`soTyudanSyori`) and the next room's start reads
// it back.
//
// The frame step and the start run their steps in a fixed order; the steps that belong to the
// bubbles, the heart gauge, the mood and the fever are members of their own, some of which do
// nothing yet.
class HeyaScene : public BaseScene, public IFIkemenOwner {
 public:
  HeyaScene();
  ~HeyaScene() override;

  // Life cycle, called by the hub.
  void _init(GameScene& owner);
  void _start();
  void _loop();
  void _remove();
  void _chudan();
  void _active();
  void sentakumaeChudan() {}
  void sentakumaeActive() {}

  // The room state into the save, without a flush (the caller flushes).
  void soTyudanSyori();
  // Evolution: the figure's new look, unmirrored.
  void _ikemen_change(int type, int stage);
  // The episode label and the background picture.
  void heya_change();
  // Cuts the welcome-back bubble short.
  void okaeriSinai();
  void openNameTag() override;
  void _open_henka() {}
  // The mood into the save, without a flush.
  void _kigenHozon();

  // Heart gauge: redraw and check after a conversation; a fresh count after an evolution;
  // one pass of the gauge heart clip.
  void kaiwa_finish();
  void meterCntReset();
  void _fadeKaisi() {}
  void nokori_time(bool /*add*/) {}
  // The new-monologue badge.
  void _reloadNewHitori() {}
  // A counted mood tap reaching the man.
  void _ikemenTouch() {}

  // The fade stage (0 none, 1 a conversation was triggered, 2 the cover fades in) and the
  // fever stage (0 none: the fever is not built yet).
  int _is_fade() const { return fadeFlg; }
  int _is_fever() const { return 0; }

  GameScene* parentMC = nullptr;
  std::shared_ptr<IkemenBase> _ikemen;
  // Extra height per screen edge on tall screens.
  int hosei = 0;
  // The episode number the header label shows.
  int wasu = 0;
  pf::BitmapDataPtr heyaBmp;
  // Name tag: showing, its step (0 idle, 1 fading in, 2 holding, 3 fading out), frames held.
  bool nameTagFlg = false;
  int nameTagStat = 0;
  int nameTagCnt = 0;
  std::shared_ptr<kareNameTag> _nameTag;
  // Frames the welcome-back bubble has held.
  int okaeriCnt = 0;

  // Heart gauge and conversation trigger.
  int _kaiwa_heart = 0;
  int _num_kaiwa = 0;
  int matuTime = 0;
  int fadeFlg = 0;
  double base_width = 0;
  pf::Point endKaiwaTg;
  // Mood.
  int kigenLevel = 0;
  double kigenTap = 0;
  pf::Point kigenHeartStartP;
  pf::Point kigenHeartEndP;
  // Bubbles.
  double hitoribase_height = 0;
  // Fever and rewarded video.
  int rewardFlg = 0;
  int imanoTickt = 0;
  // The save's `is_kaiwa`, written back unchanged.
  int _is_kaiwa = 0;

  std::shared_ptr<replayEndPop> replayEnd_pop;
  std::shared_ptr<tyutoGattai> tutGattai_pop;

  // Children of the art.
  std::shared_ptr<pf::MovieClip> _haikei, fadeMC, feverHaikei, okaeriHukidasi, header, footer;
  std::shared_ptr<pf::MovieClip> gaugeHeart, gaugeHikari;
  std::shared_ptr<tenbin_heart> tenbin;
  std::shared_ptr<kareKigenKao> kare_kigen;
  std::shared_ptr<pf::TextField> zikan_text, ticket_txt;

 private:
  // Start steps.
  void registerTaps();
  void okaeriStart();
  void readSave();
  void kigenFaceDraw() {}
  void rearmEnding();
  void stagePoints();
  void hukidasiRestore() {}
  void houtikaraHukki() {}
  void tutorialStart();
  void tuneOrAdLayer();

  // Frame steps.
  void adStep() {}
  void hukidasiAdClose() {}
  void okaeriStep();
  void raisePopups();
  void rewardPopStep() {}
  void fadeStep() {}
  void nameTagStep();
  void kigenHukidasiStep() {}
  void hukidasiLoops() {}
  void touchCollect() {}
  void movieStopsTimer() {}
  void kigen_cntDown() {}
  void hukidasiTimer() {}
  void hukidasiBar() {}
  void hukidasiSpawn() {}
  void heartsFly() {}
  void kigenHeartsFly() {}
  void feverStep() {}
  void hukidasiRemove() {}

  // Taps.
  bool fading() const { return fadeFlg != 0; }
  void _touchDown() {}
  void _touchUp() {}
  void _touchMove() {}
  void kaoTap() {}
  void _open_reward() {}

  bool adOnScreen() const;
  bool noticeOpen() const;
  std::shared_ptr<pf::Bitmap> heyaPicture_;
};
