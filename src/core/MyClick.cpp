/*
 * Turns an element's raw pointer events into the MY_ events and passes those to the stored
 * handlers. A platform listener calls one of the `_mouse_` or `_roll_` methods, which updates
 * `down_flg` and the brightness and calls `send`; the event dispatched there returns through the
 * listener set by `listenGenerated`, which runs the handler. `down_flg` ties the steps together:
 * moves, clicks and roll-outs count while a press that began on this element is still held.
 */
#include "core/MyClick.h"

#include "core/MyClickManager.h"
#include "platform/ColorTransform.h"

void MyClick::send(const std::string& type, pf::MouseEvent& cause, pf::DisplayObject* from) {
  pf::DisplayObjectPtr element = obj.lock();
  if (!element) return;
  pf::MouseEvent e(type, true, cause.stageX, cause.stageY);
  (from ? from : element.get())->dispatchEvent(e);
}

void MyClick::listenGenerated(pf::Listener& slot, const std::string& type, Handler& handler) {
  pf::DisplayObjectPtr element = obj.lock();
  if (!element || slot.active()) return;
  // The handler is read at dispatch time, so a later registration of the same kind replaces it.
  slot = element->addEventListener(type, [&handler](pf::Event& e) {
    if (auto* m = dynamic_cast<pf::MouseEvent*>(&e); m && handler) {
      const Handler h = handler;  // the handler may remove this record
      h(*m);
    }
  });
}

// The listener captures `this`, so it must not outlive the record: the slots are members, and the
// destructor resets them through `myRemoveEventListener`.
void MyClick::listenPlatform(pf::Listener& slot, const std::string& type, void (MyClick::*method)(pf::MouseEvent&)) {
  pf::DisplayObjectPtr element = obj.lock();
  if (!element || slot.active()) return;
  slot = element->addEventListener(type, [this, method](pf::Event& e) {
    if (auto* m = dynamic_cast<pf::MouseEvent*>(&e)) (this->*method)(*m);
  });
}

void MyClick::listenPress() {
  listenPlatform(down_, pf::MouseEvent::MOUSE_DOWN, &MyClick::_mouse_down);
  listenPlatform(up_, pf::MouseEvent::MOUSE_UP, &MyClick::_mouse_up);
  listenPlatform(out_, pf::MouseEvent::ROLL_OUT, &MyClick::_roll_out);
}

// Replaces a down registration: its handler and listener go, and with `downEventFlg` at 0 a press
// changes the brightness without sending MY_DOWN.
void MyClick::myAddEventListenerCliCK(Handler click) {
  setFunc2 = std::move(click);
  func2Flg = true;
  func1Flg = false;
  setFunc1 = nullptr;
  gen1_.reset();
  downEventFlg = 0;
  listenGenerated(gen2_, MyClickManager::MY_CLICK, setFunc2);
  listenPress();
}

void MyClick::myAddEventListenerDown(Handler down) {
  setFunc1 = std::move(down);
  func1Flg = true;
  func2Flg = false;
  setFunc2 = nullptr;
  gen2_.reset();
  downEventFlg = 1;
  listenGenerated(gen1_, MyClickManager::MY_DOWN, setFunc1);
  listenPress();
}

void MyClick::myAddEventListenerDownUp(Handler down, Handler click) {
  setFunc1 = std::move(down);
  setFunc2 = std::move(click);
  func1Flg = func2Flg = true;
  downEventFlg = 1;
  listenGenerated(gen1_, MyClickManager::MY_DOWN, setFunc1);
  listenGenerated(gen2_, MyClickManager::MY_CLICK, setFunc2);
  listenPress();
}

// Moves are sent while `down_flg` is 1, so the press listeners are needed here too; without them
// no press would be noticed.
void MyClick::myAddEventListenerMove(Handler move) {
  setFunc3 = std::move(move);
  func3Flg = true;
  listenGenerated(gen3_, MyClickManager::MY_MOVE, setFunc3);
  listenPlatform(move_, pf::MouseEvent::MOUSE_MOVE, &MyClick::_mouse_move);
  listenPress();
}

// `_roll_out` ignores an element that is not pressed, and this call does not listen for presses.
// MY_OUT therefore needs a click or down registration beside it.
void MyClick::myAddEventListenerOut(Handler out) {
  setFunc4 = std::move(out);
  func4Flg = true;
  listenGenerated(gen4_, MyClickManager::MY_OUT, setFunc4);
  listenPlatform(out_, pf::MouseEvent::ROLL_OUT, &MyClick::_roll_out);
}

void MyClick::myAddEventListenerOver(Handler over) {
  setFunc5 = std::move(over);
  func5Flg = true;
  listenGenerated(gen5_, MyClickManager::MY_OVER, setFunc5);
  listenPlatform(over_, pf::MouseEvent::ROLL_OVER, &MyClick::_roll_over);
}

void MyClick::myRemoveEventListener() {
  downEventFlg = 0;
  for (pf::Listener* l : {&gen1_, &gen2_, &gen3_, &gen4_, &gen5_}) l->reset();
  setFunc1 = setFunc2 = setFunc3 = setFunc4 = setFunc5 = nullptr;
  func1Flg = func2Flg = func3Flg = func4Flg = func5Flg = false;
  for (pf::Listener* l : {&down_, &up_, &move_, &out_, &over_}) l->reset();
}

void MyClick::setDefaultMeido(double b) {
  defMeido = b;
  meidoChange(b);
}

void MyClick::meidoChange(double lightness) {
  pf::DisplayObjectPtr element = obj.lock();
  if (!element || element->alpha() == 0) return;
  element->setColorTransform(pf::ColorTransform::brightness(lightness));
}

// A disabled element ignores the press itself, so `down_flg` stays 0 and no move or click can
// follow from it.
void MyClick::_mouse_down(pf::MouseEvent& e) {
  if (!clickFlg) return;
  down_flg = 1;
  meidoChange(meido);
  if (downEventFlg) send(MyClickManager::MY_DOWN, e);
}

void MyClick::_mouse_up(pf::MouseEvent& e) {
  if (down_flg == 0) return;
  down_flg = 0;
  if (!func1Flg && !func2Flg) return;
  meidoChange(defMeido);
  // `clickFlg` is checked again, so disabling the element during a press cancels the click.
  // Sending comes last because the handler may remove this record.
  if (func2Flg && clickFlg) send(MyClickManager::MY_CLICK, e);
}

void MyClick::_mouse_move(pf::MouseEvent& e) {
  if (down_flg != 1 || !func3Flg) return;
  // Sent from the object the pointer event hit, which may be a child of the registered element.
  send(MyClickManager::MY_MOVE, e, e.targetObject());
}

void MyClick::_roll_out(pf::MouseEvent& e) {
  if (down_flg == 0) return;
  // Leaving the element ends the press, so a release after that finds 0 and gives no click, even
  // if the pointer has come back.
  down_flg = 0;
  if (!func1Flg && !func2Flg) return;
  meidoChange(defMeido);
  if (func4Flg) send(MyClickManager::MY_OUT, e);
}

void MyClick::_roll_over(pf::MouseEvent& e) {
  if (func5Flg) send(MyClickManager::MY_OVER, e);
}
