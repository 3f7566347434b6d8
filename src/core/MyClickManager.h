/*
 * Declares the registry through which elements get their handlers, and the names of the events it
 * generates. Callers pass a shared pointer where a record may have to be created and a raw pointer
 * where one is merely looked up. The list owns the records, and their elements are held weakly.
 */
#pragma once

#include <memory>
#include <vector>

#include "core/MyClick.h"

// The tap registry: one per run. Records are kept in the order their elements were first
// registered and found by a scan of element identity.
class MyClickManager {
 public:
  static inline const std::string MY_CLICK = "MY_CLICK";
  static inline const std::string MY_DOWN = "MY_DOWN";
  static inline const std::string MY_MOVE = "MY_MOVE";
  static inline const std::string MY_OUT = "MY_OUT";
  static inline const std::string MY_OVER = "MY_OVER";
  using Handler = MyClick::Handler;

  // `downMeido` is the press brightness given to elements at each click or down registration;
  // changing `commonDownMeido` later does not touch existing records.
  explicit MyClickManager(double downMeido = 0) : commonDownMeido(downMeido) {}

  void addEventListener(const pf::DisplayObjectPtr& obj, Handler handler);
  void addEventListenerDown(const pf::DisplayObjectPtr& obj, Handler handler);
  void addEventListenerDownUp(const pf::DisplayObjectPtr& obj, Handler down, Handler click);
  void addEventListenerMove(const pf::DisplayObjectPtr& obj, Handler handler);
  void addEventListenerOut(const pf::DisplayObjectPtr& obj, Handler handler);
  void addEventListenerOver(const pf::DisplayObjectPtr& obj, Handler handler);
  void removeEventListener(const pf::DisplayObject* obj);
  void removeEventListenerAll(const pf::DisplayObject* container);

  void setDownMeido(const pf::DisplayObject* obj, double b);
  void setDefaultMeido(const pf::DisplayObject* obj, double b);
  void setClickFlg(const pf::DisplayObject* obj, bool flag);
  // Nothing (nullopt-like -1) for an unregistered element: 1 enabled, 0 disabled, -1 none.
  int getClickFlg(const pf::DisplayObject* obj) const;
  bool is_down(const pf::DisplayObject* obj) const;
  // Tells whether the element has a record, not whether the pointer is over it; a record made by
  // `setKey` alone counts too.
  bool hitCheck(const pf::DisplayObject* obj) const { return find(obj) != nullptr; }
  void setKey(const pf::DisplayObjectPtr& obj, int key);
  void setKeySUB(const pf::DisplayObjectPtr& obj, int key);
  int getKey(const pf::Event& e) const;
  int getKeySUB(const pf::Event& e) const;

  double commonDownMeido;
  // Held by pointer so that records keep their address when the vector grows or closes a gap;
  // their listeners refer to them directly.
  std::vector<std::unique_ptr<MyClick>> myClickArr;

 private:
  MyClick* find(const pf::DisplayObject* obj) const;
  MyClick& findOrCreate(const pf::DisplayObjectPtr& obj);
};
