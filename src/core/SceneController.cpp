/*
 * Moves the app from one scene to the next behind a loading curtain. toScene, addScene and the two
 * return calls sort the scenes into slots, set changeDiv (0 replace, 1 park and add, 2 return) and
 * call startChange. From then on frameStep runs on the curtain's frames: at COVERED it calls
 * swapScenes, then it waits until the display is fast enough and no interstitial is due, and last
 * it starts or resumes targetScene. is_start stays false until that moment.
 */
#include "core/SceneController.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>

#include "core/AdApi.h"
#include "core/DebugOverlay.h"
#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/ServiceApi.h"
#include "platform/Device.h"
#include "platform/Runtime.h"

SceneController::SceneController(Main& m, IFAdManager* ads) : main(m), adManager(ads) {
  loading = std::make_shared<Loading>();
}

SceneController::~SceneController() = default;

void SceneController::registScence(SceneClass cls) { sceneArr.push_back(std::move(cls)); }

const SceneClass* SceneController::findClass(const std::string& name) const {
  for (const auto& c : sceneArr) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

void SceneController::countSceneChange() {
  IFInterAdMC* inter = adManager ? adManager->interAdMC() : nullptr;
  if (inter && inter->getSceneChangeOn() && interAD_display) inter->interAdCntAdd();
}

void SceneController::leaveLiveScene() {
  if (!targetScene) return;
  // The slot changes and _remove runs at once, but deleting and detaching wait in beforeScene for
  // swapScenes, which acts once the curtain covers the display.
  beforeScene = targetScene;
  beforeClass = targetClass;
  targetScene = nullptr;
  beforeScene->_remove();
}

void SceneController::toScene(const std::string& cls, bool interAd) {
  changeDiv = 0;
  interAD_display = interAd;
  // Without a live scene there is nothing to leave, so the very first change is not counted for
  // the ads.
  if (targetScene) countSceneChange();
  leaveLiveScene();
  if (taikiScene) taikiScene->_remove();
  if (taikiScene2) taikiScene2->_remove();
  targetClass = cls;
  startChange();
}

void SceneController::addScene(const std::string& cls, bool interAd) {
  // Tested before anything changes: two scenes can be parked, and a request beyond that leaves the
  // state as it was.
  if (taikiScene2) throw std::runtime_error(ADD_SCENE_ERROR);
  changeDiv = 1;
  interAD_display = interAd;
  countSceneChange();
  // With A parked and B live, adding C moves A to the second slot and B to the first.
  if (taikiScene) {
    taikiScene2 = taikiScene;
    taikiClass2 = taikiClass;
  }
  taikiScene = nullptr;
  taikiClass.clear();
  if (targetScene) {
    taikiScene = targetScene;
    taikiClass = targetClass;
    // swapScenes needs this to take the parked scene off the display without deleting it.
    parkScene = targetScene;
    targetScene = nullptr;
    taikiScene->_taiki();
  }
  targetClass = cls;
  startChange();
}

void SceneController::toTaikiFukki(bool interAd) {
  changeDiv = 2;
  interAD_display = interAd;
  countSceneChange();
  leaveLiveScene();
  // Parked scenes move up one place: with B parked above A, B goes live and A becomes the next to
  // return to.
  targetScene = taikiScene;
  targetClass = taikiClass;
  taikiScene = taikiScene2;
  taikiClass = taikiClass2;
  taikiScene2 = nullptr;
  taikiClass2.clear();
  startChange();
}

void SceneController::toTaikiAndTaikiFukki(bool interAd) {
  changeDiv = 2;
  interAD_display = interAd;
  countSceneChange();
  leaveLiveScene();
  if (taikiScene) {
    taikiScene->_remove();
    // Its slot is cleared now, yet the scene has to live until swapScenes deletes it under the
    // curtain.
    discardScene = taikiScene;
  }
  targetScene = taikiScene2;
  targetClass = taikiClass2;
  taikiScene = nullptr;
  taikiClass.clear();
  taikiScene2 = nullptr;
  taikiClass2.clear();
  startChange();
}

void SceneController::startChange() {
  is_start = false;
  IFInterAdMC* inter = adManager ? adManager->interAdMC() : nullptr;
  if (inter && inter->getSceneChangeOn() && interAD_display) {
    if (adManager->_is_disp_jishaZengamen()) adManager->_stop_jishaZengamen();
    if (adManager->_is_disp_jishaWall()) adManager->_stop_jishaWall();
    if (adManager->_is_disp_interAdMC()) adManager->_stop_interAdMC();
  }
  fpsCheckTime = pf::runtime().runTimer();
  // fpsCheckTime restarts with a failed window but gateSince_ does not, so the give-up time spans
  // several windows.
  gateSince_ = fpsCheckTime;
  fpsCnt = 0;
  use_fps_ok_per = onetime_fps_ok_per > 0 ? onetime_fps_ok_per : def_fps_ok_per;
  use_fps_ok_sec = onetime_fps_ok_sec > 0 ? onetime_fps_ok_sec : def_fps_ok_sec;
  // A change requested during another reuses the running listener; a second one would count frames
  // twice.
  if (!gate_.active()) {
    gate_ = loading->addEventListener(pf::Event::ENTER_FRAME, [this](pf::Event&) { frameStep(); });
  }
  main.addChild(loading);  // topmost
  loading->gotoAndPlay(2);
}

void SceneController::dropScene(std::shared_ptr<IFScene>& scene, bool callDelete) {
  if (!scene) return;
  // Empties the slot before _delete runs, while s keeps the scene alive until it is off the
  // display.
  std::shared_ptr<IFScene> s = std::move(scene);
  scene = nullptr;
  if (callDelete) s->_delete();
  s->sceneObject()->removeFromParent();
}

void SceneController::attachTopmost(const std::shared_ptr<IFScene>& scene) { main.addChild(scene->sceneObject()); }

void SceneController::swapScenes() {
  // The scenes being left.
  if (changeDiv == 0) {
    dropScene(beforeScene, true);
    dropScene(taikiScene, true);
    taikiClass.clear();
    dropScene(taikiScene2, true);
    taikiClass2.clear();
  } else if (changeDiv == 1) {
    if (parkScene) parkScene->sceneObject()->removeFromParent();
    parkScene = nullptr;
  } else {
    dropScene(beforeScene, true);
    dropScene(discardScene, true);
  }

  // The incoming scene.
  if (changeDiv == 2) {
    if (targetScene) attachTopmost(targetScene);
  } else {
    const SceneClass* cls = findClass(targetClass);
    if (!cls) throw std::runtime_error(unregisteredError(targetClass));
    if (firstLoadFlg == 0) {
      // Set before the call, so main._start runs once, ahead of the first scene's creation.
      firstLoadFlg = 1;
      main._start();
    }
    targetScene = cls->create();
    attachTopmost(targetScene);
  }

  // Adding order is stacking order: the curtain over the scene, a showing interstitial over the
  // curtain, the debug overlay on top.
  main.addChild(loading);
  loading->gotoAndStop(Loading::HELD);
  if (adManager && adManager->_is_disp_interAdMC()) {
    if (IFInterAdMC* inter = adManager->interAdMC()) {
      if (auto d = inter->displayObject()) main.addChild(d);
    }
  }
  if (debug && debugOverlay_) main.addChild(debugOverlay_);
}

void SceneController::frameStep() {
  ++fpsCnt;
  const int frame = loading->currentFrame();
  if (frame < Loading::COVERED) return;
  if (frame == Loading::COVERED) swapScenes();
  if (!targetScene || is_start) return;

  // With fps 30, 0.5 s and a share of 0.8, floor(15) * 0.8 asks for 12 frames within 500 ms.
  const double needed = std::floor(main.fps * use_fps_ok_sec) * use_fps_ok_per;
  const std::int64_t now = pf::runtime().runTimer();
  const bool late = now - fpsCheckTime > 1000 * use_fps_ok_sec;
  // A window that is late has failed; after GATE_GIVE_UP_MS of failing the scene starts
  // anyway, so a display that never keeps up cannot hold the curtain for good.
  const bool givingUp = late && now - gateSince_ >= GATE_GIVE_UP_MS;
  // Lateness is judged once enough frames have come, unless the give-up time has passed. In that
  // example, twelve frames after 700 ms open a new window.
  if (fpsCnt < needed && !givingUp) return;
  if (late && !givingUp) {
    fpsCnt = 0;
    fpsCheckTime = now;
    return;
  }
  // interAdDecision may itself start an ad, so it is asked last, when the gate is passed and no ad
  // is showing.
  if ((adManager && adManager->_is_disp_interAdMC()) || interAdDecision()) {
    // Held by an interstitial, not by the display: the give-up time starts again.
    loading->gotoAndStop(Loading::HELD);
    gateSince_ = now;
    return;
  }
  if (givingUp) {
    std::cerr << "scene change: the display fell short of " << std::ceil(needed) << " frames in " << use_fps_ok_sec
              << " s for " << (now - gateSince_) / 1000.0 << " s; " << targetClass << " starts anyway\n";
  }
  loading->play();
  gate_.reset();
  is_start = true;
  // The scene may change scenes from its own start, so keep it and the mode at hand.
  std::shared_ptr<IFScene> starting = targetScene;
  const bool returning = changeDiv == 2;
  // Cleared before the scene runs, because its start may set new ones for a change it requests.
  onetime_fps_ok_per = 0;
  onetime_fps_ok_sec = 0;
  if (returning) {
    starting->_fukki();
  } else {
    starting->_start();
  }
}

bool SceneController::interAdDecision() {
  IFInterAdMC* inter = adManager ? adManager->interAdMC() : nullptr;
  if (!inter) return false;
  const std::int64_t now = pf::runtime().clock().unixSeconds();
  if (!inter->getSceneChangeOn()) {
    // While scene-change ads are off, the interval keeps restarting.
    inter->lastCMTime = now;
    return false;
  }
  if (!interAD_display || adManager->_is_disp_interAdMC()) return false;
  // With dispSec 60 the ad reloads from 58 s after lastCMTime and may show from 61 s.
  if (inter->dispSec > 0 && now - inter->lastCMTime + 3 > inter->dispSec) inter->ad_reload();
  if (inter->dispSec > 0 && now - inter->lastCMTime > inter->dispSec && adManager->_start_interAdMC()) return true;
  // The count works likewise: with a maximum of 5 it reloads at 4 and may show at 5.
  if (inter->kirikaeCntMax > 0 && inter->kirikaeCntNow + 1 >= inter->kirikaeCntMax) inter->ad_reload();
  if (inter->kirikaeCntMax > 0 && inter->kirikaeCntNow >= inter->kirikaeCntMax && adManager->_start_interAdMC()) {
    return true;
  }
  return false;
}

void SceneController::push_display() {
  if (pf::device().manufacturer.find("Android") != std::string::npos) return;
  if (main.so->data["pushFlg"].toInt() != 0) return;
  if (auto push = main.makePush()) push->_regist();
  // Set and flushed even when makePush yields nothing, so later calls return early.
  main.so->data["pushFlg"] = 1;
  main.so->flush();
  if (adManager) adManager->zengamenCnt += 1;
  pushCnt += 1;
}

void SceneController::_chudan() {
  if (!is_start || !targetScene) return;
  // Remembered so that _active resumes a scene only if it is the one suspended here.
  chudanScene = targetScene;
  try {
    targetScene->_chudan();
  } catch (...) {
    // A scene's suspension must never stop the app's own.
  }
}

void SceneController::_active() {
  // Time away during a change is no failed window of the gate.
  if (!is_start) gateSince_ = pf::runtime().runTimer();
  if (!is_start || !targetScene || targetScene != chudanScene) return;
  try {
    targetScene->_active();
  } catch (...) {
  }
}

void SceneController::set_debug_on(double x, double y) {
  debug = true;
  if (!debugOverlay_) {
    debugOverlay_ = std::make_shared<DebugOverlay>();
    debugOverlay_->setPosition(x, y);
    main.addChild(debugOverlay_);
  }
}

std::string SceneController::getStartClass() const { return is_start && targetScene ? targetClass : std::string(); }

std::shared_ptr<IFScene> SceneController::getStartScene() const { return is_start ? targetScene : nullptr; }

std::string SceneController::getBeforeClass() const {
  // While a scene is parked, its class is the answer, even if another scene was left more
  // recently.
  if (taikiScene) return taikiClass;
  return beforeClass;
}

std::shared_ptr<IFScene> SceneController::getParentScene(pf::DisplayObject* obj) const {
  if (!targetScene || !findClass(targetClass)) return nullptr;
  const pf::DisplayObject* live = targetScene->sceneObject().get();
  // Starts at the parent, so the live scene's own object yields null, as does anything outside it.
  for (pf::DisplayObject* p = obj ? obj->parent() : nullptr; p; p = p->parent()) {
    if (p == live) return targetScene;
  }
  return nullptr;
}
