/*
 * Keeps one record per display element and routes registrations, brightness, enabling and keys to
 * it. Registering calls and the key setters go through `findOrCreate`, which may add a record,
 * while the other calls use a plain lookup and do nothing or return a default when there is none.
 * Removal takes the record out of the list first and then hands it to `retire`, which detaches its
 * listeners at once and leaves the destruction to a posted task.
 */
#include "core/MyClickManager.h"

#include <algorithm>

#include "platform/Runtime.h"
#include "platform/Stage.h"

namespace {

// A record may be dropped by one of its own handlers while it is still on the stack, so it
// is detached at once and destroyed between frames.
void retire(std::unique_ptr<MyClick> record) {
  record->myRemoveEventListener();
  // The empty task exists to hold the record until it is run and discarded. A shared pointer keeps
  // the lambda copyable, which a captured unique pointer would not.
  pf::runtime().post([r = std::shared_ptr<MyClick>(std::move(record))] {});
}

}  // namespace

MyClick* MyClickManager::find(const pf::DisplayObject* obj) const {
  if (!obj) return nullptr;
  for (const auto& r : myClickArr) {
    // A dead element locks to null and `obj` is not null here, so an old record cannot match a new
    // element placed at the same address.
    if (r->obj.lock().get() == obj) return r.get();
  }
  return nullptr;
}

MyClick& MyClickManager::findOrCreate(const pf::DisplayObjectPtr& obj) {
  if (MyClick* r = find(obj.get())) return *r;
  // Records of elements that died unregistered are dropped on the way.
  for (auto& r : myClickArr) {
    if (r->obj.expired()) retire(std::move(r));
  }
  // Moving a record out left a null in its place; the nulls are erased together after the loop, so
  // the loop does not change the list it walks.
  std::erase(myClickArr, nullptr);
  myClickArr.push_back(std::make_unique<MyClick>(obj));
  return *myClickArr.back();
}

void MyClickManager::addEventListener(const pf::DisplayObjectPtr& obj, Handler handler) {
  if (!obj) return;
  MyClick& r = findOrCreate(obj);
  r.myAddEventListenerCliCK(std::move(handler));
  // Registering sets the press brightness back to the common value, so a special one must be set
  // after this call.
  r.setDownMeido(commonDownMeido);
}

void MyClickManager::addEventListenerDown(const pf::DisplayObjectPtr& obj, Handler handler) {
  if (!obj) return;
  MyClick& r = findOrCreate(obj);
  r.myAddEventListenerDown(std::move(handler));
  r.setDownMeido(commonDownMeido);
}

void MyClickManager::addEventListenerDownUp(const pf::DisplayObjectPtr& obj, Handler down, Handler click) {
  if (!obj) return;
  MyClick& r = findOrCreate(obj);
  r.myAddEventListenerDownUp(std::move(down), std::move(click));
  r.setDownMeido(commonDownMeido);
}

void MyClickManager::addEventListenerMove(const pf::DisplayObjectPtr& obj, Handler handler) {
  if (obj) findOrCreate(obj).myAddEventListenerMove(std::move(handler));
}

void MyClickManager::addEventListenerOut(const pf::DisplayObjectPtr& obj, Handler handler) {
  if (obj) findOrCreate(obj).myAddEventListenerOut(std::move(handler));
}

void MyClickManager::addEventListenerOver(const pf::DisplayObjectPtr& obj, Handler handler) {
  if (obj) findOrCreate(obj).myAddEventListenerOver(std::move(handler));
}

void MyClickManager::removeEventListener(const pf::DisplayObject* obj) {
  auto it = std::find_if(myClickArr.begin(), myClickArr.end(),
                         [&](const auto& r) { return obj && r->obj.lock().get() == obj; });
  if (it == myClickArr.end()) return;
  // The record leaves the list before it is retired, so a later lookup can no longer find it.
  std::unique_ptr<MyClick> record = std::move(*it);
  myClickArr.erase(it);
  retire(std::move(record));
}

void MyClickManager::removeEventListenerAll(const pf::DisplayObject* container) {
  if (!container) return;
  std::size_t i = 0;
  while (i < myClickArr.size()) {
    const pf::DisplayObjectPtr element = myClickArr[i]->obj.lock();
    // The container's own record stays. Records whose element has died are passed over here and
    // dropped by `findOrCreate`.
    const bool below = element && element.get() != container && element->isDescendantOf(container);
    if (below) {
      std::unique_ptr<MyClick> record = std::move(myClickArr[i]);
      myClickArr.erase(myClickArr.begin() + static_cast<std::ptrdiff_t>(i));
      retire(std::move(record));
      // The next record moved into place i: look at it next.
    } else {
      // With records A, B, C and A, B below the container, `i` stays 0 while both are erased, then
      // moves to 1 past C and the loop ends.
      ++i;
    }
  }
}

void MyClickManager::setDownMeido(const pf::DisplayObject* obj, double b) {
  if (MyClick* r = find(obj)) r->setDownMeido(b);
}

void MyClickManager::setDefaultMeido(const pf::DisplayObject* obj, double b) {
  if (MyClick* r = find(obj)) r->setDefaultMeido(b);
}

void MyClickManager::setClickFlg(const pf::DisplayObject* obj, bool flag) {
  if (MyClick* r = find(obj)) r->setClickFlg(flag);
}

int MyClickManager::getClickFlg(const pf::DisplayObject* obj) const {
  const MyClick* r = find(obj);
  return r ? (r->getClickFlg() ? 1 : 0) : -1;
}

bool MyClickManager::is_down(const pf::DisplayObject* obj) const {
  const MyClick* r = find(obj);
  if (!r || !r->getDownFlg()) return false;
  // `down_flg` alone tells that a press is held; the hit test adds that the pointer is over the
  // element's shape at this moment.
  const pf::Point p = pf::runtime().stage().pointerPosition();
  return obj->hitTestPoint(p.x, p.y, true);
}

void MyClickManager::setKey(const pf::DisplayObjectPtr& obj, int k) {
  // Creates a record without handlers if there is none, so a key may be set before any listener.
  if (obj) findOrCreate(obj).key = k;
}

void MyClickManager::setKeySUB(const pf::DisplayObjectPtr& obj, int k) {
  if (obj) findOrCreate(obj).key_sub = k;
}

int MyClickManager::getKey(const pf::Event& e) const {
  // Looks up the event's target itself, not its parents. An unregistered target gives 0, the same
  // as a record whose key was not set.
  const MyClick* r = find(e.targetObject());
  return r ? r->key : 0;
}

int MyClickManager::getKeySUB(const pf::Event& e) const {
  const MyClick* r = find(e.targetObject());
  return r ? r->key_sub : 0;
}
