#include "core/MainShori.h"

#include <cmath>
#include <cstdint>

#include "core/AdApi.h"
#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/SceneController.h"
#include "core/ServiceApi.h"
#include "core/SoundMaster.h"
#include "platform/Device.h"
#include "platform/Runtime.h"
#include "platform/Value.h"

namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
bool isIOS() { return contains(pf::device().manufacturer, "iOS"); }

// A saved time in whole Unix seconds. Read as a number: seconds after 2038-01-19 no longer fit
// 32 bits and are stored as reals. What is no number reads 0.
int64_t wholeSeconds(const pf::Value& v) {
  const double d = std::trunc(v.toDouble());
  return std::isfinite(d) && std::abs(d) < 9.0e15 ? static_cast<int64_t>(d) : 0;
}

}  // namespace

std::pair<int, int> MainShori::fit(int w, int h) {
  if (w <= 0 || h <= 0) return {640, 960};
  const int64_t W = w, H = h;
  if (H * 2 == W * 3) return {640, 960};
  if (H * 2 < W * 3) return {static_cast<int>(W * 960 / H), 960};
  return {640, static_cast<int>(H * 640 / W)};
}

int MainShori::hosei(const Main& main) { return (main.displayHeight - main.stageHeight) / 2; }

void MainShori::_constract(Main& main) {
  main.fps = static_cast<int>(pf::runtime().frameRate());
  // Render quality, show-all scaling and touch-point input are the back end's defaults here.
  main.setKeepAwake(true);
  const pf::DeviceFacts& dev = pf::device();
  const auto [dw, dh] = fit(dev.screenWidth, dev.screenHeight);
  main.displayWidth = dw;
  main.displayHeight = dh;
  if (contains(dev.os, "Windows") || dev.desktop) {
    main.displayWidth = 640;
    main.displayHeight = 960;
  }
  if (isIOS() && main.so->data["install"].toInt() == 0) tracking = main.makeTracking();
}

void MainShori::_chudan(Main& main, bool video) {
  main.setKeepAwake(false);
  if (main.adManager) main.adManager->_adChudanAll();
  main.soundMaster->chudanBGM();
  main.soundMaster->chudanSEAll();
  main.sceneController->_chudan();
  main.so->data["lastAppData"] = pf::runtime().clock().unixSeconds();
  // The app may be killed while in the background: this write must reach the disk now.
  main.so->flushNow();
  if (isIOS() && video) return;
  main.chudanFlg = 1;
  // A second suspension finds the rate already at 0; keep the rate to restore.
  const int rate = static_cast<int>(pf::runtime().frameRate());
  if (rate > 0) main.fps = rate;
  pf::runtime().setFrameRate(0);
}

void MainShori::_active(Main& main, int chudan_sec) {
  main.chudanFlg = 0;
  main.setKeepAwake(true);
  pf::runtime().setFrameRate(main.fps);
  if (isIOS() && isPlayingVideo) return;
  // Ambient audio on iOS: nothing to do on this platform.
  IFAdManager* ads = main.adManager.get();
  IFInterAdMC* inter = ads ? ads->interAdMC() : nullptr;
  const int64_t last = wholeSeconds(main.so->data["lastAppData"]);
  const int64_t now = pf::runtime().clock().unixSeconds();
  if (last != 0 && now - last >= chudan_sec) {
    if (inter) inter->clear();
    main.soundMaster->stopBGM();
    main.soundMaster->stopSEAll();
    if (ads) {
      ads->_adStopAll();
      ads->zengamenCnt = 0;
    }
    main.sceneController->toScene("TitleScene");
    return;
  }
  main.soundMaster->rePlayBGM();
  main.soundMaster->rePlaySEAll();
  main.sceneController->_active();
  if (main.sceneController->pushCnt > 0) {
    main.sceneController->pushCnt = 0;
    return;
  }
  if (ads && !ads->_is_disp_jishaZengamen() && !ads->_is_disp_jishaWall() && !ads->_is_disp_interAdMC()) {
    ads->_adActiveAll();
  }
  if (ads && inter && !ads->_is_disp_jishaZengamen() && inter->getChudanFukkiOn()) {
    if (tracking && tracking->startSafari) {
      tracking->startSafari = false;
    } else {
      ads->_start_interAdMC();
    }
  }
  if (tracking && tracking->startSafari) tracking->startSafari = false;
  if (fukkiVideo) {
    fukkiVideo = false;
    if (inter) {
      inter->setChudanFukkiOn(chudanFukkiOn);
      inter->setHouchiOn(houchiOn);
    }
  }
}

void MainShori::_exit(Main& main) {
  if (exited_) return;
  exited_ = true;
  // Quitting from the running app skips the deactivation, so the live scene is told here what
  // it keeps only in its suspension (the room's mood, bubbles and times). Suspended, or inside
  // an iOS video, it has been told already.
  const bool active = main.chudanFlg == 0 && !(isIOS() && isPlayingVideo);
  if (active) main.sceneController->_chudan();
  main.so->data["lastAppData"] = pf::runtime().clock().unixSeconds();
  main.so->flushNow();
  main.quit(0);
}

void MainShori::resetForTest() {
  tracking = nullptr;
  isPlayingVideo = false;
  fukkiVideo = false;
  chudanFukkiOn = true;
  houchiOn = true;
  exited_ = false;
}
