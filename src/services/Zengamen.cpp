/*
 * Shows a web page as a full-screen ad and reports to `Main` how it went. `create` builds the clip
 * off stage together with its page part; a start moves it into place and waits under a one-shot
 * timer for the page part to call `_complete` or `_error`. `stat` carries the result to the next
 * start: a page once shown needs no timer, and a failed one is not started again.
 */
#include "services/Zengamen.h"

#include "core/Main.h"
#include "platform/ArtLibrary.h"
#include "platform/Runtime.h"
#include "platform/Timer.h"

Zengamen::Zengamen(Main& owner, int type) : oya(owner) {
  pf::ArtLibrary::shared().build(*this, "Zengamen");
  // Types 0 and 1 share frame 1; every other type takes frame 2.
  if (auto haikei = child<pf::MovieClip>("haikei")) haikei->gotoAndStop(type == 0 || type == 1 ? 1 : 2);
}

std::shared_ptr<Zengamen> Zengamen::create(Main& owner, pf::Stage& stage, const std::string& host, int appID,
                                           const std::string& vNo, int type) {
  auto z = std::make_shared<Zengamen>(owner, type);
  z->adZengamen = std::make_unique<AdZengamen>(*z, owner, stage, host, appID, vNo);
  // The ad closes on the press of its button, not on a release.
  if (auto close = z->child<pf::DisplayObject>("haikei.close_btn")) {
    // The clip holds this hook itself, so a strong pointer here would keep the clip alive until
    // `_remove`.
    std::weak_ptr<Zengamen> weak = z;
    z->closeHook_ = close->addEventListener(pf::MouseEvent::MOUSE_DOWN, [weak](pf::Event&) {
      if (auto self = weak.lock()) self->call_zengamen_stop(0);
    });
  }
  if (auto haikei = z->child<pf::DisplayObject>("haikei")) haikei->setVisible(false);
  z->park();
  owner.addChild(z);
  z->adZengamen->_set(80, 283);
  return z;
}

Zengamen::~Zengamen() = default;

void Zengamen::park() { setPosition(-3000, -3000); }

void Zengamen::set_alpha(double alpha) {
  if (auto dim = child<pf::DisplayObject>("mememe")) dim->setAlpha(alpha);
}

void Zengamen::_start() {
  if (auto haikei = child<pf::DisplayObject>("haikei")) haikei->setVisible(false);
  if (parent()) parent()->raiseToTop(this);
  if (stat == 2) {
    setPosition(0, 0);
    adZengamen->_start();
    return;
  }
  // After a failure the clip stays parked and `Main` gets no call from here.
  if (stat == 9) return;
  setPosition(0, 0);
  if (auto loading = child<pf::DisplayObject>("loading")) loading->setVisible(true);
  adZengamen->_start();
  // A second start during a wait begins the 3 s anew instead of running two timers.
  disarm();
  timer_ = std::make_shared<pf::Timer>(kTimeoutMillis, 1);
  timerHook_ = timer_->addEventListener(pf::TimerEvent::TIMER, [this](pf::Event&) { onTimeout(); });
  timer_->start();
  timerFlg = 1;
}

void Zengamen::disarm() {
  if (timer_) timer_->stop();
  timerHook_.reset();
  timer_.reset();
  timerFlg = 0;
}

void Zengamen::onTimeout() {
  if (stat == 2 || stat == 9) return;
  try {
    disarm();
    park();
    adZengamen->_stop();
    oya.call_zengamen_ng();
  } catch (...) {
    // An error in the steps above retires the clip: with 9 a later start no longer shows it.
    stat = 9;
    _remove();
  }
}

void Zengamen::call_zengamen_stop(int flag) {
  park();
  adZengamen->_stop();  // also ends a wait for the page still under way
  oya.call_zengamen_stop(flag);
}

void Zengamen::_complete() {
  if (auto haikei = child<pf::DisplayObject>("haikei")) haikei->setVisible(true);
  if (timerFlg == 1) disarm();
  if (auto loading = child<pf::DisplayObject>("loading")) loading->setVisible(false);
  // Set before `Main` is told, so a start made from that call already takes the path without a
  // timer.
  stat = 2;
  setPosition(0, 0);
  oya.call_zengamen_ok();
}

void Zengamen::_error() {
  stat = 9;
  if (timerFlg == 1) disarm();
  park();
  adZengamen->_stop();
  oya.call_zengamen_ng();
}

void Zengamen::_chudan() { adZengamen->_chudan(); }
void Zengamen::_onActive() { adZengamen->_onActive(); }

void Zengamen::_remove() {
  closeHook_.reset();
  disarm();
  removeFromParent();
  adZengamen->_stop();
}
