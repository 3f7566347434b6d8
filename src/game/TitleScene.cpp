/*
 * Runs the title as a state machine on op_movie's frame, which play_loop reads at each step.
 * _start lays out the buttons from the save; a tap counts only while _stopFlg is 1, set at the
 * wait frame. An accepted tap leads to playOn, directly or through the reset popup and
 * reset_owari. The clip then plays to its last frame, where fade and zoom run until the overlay is
 * opaque and routeOf names the next scene.
 */
#include "game/TitleScene.h"

#include "core/AdApi.h"
#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/Pro.h"
#include "core/SceneController.h"
#include "core/SoundMaster.h"
#include "platform/ArtLibrary.h"

TitleScene::TitleScene() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "TitleScene");
  op_movie = child<pf::MovieClip>("op_movie");
  fadeMC = child<pf::MovieClip>("fadeMC");
  tudukikara_btn = child<pf::MovieClip>("op_movie._dialogBox.tudukikara_btn");
  hazimekara_btn = child<pf::MovieClip>("op_movie._dialogBox.hazimekara_btn");
}

TitleScene::~TitleScene() = default;

// These are the two flags routeOf tests first, so while this is false the route is NameScene or
// OpScene.
bool TitleScene::gameUnderWay() const {
  const pf::Value& data = main->so->data;
  return data["op"].toInt() == 1 && data["resetOp"].toInt() == 1;
}

void TitleScene::_start() {
  main->pro->_start();
  startLoop();
  MyClickManager& clicks = *main->myClickManager;
  clicks.addEventListener(tudukikara_btn, [this](pf::MouseEvent&) { _tudukikara(); });
  clicks.addEventListener(hazimekara_btn, [this](pf::MouseEvent&) { _hazimekara(); });
  if (main->ad_rectan_480) main->ad_rectan_480->_reload_sec_over();
  if (main->ad_rectan_600) main->ad_rectan_600->_reload_sec_over();
  fadeMC->setVisible(false);
  fadeMC->setAlpha(1);
  if (gameUnderWay()) {
    tudukikara_btn->setVisible(true);
    tudukikara_btn->setY(24);
    hazimekara_btn->setY(144);
    hazimekara_btn->gotoAndStop(2);
  } else {
    tudukikara_btn->setVisible(false);
    hazimekara_btn->setY(80);
    hazimekara_btn->gotoAndStop(1);
  }
  main->soundMaster->playBGM("title_bgn");
  main->sceneController->push_display();
  // The count rises with every house ad and with the push request: one ad a run at most.
  if (main->adManager && main->adManager->zengamenCnt == 0) main->adManager->_start_jishaZengamen();
}

void TitleScene::play_loop() {
  const int frame = op_movie->currentFrame();
  if (frame == kWaitFrame) {
    _stopFlg = 1;
  } else if (frame == kDoorFrame) {
    main->soundMaster->playSE("titleDoa");
  } else {
    _stopFlg = 0;
  }
  if (frame != kLastFrame) return;
  // The first display frame at the last frame only marks it.
  if (_saisyuFrame == 0) {
    _saisyuFrame = 1;
    return;
  }
  fadeMC->setAlpha(fadeMC->alpha() + 0.05);
  // The growing factor is applied to a matrix already scaled, so the zoom compounds: 1.05 after
  // the first step, 1.05 * 1.10 = 1.155 after the second.
  kakudai += 0.05;
  zoomAboutCentre(*op_movie, kakudai);
  // The scene change releases this handler at once, so the route is taken once.
  if (fadeMC->alpha() >= 1) main->sceneController->toScene(routeOf(main->so->data));
}

// The first match wins: with op 1 and resetOp 0 the result is OpScene even if coffeeStat is 1.
const char* TitleScene::routeOf(const pf::Value& data) {
  if (data["op"].toInt() != 1) return "NameScene";
  if (data["resetOp"].toInt() != 1) return "OpScene";
  if (data["coffeeStat"].toInt() == 1) return "BadResetScene";
  if (data["tudukerukaFlg"].toInt() == 0) return "GameScene";
  return "TudukeruScene";
}

// The bounds are taken in the parent's coordinates because the matrix maps into them. The centre
// moves to the origin, the scale is applied, and the centre moves back: with cx 300 and k 1.05, x
// 100 goes to -200, -210 and then 90.
void TitleScene::zoomAboutCentre(pf::DisplayObject& element, double k) {
  const pf::Rect b = element.getBounds(element.parent());
  const double cx = b.x + b.width / 2;
  const double cy = b.y + b.height / 2;
  element.setMatrix(element.matrix()
                        .then(pf::Matrix::translation(-cx, -cy))
                        .then(pf::Matrix::scaling(k, k))
                        .then(pf::Matrix::translation(cx, cy)));
}

void TitleScene::playOn() {
  fadeMC->setVisible(true);
  fadeMC->setAlpha(0);
  op_movie->gotoAndPlay(kClosingFrame);
}

void TitleScene::_tudukikara() {
  if (_stopFlg == 0) return;
  main->soundMaster->playSE("titleButton");
  playOn();
}

void TitleScene::_hazimekara() {
  if (_stopFlg == 0) return;
  main->soundMaster->playSE("titleButton");
  if (!gameUnderWay()) {
    playOn();
    return;
  }
  if (!ed_resetPop) {
    ed_resetPop = std::make_shared<edResetPop>();
    ed_resetPop->setName("ed_resetPop");
    ed_resetPop->setPosition(0, 0);
    addChild(ed_resetPop);
    // The popup keeps the scene as a weak_ptr, so the two do not keep each other alive.
    ed_resetPop->_init(std::static_pointer_cast<TitleScene>(self()));
  }
  ed_resetPop->_open();
}

void TitleScene::reset_owari() {
  if (_stopFlg == 1) playOn();
}

void TitleScene::_remove() {
  leave();
  MyClickManager& clicks = *main->myClickManager;
  clicks.removeEventListener(tudukikara_btn.get());
  clicks.removeEventListener(hazimekara_btn.get());
}

void TitleScene::_taiki() { standBy(); }

void TitleScene::_fukki() { startLoop(); }
