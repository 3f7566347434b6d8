/*
 * Shows the result of an ending and leads on from it. _start builds the good or bad clip, fills it
 * from the tables, registers its two buttons and fades a cover away before the clip plays. A
 * first-time result also updates the save, and next then changes scene. A replayed one leaves the
 * save alone, and next fades the cover back in, clears the screen and hands control to the parent.
 * parentMC must be set before _start.
 */
#include "progress/resultPop.h"

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/SaveCatalogue.h"
#include "core/SceneController.h"
#include "core/ServiceApi.h"
#include "core/SoundMaster.h"
#include "core/Tables.h"
#include "game/GameScene.h"
#include "platform/ArtLibrary.h"
#include "platform/TextField.h"
#include "progress/endIkemen.h"

namespace {
constexpr double kRevealSeconds = 1;
constexpr double kCloseSeconds = 0.5;
constexpr int kCloseFadeMs = 500;
// Faces of the next button.
constexpr int kToRewind = 1, kToTree = 2, kToRoom = 3;
// Where the screen waits after a replayed result.
constexpr double kParkedX = 3000;
}  // namespace

resultPop::resultPop() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "resultPop");
  fadeMC = child<pf::MovieClip>("fadeMC");
}

resultPop::~resultPop() = default;

void resultPop::_start(int no, bool bad, bool happy) {
  // Undoes the parking and hiding that closing a replayed result leaves behind.
  setX(0);
  setVisible(true);
  setAlpha(1);
  stat = 1;
  now_no = no;
  isBad = bad;
  isHappy = happy;

  if (resultMC) removeChild(resultMC.get());
  resultMC = pf::ArtLibrary::shared().createClip(bad ? "resultBad" : "resultHappy");
  resultMC->setName("resultMC");
  resultMC->setPosition(-100, -100);
  addChild(resultMC);
  // The new clip was added on top, so the cover has to be raised again to hide it during the fade.
  raiseToTop(fadeMC.get());
  // Held on its first frame until the fade completes, when the listener below plays it from there.
  resultMC->gotoAndStop(1);

  // Turns the ending number into a pair: man type at index 1, stage at index 2.
  const pf::Value who = bad ? Tables::getBadEnd_1from2(no) : Tables::getHappyEnd_1from2(no);
  const int type = who[1].toInt(), stage = who[2].toInt();
  resultMC->child<pf::TextField>("titleTxt")->setText(title(2));
  resultMC->child<pf::TextField>("seikakuTxt")->setText(main->_tables->getIkeSinkoName(type, stage));
  _kare = pf::placeInHolder(*resultMC, "_kare", std::make_shared<endIkemen>());
  _kare->setBmp(type, stage);

  next_btn = resultMC->child<pf::MovieClip>("next_btn._btn");
  tw_btn = resultMC->child<pf::MovieClip>("hukidasi._tw_btn");
  MyClickManager& clicks = *main->myClickManager;
  clicks.addEventListener(next_btn, [this](pf::MouseEvent&) { _next(); });
  clicks.addEventListener(tw_btn, [this](pf::MouseEvent&) { _share(); });
  const bool replay = parentMC->_is_replay();
  // Replay is tested first, so a replayed happy ending still offers the way back to the tree.
  next_btn->gotoAndStop(replay ? kToTree : happy ? kToRoom : kToRewind);

  showCover(bad, happy);
  fadeDone_.reset();
  fadeTw_ = pf::Tween::fromTo(fadeMC, {.alpha = 1}, {.alpha = 0}, kRevealSeconds);
  fadeTw_->hideAtEnd();
  fadeDone_ = fadeTw_->addEventListener(pf::Tween::COMPLETE, [this](pf::Event&) { resultMC->gotoAndPlay(1); });
  fadeTw_->play();

  if (replay) return;
  // The ending is over: it is no longer pending, and the title leads to the rewind after a bad
  // one even when the app ends before next is pressed.
  pf::Value& data = main->so->data;
  SaveCatalogue::clearPendingEnding(data);
  data["coffeeStat"] = bad ? 1 : 0;
  main->so->flush();
}

// One cover shows at a time: black for a bad ending, white for a happy one, cream for neither. If
// both flags were set, bad would win.
void resultPop::showCover(bool bad, bool happy) {
  fadeMC->setVisible(true);
  fadeMC->getChildByName("_black")->setVisible(bad);
  fadeMC->getChildByName("_white")->setVisible(!bad && happy);
  fadeMC->getChildByName("_cream")->setVisible(!bad && !happy);
}

// Reads now_no and isBad, so _start stores them before it asks for the title.
std::string resultPop::title(int col) const {
  Tables& t = *main->_tables;
  return isBad ? t.getBadEndTitleMasta(now_no, col) : t.getHappyEndTitleMasta(now_no, col);
}

void resultPop::_share() {
  if (!entranceDone()) return;
  main->soundMaster->playSE("button");
  // The shared text joins title columns 1 and 2 with a colon; without a sharing service the press
  // only makes its sound.
  if (main->myTW) main->myTW->_send_for_image(title(1) + ":" + title(2), pf::ArtLibrary::shared().bitmap("twetter_img"));
}

void resultPop::_next() {
  // Presses have no effect, not even a sound, until entranceDone() returns true.
  if (!entranceDone()) return;
  main->soundMaster->playSE("button");
  if (parentMC->_is_replay()) {
    fadeDone_.reset();
    fadeTw_ = pf::Tween::fromTo(fadeMC, {.alpha = 0}, {.alpha = 1}, kCloseSeconds);
    fadeTw_->showAtStart();
    // The teardown waits until the cover is opaque, so the clip is not seen disappearing. The
    // parent is told last, once the screen is already cleared and parked.
    fadeDone_ = fadeTw_->addEventListener(pf::Tween::COMPLETE, [this](pf::Event&) {
      _remove();
      setX(kParkedX);
      setVisible(false);
      parentMC->_result_owari(isBad, isHappy);
    });
    fadeTw_->play();
    main->soundMaster->stopFadeBGM(kCloseFadeMs);
    stat = 0;
    // Leaves before the save and the scene change below, which belong to a first-time result.
    return;
  }
  pf::Value& data = main->so->data;
  data["coffeeStat"] = isBad ? 1 : 0;
  main->so->flush();
  // A bad ending goes to the rewind scene, any other to the game scene.
  main->sceneController->toScene(isBad ? "BadResetScene" : "GameScene");
}

// Takes both buttons out of the tap registry before dropping the clip that holds them. The reset
// lets the next _start see that there is no old clip to remove.
void resultPop::_remove() {
  MyClickManager& clicks = *main->myClickManager;
  clicks.removeEventListener(next_btn.get());
  clicks.removeEventListener(tw_btn.get());
  if (resultMC) removeChild(resultMC.get());
  resultMC.reset();
}
