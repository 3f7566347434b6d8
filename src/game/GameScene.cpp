#include "game/GameScene.h"

#include <algorithm>
#include <iostream>

#include "core/AdApi.h"
#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/Pro.h"
#include "core/SaveCatalogue.h"
#include "core/SceneController.h"
#include "core/SoundMaster.h"
#include "core/Tables.h"
#include "game/HeyaScene.h"
#include "game/HubParts.h"
#include "game/Input_Pop.h"
#include "game/edResetPop.h"
#include "game/setteiPop.h"
#include "game/tyutoAsobi.h"
#include "platform/ArtLibrary.h"
#include "platform/Runtime.h"
#include "services/reviewPop.h"
#include "services/treeRectanAd.h"

namespace {

// Where overlays wait before their first opening.
constexpr double kParkedX = 5000;

template <class T>
bool shown(const std::shared_ptr<T>& overlay) {
  return overlay && overlay->_is_stat() == 1;
}

template <class T>
bool playing(const std::shared_ptr<T>& overlay) {
  return overlay && overlay->stat == 1;
}

// An overlay made by the hub is named after its field, so scripted runs can reach it by path.
template <class T>
std::shared_ptr<T> named(std::shared_ptr<T> overlay, const char* name) {
  overlay->setName(name);
  return overlay;
}

// A conversation player: made once (parked off-screen, added, given the hub), then raised,
// started and brought to the origin at every call.
template <class Player>
void startPlayer(GameScene& hub, std::shared_ptr<Player>& player, const HubRole<Player>& role, const char* name,
                 int type, int no, int num) {
  if (!player) {
    player = named(role(), name);
    player->setX(kParkedX);
    hub.addChild(player);
    player->_init(hub);
  }
  hub.raiseToTop(player.get());
  player->_start(type, no, num);
  player->setPosition(0, 0);
}

}  // namespace

GameScene::GameScene() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "GameScene");
  heyaScene = std::make_shared<HeyaScene>();
  pf::placeInHolder(*this, "heyaScene", heyaScene);
  treeScene = hubParts().treeScene();
  pf::placeInHolder(*this, "treeScene", treeScene);
  name_pop = std::make_shared<Input_Pop>();
  pf::placeInHolder(*this, "name_pop", name_pop);
  date_obj = pf::runtime().wallMillis();
  _gsNowTime = static_cast<double>(date_obj);
  // The pre-ending clips call it on their parent at their cue frame.
  setOperation("_end_tukuru", [this] { _end_tukuru(); });
}

GameScene::~GameScene() = default;

bool GameScene::openingPhase() const {
  const pf::Value& data = main->so->data;
  return data["op"].toInt() == 0 || data["resetOp"].toInt() == 0;
}

IFAd* GameScene::footer() const { return main->ad_fotter.get(); }

// Life cycle ------------------------------------------------------------------------------------

void GameScene::_start() {
  _openSelect();
  if (main->pro->hinan_human == 0) return;
  _openItiwa();
  startLoop();
  heyaScene->_init(*this);
  heyaScene->_start();
  treeScene->_init(*this);
  if (IFAd* f = footer()) f->_start();
  if (openingPhase()) return;
  open_review();
  treeScene->setVisible(false);
}

void GameScene::_openSelect() {
  if (main->pro->hinan_human != 0) return;
  if (!select_scene) {
    select_scene = named(hubParts().selectScene(), "select_scene");
    select_scene->setX(kParkedX);
    addChild(select_scene);
    select_scene->_init(*this);
  }
  // The selection starts the room tune itself: stop the old one first.
  main->soundMaster->stopBGM();
  select_scene->_open();
  select_scene->_start();
  raiseToTop(select_scene.get());
  if (IFAd* f = footer()) f->_stop();
}

void GameScene::play_loop() {
  IFAdManager* ads = main->adManager.get();
  if (rectanAdCheck() &&
      !(ads && (ads->_is_disp_interAdMC() || ads->_is_disp_jishaWall() || ads->_is_disp_jishaZengamen()))) {
    raiseToTop(fadeMC.get());
  }
  if (openingPhase()) {
    if (playing(ending_movie)) ending_movie->_loop();
    return;
  }

  if (++fremeCnt >= main->fps) {
    fremeCnt = 0;
    advanceClock(1000);
  }
  fadeLayerStep();
  heyaScene->_loop();
  if (playing(treeScene)) treeScene->_loop();

  if (playing(ending_movie)) {
    ending_movie->_loop();
    return;
  }
  if (playing(mini_kaiwa)) {
    mini_kaiwa->_loop();
    return;
  }
  if (playing(replay_kaiwa)) {
    replay_kaiwa->_loop();
    return;
  }
  name_pop->_loop();

  if (interAdCnt == 3) {
    if (ads) ads->_start_interAdMC();
    interAdCnt = 0;
  }
}

void GameScene::advanceClock(int64_t ms) {
  // 32-bit whole milliseconds, as the clock has always been kept.
  timeCnt = static_cast<int32_t>(static_cast<int64_t>(timeCnt) + ms);
  _gsNowTime = static_cast<double>(date_obj + timeCnt);
}

void GameScene::fadeLayerStep() {
  if (fadeFlg != 2 || !fadeMC) return;
  fadeMC->setAlpha(fadeMC->alpha() - 0.05);
  if (fadeMC->alpha() > 0) return;
  fadeFlg = 0;
  fadeMC->setVisible(false);
  fadeMC->setAlpha(1);
  if (IFAd* f = footer()) f->_start();
}

void GameScene::_remove() {
  leave();
  stopTreeFades();
  if (settei_pop) {
    settei_pop->_remove();
    removeChild(settei_pop.get());
  }
  if (review_pop) {
    review_pop->_remove();
    removeChild(review_pop.get());
  }
  if (ed_resetPop) {
    ed_resetPop->_remove();
    removeChild(ed_resetPop.get());
  }
  heyaScene->_remove();
  treeScene->_remove_event();
  treeScene->_remove_tree();
  if (select_scene) select_scene->_remove();
}

void GameScene::_delete() {
  if (mini_kaiwa) {
    mini_kaiwa->_remove();
    removeChild(mini_kaiwa.get());
  }
  if (ending_movie) {
    ending_movie->_remove();
    removeChild(ending_movie.get());
  }
}

void GameScene::_taiki() { standBy(); }

void GameScene::_fukki() { startLoop(); }

void GameScene::_chudan() {
  tyudan_time = _gsNowTime;
  treeScene->_chudan();
  if (openingPhase()) {
    main->so->flush();
    return;
  }
  heyaScene->_chudan();
  // Suspended in a stage's third conversation before its choice: a restart from the save must
  // not offer the stage's episode, while play after a resume goes on with the hub's own.
  if (shown(mini_kaiwa) && mini_kaiwa->_is_select() == 0 && _get_endNo() != 0) {
    SaveCatalogue::clearPendingEnding(main->so->data);
  }
  main->so->flush();
}

void GameScene::_active() {
  advanceClock(pf::runtime().wallMillis() - static_cast<int64_t>(tyudan_time));
  fremeCnt = 0;
  if (openingPhase()) {
    main->so->flush();
    return;
  }
  heyaScene->_active();
  main->so->flush();
}

// Operations -------------------------------------------------------------------------------------

void GameScene::kaiwa_start(int _type, int _no, int _num) {
  startPlayer(*this, mini_kaiwa, hubParts().miniKaiwa, "mini_kaiwa", _type, _no, _num);
}

void GameScene::kaiwa_finish() {
  main->soundMaster->playBGM("heya_bgm");
  heyaScene->kaiwa_finish();
}

void GameScene::_open_replayKaiwa(int _type, int _no, int _num) {
  startPlayer(*this, replay_kaiwa, hubParts().replayKaiwa, "replay_kaiwa", _type, _no, _num);
}

void GameScene::_openTree() {
  // Both fades drive the tree's alpha, so a new one stops the running one without its
  // completion; a close cut short still has to leave the tree closed and counted.
  if (treeCloseTw_ && treeCloseTw_->isPlaying()) {
    treeCloseTw_->stop();
    treeCloseDone();
  }
  main->soundMaster->stopBGM();
  raiseToTop(treeScene.get());
  treeScene->_open();
  treeScene->_start();
  treeOpenTw_ = pf::Tween::fromTo(treeScene, {.alpha = 0}, {.alpha = 1}, 0.2);
  treeOpenTw_->showAtStart();
  treeOpenDone_ = treeOpenTw_->addEventListener(pf::Tween::COMPLETE, [this](pf::Event&) {
    heyaScene->setVisible(false);
  });
  treeOpenTw_->play();
  ++interAdCnt;
}

void GameScene::close_treeTw() {
  treeCloseTw_ = pf::Tween::fromTo(treeScene, {.alpha = 1}, {.alpha = 0}, 0.2);
  treeCloseTw_->hideAtEnd();
  treeCloseDone_ = treeCloseTw_->addEventListener(pf::Tween::COMPLETE, [this](pf::Event&) { treeCloseDone(); });
  treeCloseTw_->play();
  heyaScene->setVisible(true);
  heya_reloadHitori();
}

void GameScene::treeCloseDone() {
  treeScene->_close();
  treeScene->_remove_tree();
  ++interAdCnt;
  treeScene->setVisible(false);
}

void GameScene::stopTreeFades() {
  if (treeOpenTw_) treeOpenTw_->stop();
  if (treeCloseTw_) treeCloseTw_->stop();
}

void GameScene::_open_setting() {
  if (!settei_pop) {
    settei_pop = named(std::make_shared<setteiPop>(), "settei_pop");
    addChild(settei_pop);
    settei_pop->_init(*this);
  }
  raiseToTop(settei_pop.get());
  settei_pop->_open();
}

void GameScene::_open_name() {
  raiseToTop(name_pop.get());
  name_pop->setParent(this);
  name_pop->_start();
  name_pop->arakazime();
}

void GameScene::open_setumei() {
  if (!tyuto_asobi) tyuto_asobi = named(tyutoAsobi::create(*this), "tyuto_asobi");
  addChild(tyuto_asobi);
  tyuto_asobi->_start();
}

void GameScene::_open_fade() {
  if (!fadeMC) {
    fadeMC = named(std::make_shared<treeRectanAd>(), "fadeMC");
    addChild(fadeMC);
    fadeMC->_init(*this);
  }
  // Cleared before the layer starts, which may at once ask for its fade-out.
  fadeFlg = 0;
  fadeMC->_start(false, false);
  fadeMC->setVisible(true);
  fadeMC->setAlpha(1);
  raiseToTop(fadeMC.get());
  if (IFAd* f = footer()) f->_stop();
}

void GameScene::_startFadeOut() { fadeFlg = 2; }

void GameScene::heya_koukoku() {
  if (_get_endNo() == 0) {
    if (IFAd* f = footer()) f->_start();
  }
  heya_reloadHitori();
}

void GameScene::heya_reloadHitori() { heyaScene->_reloadNewHitori(); }

void GameScene::open_review() {
  pf::Value& data = main->so->data;
  if (data["reviewPop"].toInt() == 0 && data["saw_asobikata"].toInt() == 1) {
    review_pop = named(std::make_shared<reviewPop>(), "review_pop");
    // Just beneath the topmost child, or beneath the rectangle-ad layer and the topmost.
    const int index = numChildren() - (rectanAdCheck() ? 2 : 1);
    addChildAt(review_pop, std::max(0, index));
    review_pop->_init(*this);
    data["reviewPop"] = 1;
    main->so->flush();
  } else if (data["saw_asobikata"].toInt() == 0) {
    tyuto_asobi = named(tyutoAsobi::create(*this), "tyuto_asobi");
    addChild(tyuto_asobi);
    data["saw_asobikata"] = 1;
    main->so->flush();
  }
}

// Queries ----------------------------------------------------------------------------------------

bool GameScene::tutAru() const { return shown(tyuto_asobi) || shown(review_pop); }
bool GameScene::rectanAdCheck() const { return shown(fadeMC); }
bool GameScene::movie_check_noReplay() const {
  return (shown(ending_movie) && !ending_movie->_is_replay()) || shown(mini_kaiwa);
}
bool GameScene::start_check() const {
  return shown(ending_movie) || shown(mini_kaiwa) || shown(replay_kaiwa) || shown(settei_pop) ||
         shown(result_pop) || shown(review_pop) || shown(ed_resetPop);
}
bool GameScene::movie_check() const {
  return shown(ending_movie) || shown(result_pop) || shown(mini_kaiwa) || shown(replay_kaiwa);
}
bool GameScene::_kaiwa_selectMaeCheck() const { return !shown(mini_kaiwa); }
int GameScene::_kaiwa_stat() const { return mini_kaiwa ? mini_kaiwa->_is_stat() : 0; }

// Ending host ------------------------------------------------------------------------------------

void GameScene::_end_set(int _type, int _no, bool _bad, bool _happy, bool _replay) {
  // A replay plays in the pending ending's place; it comes back when the replay closes.
  if (_replay && !heldForReplay_) heldForReplay_ = HeldEnding{end_no, end_bad, end_happy, new_movie, endKaisi};
  end_bad = _bad;
  end_happy = _happy;
  pf::Value& data = main->so->data;
  // A replay is of a story seen before, so the skip is offered unless this call collects it;
  // the stored `is_new` belongs to the pending ending.
  new_movie = !_replay && data["is_new"].toInt() != 0;
  const auto collect = [&](const char* key) {
    if (data[key][end_no].toInt() != 0) return;
    data[key][end_no] = 1;
    new_movie = true;
  };
  if (_bad) {
    end_no = _no;
    collect("badEndComp");
  } else if (_happy) {
    end_no = _no;
    collect("happyEndComp");
  } else {
    end_no = main->_tables->getEndTiming_2from1(_type, _no);
    collect("endComp");
  }
  if (!_replay) {
    data["endNo"] = end_no;
    data["is_happy"] = end_happy;
    data["is_bad"] = end_bad;
    data["is_new"] = new_movie;
  }
  replayFlg = _replay;
  main->so->flush();
}

void GameScene::_end_kaisi() {
  if (end_no == 0 || endKaisi) return;
  if (end_effect) removeChild(end_effect.get());
  end_effect = playEndMaeEffect(*this, end_bad, end_happy);
  endKaisi = true;
  if (end_happy) {
    main->soundMaster->playSE("henka");
  } else if (!end_bad) {
    main->soundMaster->playSE("normalEnd");
  }
  main->soundMaster->stopBGM();
  _stopAds_mh();
}

void GameScene::_end_tukuru() {
  placeEndingPlayer(*this, *this, ending_movie)._setEndingNo(end_no, end_bad, end_happy, new_movie, replayFlg);
}

void GameScene::_result_open() {
  if (end_bad || end_happy) {
    if (!result_pop) {
      result_pop = named(hubParts().resultPop(), "result_pop");
      result_pop->setPosition(0, 0);
      addChild(result_pop);
      result_pop->_init(*this);
    }
    placeUnderTop(*this, result_pop);
    result_pop->_start(end_no, end_bad, end_happy);
    // Still started: nothing new begins under the result screen, which leads on by itself.
    end_no = 0;
    end_bad = false;
    end_happy = false;
    heyaScene->okaeriSinai();
    return;
  }
  const bool replay = replayFlg;
  endKaisi = false;
  end_no = 0;
  end_bad = false;
  end_happy = false;
  if (replay) {
    putHeldEndingBack();
    treeScene->_startRectan(false, false);
    return;
  }
  // The end of the opening phase commits what lived only in Pro until now.
  pf::Value& data = main->so->data;
  const Pro& pro = *main->pro;
  if (data["op"].toInt() == 0) {
    data["op"] = 1;
    data["ikeName"][1] = pro.hinan_name_m;
    data["ikeName"][2] = pro.hinan_name_n;
    data["humanType"] = pro.hinan_human;
    data["endComp"][pro.end_no] = 1;
    main->interAdFlg = 0;
  }
  if (data["resetOp"].toInt() == 0) {
    data["resetOp"] = 1;
    data["humanType"] = pro.hinan_human;
    data["endComp"][pro.end_no] = 1;
  }
  SaveCatalogue::clearPendingEnding(data);
  main->so->flush();
  main->sceneController->toScene("GameScene");
}

void GameScene::_result_owari(bool _isBad, bool _isHappy) {
  endKaisi = false;
  putHeldEndingBack();
  main->soundMaster->playFadeBGM("seikaku_bgm");
  treeScene->_startRectan(_isBad, _isHappy);
  if (IFAd* f = footer()) f->_start();
}

void GameScene::putHeldEndingBack() {
  if (!heldForReplay_) return;
  end_no = heldForReplay_->no;
  end_bad = heldForReplay_->bad;
  end_happy = heldForReplay_->happy;
  new_movie = heldForReplay_->isNew;
  endKaisi = heldForReplay_->kaisi;
  // The ending back in place is the hub's own, never a replay.
  replayFlg = false;
  heldForReplay_.reset();
}

void GameScene::_openItiwa() {
  if (!openingPhase()) return;
  end_bad = false;
  end_happy = false;
  end_no = main->_tables->getEndTiming_2from1(main->pro->hinan_human, 1);
  // Noted whether or not the episode is new: the phase's commit marks this entry, and a number
  // left from a man chosen earlier would mark his episode instead.
  main->pro->end_no = end_no;
  if (main->so->data["endComp"][end_no].toInt() == 0) new_movie = true;
  replayFlg = false;
  _end_tukuru();
}

// Evolution step ---------------------------------------------------------------------------------

void GameScene::Evolution() {
  konkaiNew = false;
  pf::Value& data = main->so->data;
  const int type = data["humanType"].toInt();
  const int from = data["ikemenShinkodo"].toInt();
  const int stage = main->_tables->getEvolution(type, from);
  // A final stage has no successor (nor has damaged data): the man stays as he is.
  if (stage < 1 || stage > 15) {
    std::cerr << "evolution: stage " << from << " of man type " << type << " leads to no stage (" << stage
              << "); the man stays\n";
    return;
  }
  heyaScene->_ikemen_change(type, stage);
  data["ikemenShinkodo"] = stage;
  if (data["sugataArray"][type][stage].toInt() == 0) {
    data["sugataArray"][type][stage] = 1;
    konkaiNew = true;
  }
  for (int level = 1; level <= 5; ++level) {
    if (data["evoMemory"][level].toInt() == 0) {
      data["evoMemory"][level] = stage;
      break;
    }
  }
  data["ikemenShinkakaisu"] = data["ikemenShinkakaisu"].toInt() + 1;
  heyaScene->heya_change();
  heyaScene->meterCntReset();
  // The stage's left and right answers start again; the points stay.
  data["meterMatome"][1] = 0;
  data["meterMatome"][2] = 0;
  main->so->flush();
}

void GameScene::heya_kigenHozon() { heyaScene->_kigenHozon(); }

// Operations that nothing calls -----------------------------------------------------------------

void GameScene::_reset_open() {
  // The hub has nothing to do after a confirmed reset, so the popup gets no owner.
  if (!ed_resetPop) ed_resetPop = named(std::make_shared<edResetPop>(), "ed_resetPop");
  addChild(ed_resetPop);
  ed_resetPop->_open();
}

void GameScene::review_end() {
  if (shown(review_pop)) review_pop->_close();
}

void GameScene::_stopFade() {
  if (!fadeMC) return;
  fadeMC->setVisible(false);
  fadeMC->_stop_ad_rectan();
  if (IFAd* f = footer()) f->_start();
}

void GameScene::uePop_end() {
  if (treeScene->_is_stat() == 1) treeScene->_modoru();
}

void GameScene::_stopAds() {
  if (IFAd* f = footer()) f->_stop();
}
