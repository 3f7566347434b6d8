/*
 * Leads from one button press to the hub's next step: the press asks for push permission if the
 * store has no mark of it, starts the fade and plays the click, and the end of the fade calls the
 * hub. The hub is held as a bare pointer, so it must outlive the fade.
 */
#include "services/pushPop.h"

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/SceneController.h"
#include "core/SoundMaster.h"
#include "platform/ArtLibrary.h"
#include "services/Owners.h"

pushPop::pushPop() { pf::ArtLibrary::shared().build(*this, "pushPop"); }

void pushPop::_init(IFPushPopOwner& hub) {
  parentMC = &hub;
  stat = 1;
  Main& main = *Main::getInstance();
  if (auto btn = getChildByName("back_btn")) {
    main.myClickManager->addEventListener(btn, [this](pf::MouseEvent&) { _backClick(); });
  }
}

void pushPop::_backClick() {
  Main& main = *Main::getInstance();
  if (main.so->data["push_kakunin"].toInt() == 0) {
    main.sceneController->push_display();
    // Set without looking at any answer, so a later press does not ask again.
    main.so->data["push_kakunin"] = 1;
    main.so->flush();
  }
  fade_ = pf::Tween::fromTo(std::static_pointer_cast<pf::DisplayObject>(shared_from_this()), {.alpha = 1}, {.alpha = 0},
                            0.5);
  fade_->hideAtEnd();
  fadeDone_ = fade_->addEventListener(pf::Tween::COMPLETE, [this](pf::Event&) { _fadeEnd(); });
  fade_->play();
  main.soundMaster->playSE("button");
}

void pushPop::_fadeEnd() {
  // Moved away and marked closed before the hub is called, so its calls find `stat` 0.
  setX(3000);
  stat = 0;
  if (parentMC) {
    parentMC->heya_koukoku();
    parentMC->open_review();
  }
}

void pushPop::_remove() {
  if (auto btn = getChildByName("back_btn")) Main::getInstance()->myClickManager->removeEventListener(btn.get());
  // Dropped before the stop, so a fade cut short does not call the hub.
  fadeDone_.reset();
  if (fade_) fade_->stop();
}
