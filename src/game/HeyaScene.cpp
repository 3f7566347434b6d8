#include "game/HeyaScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <utility>

#include "core/AdApi.h"
#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/MainShori.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/MyUtil.h"
#include "core/SaveCatalogue.h"
#include "core/Pro.h"
#include "core/SoundMaster.h"
#include "core/Tables.h"
#include "game/GameScene.h"
#include "game/IFTreeScene.h"
#include "game/charTapHeart.h"
#include "game/kareKigenKao.h"
#include "game/kareNameTag.h"
#include "game/kigenHukidasi.h"
#include "game/kigenkaraHeart.h"
#include "game/replayEndPop.h"
#include "game/rewardPop.h"
#include "game/rewardPresent.h"
#include "game/tenbin_heart.h"
#include "game/tyutoGattai.h"
#include "platform/ArtLibrary.h"
#include "services/hukidasiAd.h"
#include "services/VideoRewards.h"

namespace {

constexpr double kIkemenX = 315, kIkemenY = 475;
constexpr double kNameTagX = 315, kNameTagY = 602;
constexpr double kRewardPopX = 321, kRewardPopY = 464;
constexpr double kThanksX = 320, kThanksY = 480;
constexpr double kFadeStep = 0.05;
// Welcome-back bubble: where it opens, holds, and ends.
constexpr int kOkaeriOpen = 2, kOkaeriHold = 14, kOkaeriClose = 15, kOkaeriEnd = 25;
// The gauge clips rest here while no conversation is being triggered.
constexpr int kGaugeParked = 2;
constexpr int kTopMood = 5;
// Conversations answered in a stage before the count returns to 0.
constexpr int kMaxAnswered = 2;
// The conversations of a stage.
constexpr int kConversations = 3;
// The monologues of a stage.
constexpr int kMonologues = 8;
// A press that collects this many bubbles earns the speech-bubble ad.
constexpr int kAdCollection = 3;
// The speech-bubble ad shows at this mood level or below.
constexpr int kAdMood = 3;
constexpr double kHukidasiAdX = 330, kHukidasiAdY = 488;
// Mood hearts in the room at most; tap sparkles and the man's heart effects at most, and the
// frames on which they have finished.
constexpr std::size_t kMoodHearts = 20;
constexpr std::size_t kEffects = 5;
constexpr int kHosiDone = 29, kHeartEffectDone = 31;
constexpr int kEffectStart = 2;
// The mood-line bubble stands this far above the figure.
constexpr double kKigenLineAbove = 100;
// Fever: where the coffee clip stands (its look covers the stage) and the frame it rests on;
// the fever's length and when its tune starts fading out (seconds); the taps it leaves (level
// 5's threshold of the shipped tuning, as a fresh man starts).
constexpr double kCoffeeX = -100, kCoffeeY = -100;
constexpr int kCoffeeEnd = 157;
constexpr int kFeverSeconds = 10, kFeverFadeSeconds = 9;
constexpr double kFeverTaps = 138;
// Time away brings one bubble for every this many seconds.
constexpr int64_t kCatchUpBubbleSeconds = 120;

// Whole seconds of `ms`, toward zero, within 64 bits.
int64_t wholeSeconds(double ms) {
  const double s = std::trunc(ms / 1000);
  if (s >= 9.2e18) return INT64_MAX;
  if (s <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(s);
}

// part / whole rounded to two decimals, half up (whole numbers, so no binary fraction decides
// a tie); 0 for an empty whole.
double hundredths(int part, int whole) {
  if (whole <= 0) return 0;
  return static_cast<double>((200LL * part + whole) / (2LL * whole)) / 100;
}

void ignoreTouches(pf::DisplayObjectContainer* element) {
  if (!element) return;
  element->setMouseEnabled(false);
  element->setMouseChildren(false);
}

// The branch heads of level 3, where the merged meter is shown the first time.
bool levelThreeHead(int stage) { return stage == 4 || stage == 7 || stage == 10 || stage == 13; }

// Whether the pending ending's number exists in its kind.
bool endingExists(Tables& tables, int no, bool bad, bool happy) {
  if (bad) return no >= 1 && no <= 48;
  if (happy) return no >= 1 && no <= 16;
  return tables.getEndTiming_1from2(no)[1].toInt() != 0;
}

}  // namespace

HeyaScene::HeyaScene() {
  pf::ArtLibrary::shared().build(*this, "HeyaScene");
  _haikei = child<pf::MovieClip>("_haikei");
  fadeMC = child<pf::MovieClip>("fadeMC");
  feverHaikei = child<pf::MovieClip>("feverHaikei");
  okaeriHukidasi = child<pf::MovieClip>("okaeriHukidasi");
  header = child<pf::MovieClip>("header");
  footer = child<pf::MovieClip>("footer");
  gaugeHeart = child<pf::MovieClip>("header.nokori_heart.gaugeHeart");
  gaugeHikari = child<pf::MovieClip>("header.nokori_heart.gaugeHikari");
  zikan_text = child<pf::TextField>("header.part_obi.zikan_text");
  ticket_txt = child<pf::TextField>("header._reward._nokori");
  gaugeFill = child<pf::DisplayObject>("header.nokori_heart._mask");
  _iroBar = child<pf::DisplayObjectContainer>("header.nokori_heart._iroBar");
  sikiri_1 = child<pf::DisplayObject>("header.nokori_heart.sikiri_1");
  sikiri_2 = child<pf::DisplayObject>("header.nokori_heart.sikiri_2");
  nokori_mae = child<pf::TextField>("header.nokori_heart.nokori_mae");
  nokori = child<pf::TextField>("header.nokori_heart.nokori");
  timerBar = child<pf::DisplayObject>("footer._hitorigoto._mask");
  new_hitori = child<pf::DisplayObject>("footer.new_hitori");
  tenbin = pf::placeInHolder(*this, "header.tenbin_heart", std::make_shared<tenbin_heart>());
  kare_kigen = pf::placeInHolder(*this, "footer.kare_kigen", std::make_shared<kareKigenKao>());
  // The gauge heart reports each pass of its loop to the room.
  setOperation("_fadeKaisi", [this] { _fadeKaisi(); });

  // No man chosen: the hub shows the selection and never starts this room.
  if (main->pro->hinan_human == 0) return;

  hosei = MainShori::hosei(*main);
  header->setY(header->y() - hosei);
  footer->setY(footer->y() + hosei);

  _ikemen = std::make_shared<IkemenBase>();
  _ikemen->setName("_ikemen");
  _ikemen->removeChildren();
  _ikemen->setPosition(kIkemenX, kIkemenY);
  addChild(_ikemen);
  _ikemen->_init(this);
  raiseToTop(footer.get());

  ignoreTouches(_haikei.get());
  ignoreTouches(feverHaikei.get());
  ignoreTouches(child<pf::DisplayObjectContainer>("footer.new_hitori").get());

  heya_change();
  videoRewards = &VideoRewards::getInstance();
  videoRewards->create(ROOMMATE_VIDEO_KEY_IOS, ROOMMATE_VIDEO_KEY_ANDROID);

  feverHaikei->gotoAndStop(1);
  feverHaikei->setVisible(false);
  for (const auto& clip : {gaugeHeart, gaugeHikari}) {
    clip->gotoAndStop(kGaugeParked);
    clip->setVisible(false);
  }
}

HeyaScene::~HeyaScene() = default;

void HeyaScene::_init(GameScene& owner) { parentMC = &owner; }

// Start ------------------------------------------------------------------------------------------

void HeyaScene::_start() {
  fadeMC->setVisible(false);
  registerTaps();
  okaeriStart();
  readSave();
  ticketLabel();
  kigenFaceDraw();
  base_width = gaugeFill->width();
  hitoribase_height = timerBar->height();
  if (main->so->data["endNo"].toInt() != 0) rearmEnding();
  stagePoints();
  hukidasiRestore();
  pf::Value& data = main->so->data;
  if (data["tudukeruSitayo"].toInt() == 0) {
    houtikaraHukki();
  } else {
    data["tudukeruSitayo"] = 0;
  }
  _reloadNewHitori();
  nokori_time(false);
  raiseToTop(okaeriHukidasi.get());
  tutorialStart();
  main->so->flush();
  tuneOrAdLayer();
}

void HeyaScene::registerTaps() {
  MyClickManager& taps = *main->myClickManager;
  // Every button waits while a conversation is being triggered.
  const auto button = [this, &taps](const char* path, auto action) {
    taps.addEventListener(child<pf::DisplayObject>(path), [this, action](pf::MouseEvent&) {
      if (!fading()) action();
    });
  };
  button("footer.settei_btn", [this] {
    parentMC->_open_setting();
    main->soundMaster->playSE("button");
  });
  button("header.osusume_btn", [this] {
    if (main->adManager) main->adManager->_start_jishaWall();
    main->soundMaster->playSE("button");
  });
  button("header.tenbin_heart", [this] { parentMC->open_setumei(); });
  taps.setDownMeido(tenbin.get(), 0);
  button("footer.personal_btn", [this] {
    parentMC->_stopAds_mh();
    parentMC->_openTree();
    main->soundMaster->playSE("button");
  });
  taps.addEventListener(child<pf::DisplayObject>("footer.kare_kigen"), [this](pf::MouseEvent& e) { kaoTap(e); });
  button("header._reward", [this] { _open_reward(); });
  taps.addEventListenerDownUp(
      self(), [this](pf::MouseEvent& e) { _touchDown(e); }, [this](pf::MouseEvent&) { _touchUp(); });
  taps.addEventListenerMove(self(), [this](pf::MouseEvent& e) { _touchMove(e); });
  // A press that leaves the room (out of the window, onto an overlay of the hub) gets no
  // release here: leaving ends it as a release does.
  taps.addEventListenerOut(self(), [this](pf::MouseEvent&) { _touchUp(); });
  taps.setDownMeido(this, 0);
}

void HeyaScene::okaeriStart() {
  okaeriCnt = 0;
  if (main->okaeriFlg == 1) {
    okaeriHukidasi->setVisible(true);
    okaeriHukidasi->gotoAndPlay(kOkaeriOpen);
    main->okaeriFlg = 0;
  } else {
    okaeriHukidasi->setVisible(false);
    okaeriHukidasi->gotoAndStop(kOkaeriOpen);
  }
}

// The room state from the save. Values a damaged save holds outside what play writes are
// brought back into range, with a line on stderr, and written back for the next flush.
void HeyaScene::readSave() {
  pf::Value& data = main->so->data;
  _num_kaiwa = data["num_kaiwa"].toInt();
  if (_num_kaiwa > kMaxAnswered) {
    std::cerr << "room: num_kaiwa " << _num_kaiwa << " in the save is above " << kMaxAnswered << "; read as "
              << kMaxAnswered << "\n";
    _num_kaiwa = kMaxAnswered;
    data["num_kaiwa"] = _num_kaiwa;
  }
  _is_kaiwa = data["is_kaiwa"].toInt();
  _kaiwa_heart = data["kaiwa_heart"].toInt();
  matuTime = data["mati_heart"].toInt();

  readMoodTuning();
  kigenLevel = data["kigenLevel"].toInt();
  if (kigenLevel < 0 || kigenLevel > kTopMood) {
    const int level = std::clamp(kigenLevel, 0, kTopMood);
    std::cerr << "room: kigenLevel " << kigenLevel << " in the save is outside 0 to " << kTopMood << "; read as "
              << level << "\n";
    kigenLevel = level;
    data["kigenLevel"] = kigenLevel;
  }
  // The taps of level L lie between the thresholds of levels L - 1 and L.
  const double low = mood_[static_cast<std::size_t>(kigenLevel)].low;
  const double high = std::max(low, mood_[static_cast<std::size_t>(kigenLevel)].high);
  const double taps = data["kigenTap"].toDouble();
  if (std::isnan(taps) || taps < low || taps > high) {
    const double kept = std::isnan(taps) ? low : std::clamp(taps, low, high);
    std::cerr << "room: kigenTap " << taps << " in the save is outside " << low << " to " << high << " for level "
              << kigenLevel << "; read as " << kept << "\n";
    data["kigenTap"] = kept;
  }
  kigenTap = std::trunc(data["kigenTap"].toDouble());

  rewardFlg = data["rewardFlg"].toInt();
  imanoTickt = data["feverticket"].toInt();
}

void HeyaScene::rearmEnding() {
  pf::Value& data = main->so->data;
  const int no = data["endNo"].toInt();
  const bool bad = data["is_bad"].toBool();
  const bool happy = data["is_happy"].toBool();
  Tables& tables = *main->_tables;
  if (!endingExists(tables, no, bad, happy)) {
    std::cerr << "room: the pending ending " << no << (bad ? " (bad)" : happy ? " (happy)" : "")
              << " in the save does not exist; it is dropped\n";
    SaveCatalogue::clearPendingEnding(data);
    return;
  }
  if (bad || happy) {
    parentMC->_end_set(0, no, bad, happy);
  } else {
    const pf::Value at = tables.getEndTiming_1from2(no);
    parentMC->_end_set(at[1].toInt(), at[2].toInt(), false, false);
  }
  if (!replayEnd_pop) {
    replayEnd_pop = std::make_shared<replayEndPop>();
    replayEnd_pop->setName("replayEnd_pop");
    addChild(replayEnd_pop);
    replayEnd_pop->_init(*parentMC);
  }
  data["oboemasu_hukidasi"] = pf::Value::list();
  okaeriSinai();
}

void HeyaScene::stagePoints() {
  endKaiwaTg = MyUtil::localToStage(*child<pf::DisplayObject>("header.nokori_heart"));
  if (auto face = kare_kigen->child<pf::DisplayObject>("gokigenFace")) kigenHeartStartP = MyUtil::localToStage(*face);
  kigenHeartEndP = MyUtil::localToStage(*_ikemen);
}

void HeyaScene::tutorialStart() {
  pf::Value& data = main->so->data;
  if (!levelThreeHead(_ikemen->_ike_shinkodo()) || _num_kaiwa != 0 || data["saw_gattaiMeter"].toInt() != 0) return;
  tutGattai_pop = tyutoGattai::create();
  tutGattai_pop->setName("tutGattai_pop");
  tutGattai_pop->setPosition(0, 0);
  addChild(tutGattai_pop);
  data["saw_gattaiMeter"] = 1;
}

// The first room after a launch (or the opening) plays the tune; every later one opens the
// rectangle-ad layer, which plays the tune when it closes.
void HeyaScene::tuneOrAdLayer() {
  if (main->interAdFlg == 1) {
    parentMC->_open_fade();
  } else {
    main->interAdFlg = 1;
    main->soundMaster->playBGM("heya_bgm");
  }
}

// Frame ------------------------------------------------------------------------------------------

void HeyaScene::_loop() {
  adStep();
  okaeriStep();
  raisePopups();
  rewardPopStep();
  if (fadeFlg == 2) {
    fadeStep();
    return;
  }
  nameTagStep();
  kigenHukidasiStep();
  hukidasiLoops();
  touchCollect();
  if (parentMC->movie_check_noReplay()) movieStopsTimer();
  kigen_cntDown();
  hukidasiTimer();
  hukidasiBar();
  kare_kigen->_loop();
  hukidasiSpawn();
  if (adOnScreen()) return;
  heartsFly();
  kigenHeartsFly();
  if (!parentMC->start_check() && noticeOpen()) return;
  tenbin->setPer();
  _ikemen->_loop();
  feverStep();
  hukidasiRemove();
}

bool HeyaScene::adOnScreen() const {
  const IFAdManager* ads = main->adManager.get();
  return ads && (ads->_is_disp_interAdMC() || ads->_is_disp_jishaWall() || ads->_is_disp_jishaZengamen());
}

bool HeyaScene::rewardPopOpen() const { return reward_pop && reward_pop->stat == 1; }

bool HeyaScene::thanksOpen() const { return reward_prePop && reward_prePop->_is_stat() == 1; }

bool HeyaScene::videoPlaying() const { return videoRewards && videoRewards->inPlayingVideo(); }

bool HeyaScene::noticeOpen() const { return replayEnd_pop && replayEnd_pop->_is_stat() == 1; }

void HeyaScene::okaeriStep() {
  if (okaeriHukidasi->currentFrame() != kOkaeriHold) return;
  if (++okaeriCnt < main->fps * 2) return;
  okaeriHukidasi->gotoAndPlay(kOkaeriClose);
  okaeriCnt = 0;
}

void HeyaScene::ticketLabel() { ticket_txt->setText("×" + std::to_string(imanoTickt)); }

void HeyaScene::rewardPopStep() {
  if (reward_pop && reward_pop->stat == 1) reward_pop->reloadTime(parentMC->_gsNowTime);
}

void HeyaScene::raisePopups() {
  if (noticeOpen()) raiseToTop(replayEnd_pop.get());
  if (tutGattai_pop && tutGattai_pop->_is_stat() == 1) raiseToTop(tutGattai_pop.get());
}

void HeyaScene::nameTagStep() {
  if (!nameTagFlg) return;
  switch (nameTagStat) {
    case 1:
      _nameTag->setAlpha(_nameTag->alpha() + kFadeStep);
      if (_nameTag->alpha() >= 1) {
        _nameTag->setAlpha(1);
        nameTagStat = 2;
      }
      break;
    case 2:
      if (++nameTagCnt >= main->fps * 2) {
        nameTagStat = 3;
        nameTagCnt = 0;
      }
      break;
    case 3:
      _nameTag->setAlpha(_nameTag->alpha() - kFadeStep);
      if (_nameTag->alpha() <= 0) {
        _nameTag->setAlpha(1);
        _nameTag->setVisible(false);
        nameTagStat = 0;
        nameTagFlg = false;
      }
      break;
    default:
      break;
  }
}

bool HeyaScene::tutorialOpen() const { return tutGattai_pop && tutGattai_pop->_is_stat() == 1; }

// Mood -------------------------------------------------------------------------------------------

// The numbers of tables 9 to 11 for each level. An edited table that would divide by zero (no
// drain frames, no seconds between bubbles, a threshold equal to the one below) leaves that
// level without a drain, a bubble timer or progress, with one line on stderr.
void HeyaScene::readMoodTuning() {
  Tables& tables = *main->_tables;
  std::string faults;
  for (int level = 0; level <= kTopMood; ++level) {
    MoodLevel& m = mood_[static_cast<std::size_t>(level)];
    m.low = tables.getKigenUp(level - 1);
    m.high = tables.getKigenUp(level);
    const int frames = tables.getKigenDown(level + 1);
    const int seconds = tables.getHukidasiTime(level + 1);
    std::string fault;
    if (frames <= 0) fault += ", no drain frames";
    if (seconds <= 0) fault += ", no seconds between bubbles";
    if (m.high <= m.low) fault += ", a threshold not above the one below";
    const bool drains = frames > 0 && m.high > m.low;
    m.step = drains ? (m.high - m.low) / frames : 0;
    m.wait = seconds > 0 ? main->fps * seconds : 0;
    if (!fault.empty()) faults += "; level " + std::to_string(level) + ": " + fault.substr(2);
  }
  topMood_ = std::clamp(tables.getHukidasiTimeLength(), 0, kTopMood);
  if (!faults.empty()) {
    std::cerr << "room: the mood tuning of common.txt would divide by zero (" << faults.substr(2)
              << "); such a level neither drains nor times bubbles\n";
  }
}

void HeyaScene::kigenFaceDraw() {
  kare_kigen->kare_kigen(kigenLevel);
  kigenFill(kigenTap);
}

void HeyaScene::kigenFill(double taps) { kare_kigen->_upBar(mood_[static_cast<std::size_t>(kigenLevel)].share(taps)); }

void HeyaScene::kigenChange(int level) {
  const int64_t before = mood_[static_cast<std::size_t>(kigenLevel)].wait;
  const int64_t after = mood_[static_cast<std::size_t>(level)].wait;
  // The same share of the new wait, in whole numbers so that no rounding decides the frame.
  hukidasiCnt = before > 0 && after > 0 ? static_cast<int>(after * hukidasiCnt / before) : 0;
  kigenLevel = level;
}

bool HeyaScene::kigenDrain() {
  const MoodLevel& m = mood_[static_cast<std::size_t>(kigenLevel)];
  kigenTap = std::max(0.0, kigenTap - m.step);
  if (kigenLevel == 0 || kigenTap >= m.low) return false;
  kigenChange(kigenLevel - 1);
  return true;
}

// Step 11: the mood drains while a whole tap is left; below one it stands still.
void HeyaScene::kigen_cntDown() {
  if (fadeFlg > 0 || parentMC->movie_check_noReplay() || feverStat == 1 || parentMC->tutAru() ||
      parentMC->rectanAdCheck() || tutorialOpen() || videoPlaying()) {
    return;
  }
  if (std::trunc(kigenTap) > 0) {
    if (kigenDrain()) kare_kigen->kare_kigen(kigenLevel);
    kigenFill(kigenTap);
  } else if (kigenTap <= 0) {
    kigenTap = 0;
  }
}

// Time away, from the last state save (`tyudan_time`) to the game clock: the mood drains as the
// frames would have drained it, at most down to no whole tap (so a long absence costs no more
// than a full drain), and, with no ending pending, a bubble comes for every two minutes, until
// 20 are open. A clock that went back catches up nothing.
void HeyaScene::houtikaraHukki() {
  const pf::Value& data = std::as_const(main->so->data);
  if (data["endStat"].toInt() > 0) return;
  const double since = data["tyudan_time"].toDouble();
  if (since == 0) return;
  if (!std::isfinite(since)) {
    std::cerr << "room: tyudan_time " << since << " in the save is no time; the time away is not caught up\n";
    return;
  }
  const int64_t seconds = wholeSeconds(parentMC->_gsNowTime - since);
  if (seconds <= 0) return;

  const int64_t fps = std::max(main->fps, 1);
  const int64_t steps = seconds > INT64_MAX / fps ? INT64_MAX : seconds * fps;
  for (int64_t i = 0; i < steps; ++i) {
    if (std::trunc(kigenTap) <= 0) {
      kigenTap = 0;
      break;
    }
    // A level without a drain stays as it is.
    if (mood_[static_cast<std::size_t>(kigenLevel)].step <= 0) break;
    kigenDrain();
  }
  kare_kigen->kare_kigen(kigenLevel);
  kigenFill(kigenTap);

  if (data["endNo"].toInt() != 0) return;
  for (int64_t n = seconds / kCatchUpBubbleSeconds; n > 0 && talkCnt < HUKIDASI_MAX; --n) {
    const int open = talkCnt;
    hukidasiCreate();
    // A refusal now (a fade, the ad layer, a video) holds for every later attempt.
    if (talkCnt == open) break;
  }
}

// A tap on the mood face sends a mood heart to the man and a sparkle where it landed.
void HeyaScene::kaoTap(const pf::MouseEvent& e) {
  if (fading()) return;
  if (kigenHeart.size() < kMoodHearts) {
    auto heart = std::make_shared<kigenkaraHeart>();
    // Hearts setting out over the face must not take its next tap.
    heart->setMouseEnabled(false);
    heart->setMouseChildren(false);
    heart->setPosition(kigenHeartStartP.x, kigenHeartStartP.y);
    addChild(heart);
    heart->_init(*this);
    heart->_setGoal(kigenHeartEndP);
    kigenHeart.push_back(std::move(heart));
  } else {
    const auto idle = std::ranges::find_if(kigenHeart, [](const auto& h) { return h->_is_stat() == 0; });
    if (idle != kigenHeart.end()) {
      (*idle)->_startReset(kigenHeartStartP);
      (*idle)->_setGoal(kigenHeartEndP);
      raiseToTop(idle->get());
    }
  }
  playEffect(touchHosiArray, "hosiEffect", kHosiDone, globalToLocal({e.stageX, e.stageY}));
}

void HeyaScene::playEffect(std::vector<std::shared_ptr<pf::MovieClip>>& pool, const char* symbol, int finished,
                           pf::Point at) {
  std::shared_ptr<pf::MovieClip> clip;
  if (pool.size() < kEffects) {
    clip = pf::ArtLibrary::shared().createClip(symbol);
    if (!clip) return;
    clip->setMouseEnabled(false);
    clip->setMouseChildren(false);
    addChild(clip);
    pool.push_back(clip);
  } else {
    const auto done = std::ranges::find_if(pool, [finished](const auto& c) { return c->currentFrame() == finished; });
    if (done == pool.end()) return;
    clip = *done;
  }
  clip->setPosition(at.x, at.y);
  clip->playFrom(kEffectStart);
}

void HeyaScene::_ikemenTouch() {
  main->soundMaster->playSE("tap");
  if (kigenLevel >= topMood_ || feverStat != 0) return;
  _ikemen->_ikemenTouch();
  kigenTap += 1;
  playEffect(touchHeartArray, "heartEffect", kHeartEffectDone, globalToLocal(kigenHeartEndP));
  kigenLine();
  // A save may hold the taps right at the threshold: reaching it, not only hitting it, raises.
  if (std::trunc(kigenTap) >= mood_[static_cast<std::size_t>(kigenLevel)].high) {
    kigenChange(kigenLevel + 1);
    kare_kigen->kare_kigen(kigenLevel);
    main->soundMaster->playSE("kigenUp");
  }
  kigenFill(std::trunc(kigenTap));
}

// The mood-line bubble, made on first use above the figure, shows its next line over the room.
void HeyaScene::kigenLine() {
  if (!kigen_hukidasi) {
    kigen_hukidasi = std::make_shared<kigenHukidasi>();
    kigen_hukidasi->setName("kigen_hukidasi");
    kigen_hukidasi->setPosition(_ikemen->x(), _ikemen->y() - kKigenLineAbove);
    addChild(kigen_hukidasi);
  }
  raiseToTop(kigen_hukidasi.get());
  raiseOverBubble();
  kigen_hukidasi->_startAnim();
}

void HeyaScene::kigenHukidasiStep() {
  if (kigen_hukidasi) kigen_hukidasi->_loop();
}

void HeyaScene::kigenHeartsFly() {
  for (const auto& heart : kigenHeart) {
    if (heart->_is_stat() == 1) heart->_loop();
  }
}

// Bubbles ----------------------------------------------------------------------------------------

// The saved bubbles come back where they were, in their order. Entries a damaged save holds
// (no list, a monologue outside 1 to 8, a position that is no number) and those past the limit
// are left out, with one line on stderr.
void HeyaScene::hukidasiRestore() {
  const pf::Value& saved = std::as_const(main->so->data)["oboemasu_hukidasi"];
  const auto position = [](const pf::Value& v) { return v.isNumber() && std::isfinite(v.toDouble()); };
  int dropped = 0;
  for (const pf::Value& entry : saved.items()) {
    const pf::Value& no = entry[1];
    const bool whole = no.isNumber() && no.toDouble() == no.toInt();
    if (!entry.isList() || !whole || no.toInt() < 1 || no.toInt() > kMonologues || !position(entry[2]) ||
        !position(entry[3]) || talkCnt >= HUKIDASI_MAX) {
      ++dropped;
      continue;
    }
    addBubble(no.toInt(), entry[2].toDouble(), entry[3].toDouble());
  }
  const bool list = saved.isList() || saved.isUndefined();
  if (dropped > 0 || !list) {
    std::cerr << "room: oboemasu_hukidasi in the save "
              << (list ? "has " + std::to_string(dropped) + " damaged or surplus entries (at most " +
                             std::to_string(HUKIDASI_MAX) + " bubbles); they are left out"
                       : std::string("is no list; no bubble is restored"))
              << "\n";
  }
}

void HeyaScene::addBubble(int no, double x, double y) {
  auto bubble = std::make_shared<kaisyuHukidasi>();
  addChild(bubble);
  bubble->_init(*this, no, x, y);
  talkArray.push_back(std::move(bubble));
  ++talkCnt;
}

int HeyaScene::hukidasiWait() { return mood_[static_cast<std::size_t>(kigenLevel)].wait; }

void HeyaScene::hukidasiLoops() {
  for (const auto& bubble : talkArray) bubble->_loop();
}

void HeyaScene::hukidasiTimer() {
  if (fadeFlg > 0 || feverStat == 1 || parentMC->tutAru() || parentMC->rectanAdCheck() || tutorialOpen() ||
      videoPlaying()) {
    return;
  }
  if (talkCnt >= HUKIDASI_MAX || noticeOpen()) {
    hukidasiCnt = 0;
  } else {
    ++hukidasiCnt;
  }
}

void HeyaScene::hukidasiBar() {
  const int wait = hukidasiWait();
  const bool full = talkCnt >= HUKIDASI_MAX || noticeOpen() || wait <= 0;
  timerBar->setHeight(full ? hitoribase_height : hitoribase_height * hukidasiCnt / wait);
}

void HeyaScene::hukidasiSpawn() {
  // The fever brings a bubble every frame; a level without a wait brings none by the timer.
  const bool due = feverStat == 2 ? hukidasiCnt >= 1 : hukidasiWait() > 0 && hukidasiCnt >= hukidasiWait();
  if (!due) return;
  hukidasiCreate();
  hukidasiCnt = 0;
}

void HeyaScene::hukidasiCreate() {
  if (talkCnt >= HUKIDASI_MAX || fadeFlg > 0 || noticeOpen() || parentMC->rectanAdCheck() || videoPlaying()) return;
  addBubble(0, 0, 0);
  raiseOverBubble();
}

void HeyaScene::raiseOverBubble() {
  if (rewardPopOpen()) raiseToTop(reward_pop.get());
  if (feverStat == 1 && fever_coffee) raiseToTop(fever_coffee.get());
  if (noticeOpen()) raiseToTop(replayEnd_pop.get());
  if (thanksOpen()) raiseToTop(reward_prePop.get());
}

void HeyaScene::raiseOverHeart() {
  if (rewardPopOpen()) raiseToTop(reward_pop.get());
  if (noticeOpen()) raiseToTop(replayEnd_pop.get());
}

void HeyaScene::hukidasiRemove() {
  std::erase_if(talkArray, [this](const std::shared_ptr<kaisyuHukidasi>& bubble) {
    if (bubble->visible()) return false;
    removeChild(bubble.get());
    --talkCnt;
    return true;
  });
}

void HeyaScene::_reloadNewHitori() {
  const pf::Value& news = std::as_const(main->so->data)["newHitorigoto"];
  bool any = false;
  for (int type = 1; type <= 4 && !any; ++type) {
    for (int stage = 1; stage <= 15 && !any; ++stage) any = news[type][stage][0].toInt() > 0;
  }
  new_hitori->setVisible(any);
}

// Collection ------------------------------------------------------------------------------------

void HeyaScene::_touchDown(const pf::MouseEvent& e) {
  touchFlg = true;
  touchPoint = {e.stageX, e.stageY};
  ikkiniKesitakazu = 0;
}

void HeyaScene::_touchMove(const pf::MouseEvent& e) { touchPoint = {e.stageX, e.stageY}; }

void HeyaScene::_touchUp() {
  touchFlg = false;
  if (ikkiniKesitakazu >= kAdCollection) ikkinikietakaraAd = true;
}

// Every idle bubble whose drawn shape lies under the finger, once a frame while it is down.
void HeyaScene::touchCollect() {
  if (!touchFlg || talkCnt == 0 || fadeFlg > 0 || feverStat == 1) return;
  pf::Value& data = main->so->data;
  for (const auto& bubble : talkArray) {
    if (rewardPopOpen() || noticeOpen()) return;
    if (bubble->_is_stat() != 0 || !bubble->hitTestPoint(touchPoint.x, touchPoint.y, true)) continue;
    bubble->_start();
    if (data["endStat"].toInt() <= 0) data["kaiwa_heart"] = data["kaiwa_heart"].toInt() + 1;
    ++ikkiniKesitakazu;
  }
}

// Flying hearts ---------------------------------------------------------------------------------

void HeyaScene::createHeart(pf::Point point) {
  // Hearts do not outlive the room.
  if (removed_) return;
  heartFlg = true;
  auto heart = std::make_shared<charTapHeart>();
  heart->setMouseEnabled(false);
  heart->setMouseChildren(false);
  heart->setPosition(point.x, point.y);
  heartArr.push_back(heart);
  heart->_init(*this);
  heart->_start(endKaiwaTg);
  addChild(heart);
  raiseOverHeart();
}

void HeyaScene::heartsFly() {
  if (!heartFlg) return;
  // A heart leaves the list only when its fade ends, never in its step.
  for (const auto& heart : heartArr) heart->_loop();
  if (!heartArr.empty()) return;
  heartFlg = false;
  hukidasiAdRule();
}

void HeyaScene::_HeartUp(charTapHeart& heart) {
  std::erase_if(heartArr, [&](const std::shared_ptr<charTapHeart>& h) { return h.get() == &heart; });
  removeChild(&heart);
  _reloadNewHitori();
  // Hearts that land while a conversation is being triggered or played are lost.
  if (fadeFlg == 0 && !parentMC->movie_check_noReplay()) nokori_time(true);
}

// After a press that collected 3 or more, once the last heart has landed.
void HeyaScene::hukidasiAdRule() {
  const IFAdManager* ads = main->adManager.get();
  sinsaCheck = ads && ads->sinsaCheck();
  if (talkCnt == 0 && kigenLevel <= kAdMood && ikkinikietakaraAd && fadeFlg == 0 &&
      !parentMC->movie_check_noReplay() && sinsaCheck && parentMC->treeScene->_is_stat() != 1) {
    hukidasiAdOpen();
  }
  ikkinikietakaraAd = false;
}

void HeyaScene::hukidasiAdOpen() {
  if (!hukidasi_ad) {
    hukidasi_ad = std::make_shared<hukidasiAd>();
    hukidasi_ad->setName("hukidasi_ad");
    hukidasi_ad->setPosition(kHukidasiAdX, kHukidasiAdY);
    addChild(hukidasi_ad);
  }
  hukidasi_ad->_open();
  raiseToTop(hukidasi_ad.get());
  parentMC->interAdCnt = 0;
}

bool HeyaScene::hukidasiAdShown() const { return hukidasi_ad && hukidasi_ad->_is_stat() == 1; }

void HeyaScene::hukidasiAdClose() {
  if (hukidasiAdShown()) hukidasi_ad->_close();
}

// A full-screen ad closes the speech-bubble ad; otherwise it stays on top while open.
void HeyaScene::adStep() {
  if (adOnScreen()) {
    hukidasiAdClose();
  } else if (hukidasiAdShown()) {
    raiseToTop(hukidasi_ad.get());
  }
}

// Heart gauge and conversation trigger ---------------------------------------------------------

HeyaScene::Thresholds HeyaScene::thresholds() {
  Tables& tables = *main->_tables;
  const int type = main->pro->hinan_human;
  const int stage = main->so->data["ikemenShinkodo"].toInt();
  Thresholds sums{};
  for (int n = 1; n <= kConversations; ++n) sums[n] = sums[n - 1] + tables.getMatuTime(type, stage, n);
  return sums;
}

void HeyaScene::nokori_time(bool add) {
  const Thresholds sums = thresholds();
  matuTime = sums[kConversations];
  // The colour of the count before this call's heart.
  int colour = 1;
  for (int n = 1; n <= kConversations; ++n) colour += _kaiwa_heart >= sums[n];
  colour = std::min(colour, 3);
  sikiri_1->setX(gaugeFill->x() + base_width * hundredths(sums[1], matuTime));
  sikiri_2->setX(gaugeFill->x() + base_width * hundredths(sums[2], matuTime));
  barBmp = main->bitmapDataMaster->getIroBar(colour);
  if (!barPicture_) {
    barPicture_ = pf::showCentredIn(*_iroBar, barBmp);
  } else {
    pf::showCentred(*barPicture_, barBmp);
  }
  const pf::Value& data = main->so->data;
  const int endStat = data["endStat"].toInt();
  if (add && fadeFlg == 0 && endStat == 0) ++_kaiwa_heart;
  // The next conversation's threshold; the stage's total once the outcome is decided.
  const int next = endStat > 0 ? kConversations : std::clamp(data["num_kaiwa"].toInt() + 1, 1, kConversations);
  nokori_mae->setText(std::to_string(_kaiwa_heart));
  nokori->setText("/" + std::to_string(sums[next]));
  gaugeFill->setWidth(base_width * hundredths(_kaiwa_heart, matuTime));
  if (fadeFlg > 0) return;
  kaiwa_timing_check(true);
}

void HeyaScene::kaiwa_timing_check(bool advance) {
  pf::Value& data = main->so->data;
  if (data["endStat"].toInt() > 0) return;
  const Thresholds sums = thresholds();
  const int answered = data["num_kaiwa"].toInt();
  int n = 1;
  while (n <= kConversations && !(sums[n] <= _kaiwa_heart && answered < n)) ++n;
  if (n > kConversations) return;
  if (advance) ++_num_kaiwa;
  if (_num_kaiwa == kConversations) {
    // The deciding conversation: the stage's episode waits as the pending ending.
    if (replayEnd_pop) replayEnd_pop->setVisible(false);
    parentMC->_end_set(_ikemen->_ike_type(), _ikemen->_ike_shinkodo());
    sankaime = true;
    main->so->flush();
  }
  main->soundMaster->playSE("henka");
  fadeFlg = 1;
  fadeMC->setVisible(true);
  fadeMC->setAlpha(0);
  raiseToTop(fadeMC.get());
  for (const auto& clip : {gaugeHeart, gaugeHikari}) {
    clip->setVisible(true);
    clip->gotoAndPlay(kGaugeParked);
  }
  feverCnt = 0;
  feverStat = 0;
  // Waiting bubbles go without a heart.
  for (const auto& bubble : talkArray) {
    if (bubble->visible() && bubble->_is_stat() != 1) bubble->kyouseiReset();
  }
}

// The gauge heart clip ends a pass: the cover starts fading in at the second.
void HeyaScene::_fadeKaisi() {
  if (fadeFlg != 1) return;
  if (++fadeMatiCnt < 2) return;
  fadeFlg = 2;
  fadeMatiCnt = 0;
}

void HeyaScene::fadeStep() {
  fadeMC->setAlpha(fadeMC->alpha() + kFadeStep);
  raiseToTop(fadeMC.get());
  if (fadeMC->alpha() < 1) return;
  fadeFlg = 0;
  parentMC->kaiwa_start(_ikemen->_ike_type(), _ikemen->_ike_shinkodo(), sankaime ? kConversations : _num_kaiwa);
  for (const auto& clip : {gaugeHeart, gaugeHikari}) {
    clip->gotoAndStop(kGaugeParked);
    clip->setVisible(false);
  }
  fadeMC->setVisible(false);
  sankaime = false;
  feverHaikei->setAlpha(1);
  feverHaikei->gotoAndStop(1);
  feverHaikei->setVisible(false);
  kare_kigen->feverStop();
}

// Operations -------------------------------------------------------------------------------------

void HeyaScene::openNameTag() {
  if (nameTagStat != 0) return;
  if (!_nameTag) {
    _nameTag = std::make_shared<kareNameTag>();
    _nameTag->setName("_nameTag");
    _nameTag->setPosition(kNameTagX, kNameTagY);
    addChild(_nameTag);
  }
  raiseToTop(_nameTag.get());
  _nameTag->setVisible(true);
  _nameTag->setAlpha(0);
  _nameTag->_open();
  nameTagFlg = true;
  nameTagStat = 1;
  nameTagCnt = 0;
}

void HeyaScene::heya_change() {
  const pf::Value& data = main->so->data;
  const int type = main->pro->hinan_human;
  if (data["ikemenShinkakaisu"].toInt() + 1 != wasu) {
    wasu = data["ikemenShinkakaisu"].toInt() + 1;
    const int no = (type - 1) * 15 + data["ikemenShinkodo"].toInt();
    zikan_text->setText(std::to_string(wasu) + "話目 " + main->_tables->getEndTitleMasta(no, 2));
  }
  heyaBmp = main->bitmapDataMaster->getHeyaHaikei(type, 1);
  if (!heyaPicture_) {
    heyaPicture_ = pf::showCentredIn(*_haikei, heyaBmp);
  } else {
    pf::showCentred(*heyaPicture_, heyaBmp);
  }
}

void HeyaScene::_ikemen_change(int type, int stage) {
  _ikemen->uwagaki_allChange(type, stage);
  _ikemen->setScaleX(1);
}

void HeyaScene::okaeriSinai() {
  okaeriHukidasi->gotoAndStop(kOkaeriEnd);
  okaeriHukidasi->setVisible(false);
  okaeriCnt = 0;
  main->okaeriFlg = 0;
}

void HeyaScene::_kigenHozon() {
  pf::Value& data = main->so->data;
  data["kigenLevel"] = kigenLevel;
  data["kigenTap"] = kigenTap;
}

void HeyaScene::kaiwa_finish() { nokori_time(false); }

// Rewards ---------------------------------------------------------------------------------------

void HeyaScene::_open_reward() {
  if (!reward_pop) {
    reward_pop = std::make_shared<rewardPop>();
    reward_pop->setName("reward_pop");
    reward_pop->setPosition(kRewardPopX, kRewardPopY);
    reward_pop->_init(*this);
    addChild(reward_pop);
  }
  reward_pop->_open(parentMC->_gsNowTime);
  raiseToTop(reward_pop.get());
  main->soundMaster->playSE("button");
}

// A ticket's fever: the coffee plays over the room while the tune fades out; the frame's fever
// step cross-fades it into the fever background (see feverStep).
void HeyaScene::_startFever() {
  if (feverStat != 0) return;
  if (!fever_coffee) {
    fever_coffee = pf::ArtLibrary::shared().createClip("fevercoffee");
    fever_coffee->setName("fever_coffee");
    fever_coffee->setPosition(kCoffeeX, kCoffeeY);
    addChild(fever_coffee);
  }
  fever_coffee->setVisible(true);
  fever_coffee->setAlpha(1);
  fever_coffee->gotoAndPlay(1);
  raiseToTop(fever_coffee.get());

  --imanoTickt;
  main->so->data["feverticket"] = imanoTickt;
  main->so->flush();
  main->soundMaster->playSE("button");
  ticketLabel();

  feverStat = 1;
  feverCnt = 0;
  if (reward_pop) {
    reward_pop->setVisible(false);
    reward_pop->_modosu();
  }
  feverHaikei->gotoAndPlay(1);
  feverHaikei->setVisible(true);
  feverHaikei->setAlpha(0);
  main->soundMaster->stopFadeBGM();
}

// Step 22. Stage 1: once the coffee rests on its last frame, it cross-fades into the fever
// background, and the fever begins with the mood at the top. Stage 2: ten seconds of fever, the
// tune fading out over the last. Stage 0: a background still shown (a fever just ended, or cut
// short by a conversation) fades out.
void HeyaScene::feverStep() {
  switch (feverStat) {
    case 1:
      if (!fever_coffee || fever_coffee->currentFrame() != kCoffeeEnd || feverHaikei->alpha() >= 1) return;
      raiseToTop(fever_coffee.get());
      feverHaikei->setAlpha(feverHaikei->alpha() + kFadeStep);
      fever_coffee->setAlpha(fever_coffee->alpha() - kFadeStep);
      if (feverHaikei->alpha() >= 1) feverBegins();
      return;
    case 2:
      ++feverCnt;
      if (feverCnt == main->fps * kFeverFadeSeconds) main->soundMaster->stopFadeBGM();
      if (feverCnt < main->fps * kFeverSeconds) return;
      feverCnt = 0;
      feverStat = 0;
      kare_kigen->feverStop();
      main->soundMaster->playFadeBGM("heya_bgm");
      return;
    default:
      if (!feverHaikei->visible()) return;
      feverHaikei->setAlpha(feverHaikei->alpha() - kFadeStep);
      if (feverHaikei->alpha() > 0) return;
      feverHaikei->gotoAndStop(1);
      feverHaikei->setVisible(false);
      feverHaikei->setAlpha(1);
      return;
  }
}

void HeyaScene::feverBegins() {
  fever_coffee->setVisible(false);
  fever_coffee->setAlpha(1);
  feverHaikei->setAlpha(1);
  feverStat = 2;
  main->soundMaster->playFadeBGM("fever_bgm");
  kare_kigen->feverKaisi();
  // The mood goes to the top, as a fresh man's; the face shows the level it now holds.
  kigenLevel = kTopMood;
  kigenTap = kFeverTaps;
  kare_kigen->kare_kigen(kigenLevel);
  kigenFill(kigenTap);
  _kigenHozon();
  main->so->flush();
}

void HeyaScene::_play_reward() {
  SoundMaster& sound = *main->soundMaster;
  if (main->so->data["rewardFlg"].toInt() == 0) {
    sound.playSE("back");
    return;
  }
  if (!videoRewards->isAdAvailable()) {
    sound.playSE("back");
    return;
  }
  sound.playSE("button");
  // The service keeps the callback past this room; a reward after the room has gone is lost.
  const std::weak_ptr<pf::EventDispatcher> room = weak_from_this();
  const bool started = videoRewards->playAd([room] {
    if (const auto alive = room.lock()) static_cast<HeyaScene&>(*alive)._rewardEnd();
  });
  if (!started && reward_pop) {
    raiseToTop(reward_pop.get());
    reward_pop->_modosu();
  }
}

void HeyaScene::_rewardEnd() {
  pf::Value& data = main->so->data;
  rewardFlg = 0;
  data["rewardFlg"] = 0;
  data["rewardTime"] = parentMC->_gsNowTime;
  main->so->flush();
  if (!reward_prePop) {
    reward_prePop = std::make_shared<rewardPresent>();
    reward_prePop->setName("reward_prePop");
    reward_prePop->setPosition(kThanksX, kThanksY);
    addChild(reward_prePop);
  }
  raiseToTop(reward_prePop.get());
  reward_prePop->_init();
  ++imanoTickt;
  data["feverticket"] = imanoTickt;
  main->so->flush();
  // The reward popup closes beneath the thanks popup.
  if (reward_pop) {
    raiseToTop(reward_pop.get());
    reward_pop->_modosu();
    raiseToTop(reward_prePop.get());
  }
  ticketLabel();
  reward_prePop->_start();
}

void HeyaScene::reward_mireruyo() {
  rewardFlg = 1;
  main->so->data["rewardFlg"] = 1;
  main->so->flush();
  if (reward_pop) reward_pop->_mireta_reset();
}

void HeyaScene::meterCntReset() {
  _kaiwa_heart = 0;
  main->so->data["kaiwa_heart"] = 0;
  main->so->flush();
  nokori_time(false);
}

// State save, suspend, resume, removal -----------------------------------------------------------

void HeyaScene::soTyudanSyori() {
  pf::Value& data = main->so->data;
  _kigenHozon();
  if (parentMC->_kaiwa_selectMaeCheck()) {
    // A conversation being triggered is saved as not yet started, so the next room starts it.
    if (fadeFlg == 0 && _num_kaiwa < 3) {
      data["num_kaiwa"] = _num_kaiwa;
    } else if (fadeFlg > 0) {
      data["num_kaiwa"] = _num_kaiwa - 1;
    }
  }
  data["is_kaiwa"] = _is_kaiwa;
  data["kaiwa_heart"] = _kaiwa_heart;
  data["mati_heart"] = matuTime;
  data["tyudan_time"] = parentMC->_gsNowTime;
  pf::Value list = pf::Value::list();
  for (const auto& bubble : talkArray) list.push(pf::Value::list({pf::Value(), bubble->_konkaiNo(), bubble->x(), bubble->y()}));
  data["oboemasu_hukidasi"] = std::move(list);
}

void HeyaScene::_chudan() {
  hukidasiAdClose();
  // The finger is off the screen when play comes back.
  _touchUp();
  soTyudanSyori();
}

void HeyaScene::_active() {
  houtikaraHukki();
  pf::Value& data = main->so->data;
  data["oboemasu_hukidasi"] = pf::Value::list();
  data["tyudan_time"] = 0.0;
}

void HeyaScene::_remove() {
  tenbin->_remove();
  MyClickManager& taps = *main->myClickManager;
  for (const char* path : {"footer.settei_btn", "header.osusume_btn", "footer.personal_btn"}) {
    taps.removeEventListener(child<pf::DisplayObject>(path).get());
  }
  taps.removeEventListener(this);
  // Hearts in flight go with the room and never report.
  removed_ = true;
  for (const auto& heart : heartArr) {
    heart->_remove();
    removeChild(heart.get());
  }
  heartArr.clear();
  if (_ikemen) {
    _ikemen->_remove();
    removeChild(_ikemen.get());
    _ikemen = nullptr;
  }
  if (reward_pop) {
    reward_pop->_remove();
    removeChild(reward_pop.get());
    reward_pop = nullptr;
  }
}
