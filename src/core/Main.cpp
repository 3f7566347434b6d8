/*
 * Builds the application object and moves to the first scene within the constructor, then serves
 * the calls made on it later. The save store comes first, then advertising, the scene controller
 * and the shared services, so the first scene finds them in place. Factories left empty in the
 * services are skipped, which leaves their members null. Setters and resets write the save data
 * and flush it at once.
 */
#include "core/Main.h"

#include <algorithm>

#include "core/AdApi.h"
#include "core/BitmapDataMaster.h"
#include "core/MainShori.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/Pro.h"
#include "core/SaveCatalogue.h"
#include "core/SceneController.h"
#include "core/ServiceApi.h"
#include "core/SoundMaster.h"
#include "core/Tables.h"
#include "core/TextManager.h"
#include "platform/ArtLibrary.h"
#include "platform/Device.h"

Main::Main(Services services) : services_(std::move(services)) {
  // 1. Settings, the save store, the install reporter.
  domain = services_.domain;
  push_domain = services_.push_domain;
  so = MyFileObject::getLocal(appPrefix);
  _soundNg = so->data["soundNg"].toInt();
  push_app_id = "fw-" + appPrefix;
  // The reporter receives this object with only the fields above filled, so its construction
  // cannot count on scenes, sound or taps.
  if (services_.installReporter) myDB = services_.installReporter(*this);

  // 2. One application object per run.
  if (instance_) return;
  // Set before the steps below, since code such as BaseScene's constructor finds the object
  // through getInstance. A second object has already returned with only step 1 done.
  instance_ = this;

  // 3. Device and stage settings.
  MainShori::_constract(*this);

  // 4. Life-cycle events.
  if (services_.application) {
    listeners_ += services_.application->addEventListener(ACTIVATE, [this](pf::Event&) {
      // An activate event is dropped while chudanFlg is 0; deactivate and exit events are passed
      // on as they come.
      if (chudanFlg != 0) MainShori::_active(*this);
    });
    listeners_ += services_.application->addEventListener(DEACTIVATE, [this](pf::Event&) { MainShori::_chudan(*this); });
    listeners_ += services_.application->addEventListener(EXITING, [this](pf::Event&) { MainShori::_exit(*this); });
  }

  // 5, 6. Advertising.
  if (services_.adManager) adManager = services_.adManager(*this);
  if (adManager) {
    adManager->useJishaZengamen(0.6);
    pf::ArtLibrary& art = pf::ArtLibrary::shared();
    adManager->useJishaWall(art.bitmap("JishaH"), art.bitmap("JishaC"), art.bitmap("JishaT"));
    adManager->useInterAdMC();
    // Asked for after useInterAdMC, because the result is null until that has run.
    if (IFInterAdMC* inter = adManager->interAdMC()) {
      inter->setSceneChangeDispCnt(10);
      inter->setSceneChangeDispSec(120);
      inter->setHouchiDispSec(60);
      inter->setSceneChangeOn(false);
      inter->setHouchiOn(true);
      inter->setChudanFukkiOn(true);
    }
    ad_fotter = adManager->addFotter();
    if (ad_fotter) {
      listeners_ += ad_fotter->addEventListener(IFAd::DISPLAY_OK, [this](pf::Event& e) { _ad_disp_ok(e); });
      listeners_ += ad_fotter->addEventListener(IFAd::DISPLAY_NG, [this](pf::Event& e) { _ad_disp_ng(e); });
    }
    ad_rectan_480 = adManager->addRectangle(480);
    ad_rectan_600 = adManager->addRectangle(600);
  }

  // 7, 8. Scenes.
  sceneController = std::make_unique<SceneController>(*this, adManager.get());
  sceneController->set_fps_ok_per(70);
  sceneController->set_fps_ok_sec(1);
  // Registration comes ahead of the first toScene call, in step 13.
  for (auto& cls : services_.scenes) sceneController->registScence(cls);

  // 9. Sharing.
  if (services_.share) myTW = services_.share(*this);

  // 10. Shared services.
  myClickManager = std::make_unique<MyClickManager>(-0.3);
  pro = std::make_unique<Pro>(*this);
  soundMaster = std::make_unique<SoundMaster>(*this);
  bitmapDataMaster = std::make_unique<BitmapDataMaster>(*this);
  _tables = std::make_unique<Tables>(this);
  textManager = std::make_unique<TextManager>(this);

  // 11. First-run defaults.
  if (so->data["ini"].toInt() == 0) {
    // This repeats at each start for as long as "ini" reads 0, and nothing in this constructor
    // sets that key directly.
    SaveCatalogue::writeFirstRunDefaults(so->data);
    so->flush();
  }

  // 12. Install report.
  if (so->data["install"].toInt() == 0 && myDB) {
    // Two codes only: a manufacturer text naming neither system reports 2 here, while isOS answers
    // "Unknown" for it.
    const int osCode = pf::device().manufacturer.find("iOS") != std::string::npos ? 1 : 2;
    myDB->_install(domain, appPrefix, *so, osCode);
  }

  // 13. The title (or the preview scene), behind a one-time gate.
  sceneController->onetime_set_fps_ok_per(60);
  sceneController->onetime_set_fps_ok_sec(0.5);
  // Comes last because a scene may use any of the managers built above.
  sceneController->toScene(services_.firstScene);
}

Main::~Main() {
  // The check keeps a second object's end from clearing the pointer to the first.
  if (instance_ == this) instance_ = nullptr;
}

void Main::resetForTest() {
  // The old object is forgotten, not destroyed; the destructor's check stops it from clearing its
  // successor's pointer later.
  instance_ = nullptr;
  MainShori::resetForTest();
}

const std::vector<std::string>& Main::dataFiles() {
  // Built on the first call and kept: two fixed names plus eight families of four, from
  // "data_1.txt" to "kigenText_4.txt", 34 in all.
  static const std::vector<std::string> files = [] {
    std::vector<std::string> f = {"common.txt", "opening.txt"};
    for (const char* family : {"data_", "kaiwa_", "prof_", "end_", "happyEnd_", "badEnd_", "rewardcom_", "kigenText_"}) {
      for (int t = 1; t <= 4; ++t) f.push_back(family + std::to_string(t) + ".txt");
    }
    return f;
  }();
  return files;
}

// Needs the text manager of step 10, so it must not be called on a second object, which stopped at
// step 2.
void Main::_start() {
  for (const auto& name : dataFiles()) textManager->addFile(name);
}

// This and the next two have the same effect on the banner slots; the number the others receive is
// not used.
void Main::call_zengamen_ng() {
  if (adManager) adManager->_adActiveAll();
}

void Main::call_zengamen_stop(int) {
  if (adManager) adManager->_adActiveAll();
}

void Main::call_appJisha_stop(int) {
  if (adManager) adManager->_adActiveAll();
}

void Main::setSoundNg(int v) {
  // The field and the save get the same clamped value: 5 becomes 1 and -3 becomes 0.
  _soundNg = std::clamp(v, 0, 1);
  so->data["soundNg"] = _soundNg;
  so->flush();
}

void Main::setPushNg(int v) {
  _pushNg = std::clamp(v, 0, 1);
  so->data["pushNg"] = _pushNg;
  so->flush();
}

std::string Main::isOS() const {
  const std::string& m = pf::device().manufacturer;
  if (m.find("iOS") != std::string::npos) return "iOS";
  if (m.find("Android") != std::string::npos) return "Android";
  return "Unknown";
}

void Main::setKeepAwake(bool on) {
  if (services_.keepAwake) services_.keepAwake(on);
}

void Main::quit(int code) {
  if (services_.quit) services_.quit(code);
}

// Each call runs the factory again and nothing is kept here; callers must be ready for null, as
// with makePush.
std::shared_ptr<IFNex8Tracking> Main::makeTracking() {
  return services_.tracking ? services_.tracking(*this) : nullptr;
}

std::shared_ptr<IFFwPushIOS> Main::makePush() { return services_.push ? services_.push(*this) : nullptr; }

void Main::_ikemen_reset() {
  // The save is reset before pro restarts and the scene changes, so whatever they read from it is
  // the fresh state.
  SaveCatalogue::fullReset(so->data);
  so->flush();
  okaeriFlg = 0;
  pro->_start();
  sceneController->toScene("OpScene");
}

// Unlike the full reset, this neither restarts pro nor changes the scene, which is left to the
// caller.
void Main::_ikemen_totyureset(int n) {
  SaveCatalogue::rewind(so->data, n, *_tables);
  so->flush();
  okaeriFlg = 0;
}
