#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/BaseScene.h"
#include "game/kaisyuHukidasi.h"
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
class charTapHeart;
class hukidasiAd;
class rewardPop;
class rewardPresent;
class VideoRewards;
class kigenkaraHeart;
class kigenHukidasi;

// The man's room, the screen on which play happens: one of the hub's sub-screens, placed in
// the hub's art. The hub calls `_init` and `_start` once when it starts, `_loop` every frame
// (also beneath the tree, a conversation or an ending), `_chudan` and `_active` around a
// suspension and `_remove` when it leaves. One room lives from one conversation to the next:
// what must outlast it goes into the save (`soTyudanSyori`) and the next room's start reads
// it back.
//
// The frame step and the start run their steps in a fixed order; the steps that belong to the
// bubbles, the heart gauge, the mood and the fever are members of their own.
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
  void _fadeKaisi();
  // Redraws the gauge, counting one heart more when `add`, and then checks whether a
  // conversation is due (unless one is being triggered).
  void nokori_time(bool add);
  // Triggers the first conversation of the stage whose threshold the count has reached and
  // that has not been answered yet.
  void kaiwa_timing_check(bool advance);
  // The new-monologue badge.
  void _reloadNewHitori();
  // A mood heart has reached the man: one mood tap, unless the mood is at the top or a fever
  // runs.
  void _ikemenTouch();

  // Flying hearts: a collected bubble's heart sets out from `point` (stage coordinates); a
  // heart that has landed is taken away and counted on the gauge.
  void createHeart(pf::Point point);
  void _HeartUp(charTapHeart& heart);

  // The fade stage (0 none, 1 a conversation was triggered, 2 the cover fades in) and the
  // fever stage (0 none, 1 coffee clip and cross-fade, 2 fever running).
  int _is_fade() const { return fadeFlg; }
  int _is_fever() const { return feverStat; }
  // Rewards: spending a ticket on a fever (the reward popup's use button), watching a video
  // (its watch button), the video's reward, the end of the wait between rewards.
  void _startFever();
  void _play_reward();
  void _rewardEnd();
  void reward_mireruyo();
  int _is_reward() const { return rewardFlg; }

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
  // Passes of the gauge heart clip during fade stage 1.
  int fadeMatiCnt = 0;
  // The conversation being triggered is the stage's third.
  bool sankaime = false;
  double base_width = 0;
  pf::BitmapDataPtr barBmp;
  pf::Point endKaiwaTg;
  // Hearts on their way to the gauge; set when one sets out, cleared once none is left.
  std::vector<std::shared_ptr<charTapHeart>> heartArr;
  bool heartFlg = false;
  // Mood: the level (0 to 5) and the tap value within it; where mood hearts start (the face)
  // and go (the figure), stage coordinates; the mood hearts (at most 20), the tap sparkles and
  // the man's heart effects (at most 5 each), and the mood-line bubble, made on first use.
  int kigenLevel = 0;
  double kigenTap = 0;
  pf::Point kigenHeartStartP;
  pf::Point kigenHeartEndP;
  std::vector<std::shared_ptr<kigenkaraHeart>> kigenHeart;
  std::vector<std::shared_ptr<pf::MovieClip>> touchHosiArray, touchHeartArray;
  std::shared_ptr<kigenHukidasi> kigen_hukidasi;
  // Bubbles: the open ones in creation order (collected and cleared ones until they have
  // vanished), their number and limit, the open ones per spot, the timer (frames).
  std::vector<std::shared_ptr<kaisyuHukidasi>> talkArray;
  int talkCnt = 0;
  static constexpr int HUKIDASI_MAX = 20;
  kaisyuHukidasi::SpotCounts hukidasiZentaisu{100, 0, 0, 0, 0, 0};
  int hukidasiCnt = 0;
  double hitoribase_height = 0;
  // Collection: the finger is down on the room, where (stage coordinates), bubbles collected
  // in this press, and the speech-bubble ad's flag (a press collected 3 or more).
  bool touchFlg = false;
  pf::Point touchPoint;
  int ikkiniKesitakazu = 0;
  bool ikkinikietakaraAd = false;
  // The ad manager's answer when the last flying heart landed, and the speech-bubble ad,
  // made on first use.
  bool sinsaCheck = false;
  std::shared_ptr<hukidasiAd> hukidasi_ad;
  // Fever and rewarded video.
  int feverStat = 0;
  int feverCnt = 0;
  // The coffee clip of fever stage 1, made on first use.
  std::shared_ptr<pf::MovieClip> fever_coffee;
  int rewardFlg = 0;
  int imanoTickt = 0;
  VideoRewards* videoRewards = nullptr;
  std::shared_ptr<rewardPop> reward_pop;
  std::shared_ptr<rewardPresent> reward_prePop;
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
  // The gauge: its fill (`_mask`), colour-bar holder, dividers and texts; the bubble timer bar
  // (`footer._hitorigoto._mask`); the new-monologue badge.
  std::shared_ptr<pf::DisplayObject> gaugeFill, sikiri_1, sikiri_2, timerBar, new_hitori;
  std::shared_ptr<pf::DisplayObjectContainer> _iroBar;
  std::shared_ptr<pf::TextField> nokori_mae, nokori;

 private:
  // Start steps.
  void registerTaps();
  void okaeriStart();
  void readSave();
  void kigenFaceDraw();
  void rearmEnding();
  void stagePoints();
  void hukidasiRestore();
  void houtikaraHukki();
  void tutorialStart();
  void tuneOrAdLayer();
  void ticketLabel();

  // Frame steps.
  void adStep();
  void hukidasiAdClose();
  void okaeriStep();
  void raisePopups();
  void rewardPopStep();
  void fadeStep();
  void nameTagStep();
  void kigenHukidasiStep();
  void hukidasiLoops();
  void touchCollect();
  void movieStopsTimer() { hukidasiCnt = 0; }
  void kigen_cntDown();
  void hukidasiTimer();
  void hukidasiBar();
  void hukidasiSpawn();
  void heartsFly();
  void kigenHeartsFly();
  void feverStep();
  // The end of the cross-fade: the fever runs, the mood at the top.
  void feverBegins();
  void hukidasiRemove();

  // Mood. The numbers of each level, read from the tables at the start: level L holds while the
  // taps are at least `low` (U(L - 1)) and rises when they reach `high` (U(L)); a frame drains
  // `step` taps (a whole level in D(L + 1) frames) and a bubble comes every `wait` frames
  // (`fps` x H(L + 1)). A level whose numbers would divide by zero neither drains nor times
  // bubbles (step and wait 0) and shows no progress.
  struct MoodLevel {
    double low = 0, high = 0, step = 0;
    int wait = 0;
    double share(double taps) const { return high > low ? (taps - low) / (high - low) : 0; }
  };
  void readMoodTuning();
  // One frame's drain of the level; true when the level fell.
  bool kigenDrain();
  // The level becomes `level`; the bubble timer keeps its share of the wait.
  void kigenChange(int level);
  // The face's progress bar from `taps`.
  void kigenFill(double taps);
  // Of a pool of at most 5 clips: a new one at `at` (room coordinates) while fewer exist, else
  // the first that has reached its frame `finished`, moved there; played from frame 2. None
  // when all are playing.
  void playEffect(std::vector<std::shared_ptr<pf::MovieClip>>& pool, const char* symbol, int finished, pf::Point at);
  void kigenLine();

  // Bubbles.
  void hukidasiCreate();
  // A bubble on top of the room: a new one (no 0) or a saved one at its place.
  void addBubble(int no, double x, double y);
  // The bubbles' wait between spawns at the current mood (frames).
  int hukidasiWait();
  // The open popups back above what the room has just added: all of them over a new bubble,
  // the reward popup and the notice over a new heart.
  void raiseOverBubble();
  void raiseOverHeart();
  void hukidasiAdRule();
  void hukidasiAdOpen();
  // S1 to S3 of the current stage: the sums of its first n thresholds (index 0 holds 0).
  using Thresholds = std::array<int, 4>;
  Thresholds thresholds();

  // Taps.
  bool fading() const { return fadeFlg != 0; }
  void _touchDown(const pf::MouseEvent& e);
  void _touchUp();
  void _touchMove(const pf::MouseEvent& e);
  void kaoTap(const pf::MouseEvent& e);
  void _open_reward();

  bool adOnScreen() const;
  bool hukidasiAdShown() const;
  bool noticeOpen() const;
  bool tutorialOpen() const;
  bool rewardPopOpen() const;
  bool thanksOpen() const;
  bool videoPlaying() const;
  std::array<MoodLevel, 6> mood_{};
  // The level at which taps are ignored (the top level of the tables, at most 5).
  int topMood_ = 5;
  std::shared_ptr<pf::Bitmap> heyaPicture_;
  std::shared_ptr<pf::Bitmap> barPicture_;
  // Set by `_remove`: hearts no longer set out.
  bool removed_ = false;
};
