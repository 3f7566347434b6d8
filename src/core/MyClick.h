/*
 * Declares the record that holds one element's handlers, press state and brightness. Registering a
 * handler attaches both a platform listener and a listener for the generated event, and the two
 * meet in `send`. The listeners point back into the record, so it must stay at one address while
 * they are attached.
 */
#pragma once

#include <functional>
#include <memory>

#include "platform/DisplayObject.h"
#include "platform/Event.h"

// One registered element of the tap registry: its handlers, press state and brightness.
// The registry turns the element's pointer events into MY_DOWN, MY_CLICK, MY_MOVE, MY_OUT and
// MY_OVER.
class MyClick {
 public:
  using Handler = std::function<void(pf::MouseEvent&)>;

  explicit MyClick(const pf::DisplayObjectPtr& element) : obj(element) {}
  ~MyClick() { myRemoveEventListener(); }
  // Copying is ruled out because the listeners hold `this` and references to the handler members.
  MyClick(const MyClick&) = delete;
  MyClick& operator=(const MyClick&) = delete;

  void myAddEventListenerCliCK(Handler click);
  void myAddEventListenerDown(Handler down);
  void myAddEventListenerDownUp(Handler down, Handler click);
  void myAddEventListenerMove(Handler move);
  void myAddEventListenerOut(Handler out);
  void myAddEventListenerOver(Handler over);
  void myRemoveEventListener();

  // Stored for the next press; a press already under way keeps its look, unlike `setDefaultMeido`,
  // which applies its value at once.
  void setDownMeido(double b) { meido = b; }
  void setDefaultMeido(double b);
  void setClickFlg(bool flag) { clickFlg = flag; }
  bool getClickFlg() const { return clickFlg; }
  bool getDownFlg() const { return down_flg == 1; }
  void meidoChange(double lightness);

  void _mouse_down(pf::MouseEvent& e);
  void _mouse_up(pf::MouseEvent& e);
  void _mouse_move(pf::MouseEvent& e);
  void _roll_out(pf::MouseEvent& e);
  void _roll_over(pf::MouseEvent& e);

  int id = 0;
  // 1 from an accepted press until the release or roll-out, else 0.
  int down_flg = 0;
  double meido = 0;
  double defMeido = 0;
  bool clickFlg = true;
  int downEventFlg = 0;
  Handler setFunc1, setFunc2, setFunc3, setFunc4, setFunc5;
  bool func1Flg = false, func2Flg = false, func3Flg = false, func4Flg = false, func5Flg = false;
  // Weak, so a registration does not keep its element alive; each use locks it and must handle
  // null.
  std::weak_ptr<pf::DisplayObject> obj;
  int key = 0;
  int key_sub = 0;

 private:
  void send(const std::string& type, pf::MouseEvent& cause, pf::DisplayObject* from = nullptr);
  void listenGenerated(pf::Listener& slot, const std::string& type, Handler& handler);
  void listenPlatform(pf::Listener& slot, const std::string& type, void (MyClick::*method)(pf::MouseEvent&));
  void listenPress();

  pf::Listener gen1_, gen2_, gen3_, gen4_, gen5_;
  pf::Listener down_, up_, move_, out_, over_;
};
