/*
 * Offers two buttons that end alike: either one marks the prompt as answered in the store and
 * fades it out, and only the review button calls `_review` first. The end of the fade tells the
 * owner, whose pointer must stay valid until then.
 */
#include "services/reviewPop.h"

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/MyUtil.h"
#include "core/SoundMaster.h"
#include "platform/ArtLibrary.h"
#include "services/Owners.h"

reviewPop::reviewPop() { pf::ArtLibrary::shared().build(*this, "reviewPop"); }

void reviewPop::_init(IFReviewPopOwner& owner) {
  parentMC = &owner;
  stat = 1;
  Main& main = *Main::getInstance();
  main.myClickManager->addEventListener(getChildByName("review_btn"), [this](pf::MouseEvent&) { _reviewClick(); });
  main.myClickManager->addEventListener(getChildByName("no_btn"), [this](pf::MouseEvent&) { _noClick(); });
  if (auto face = child<pf::MovieClip>("_ikemenKao")) face->gotoAndStop(main.so->data["humanType"].toInt());
}

// The buttons stay where they are while the prompt fades out: taps then do nothing.
void reviewPop::_reviewClick() {
  if (stat == 0) return;
  MyUtil::_review();
  _close();
  Main::getInstance()->soundMaster->playSE("button");
}

void reviewPop::_noClick() {
  if (stat == 0) return;
  _close();
  Main::getInstance()->soundMaster->playSE("button");
}

void reviewPop::_close() {
  Main& main = *Main::getInstance();
  // Refusing counts too: after either button `review` is no longer 0. A value already set is left
  // alone and nothing is flushed.
  if (main.so->data["review"].toInt() == 0) {
    main.so->data["review"] = 1;
    main.so->flush();
  }
  // From here on both click handlers return at once, so a second tap cannot start another fade.
  stat = 0;
  fade_ = pf::Tween::fromTo(self(), {.alpha = 1}, {.alpha = 0}, 0.5);
  fade_->hideAtEnd();
  fadeDone_ = fade_->addEventListener(pf::Tween::COMPLETE, [this](pf::Event&) { _fadeEnd(); });
  fade_->play();
}

void reviewPop::_fadeEnd() {
  if (parentMC) parentMC->heya_koukoku();
  setX(3000);
}

void reviewPop::_remove() {
  Main& main = *Main::getInstance();
  for (const char* name : {"review_btn", "no_btn"}) {
    if (auto btn = getChildByName(name)) main.myClickManager->removeEventListener(btn.get());
  }
  // The hook goes before the stop, so removal during a fade makes no call to the owner.
  fadeDone_.reset();
  if (fade_) fade_->stop();
}
