#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class EventDispatcher;
class DisplayObject;

class Event {
 public:
  static inline const std::string ENTER_FRAME = "enterFrame";
  static inline const std::string COMPLETE = "complete";
  static inline const std::string ADDED_TO_STAGE = "addedToStage";
  static inline const std::string REMOVED_FROM_STAGE = "removedFromStage";

  explicit Event(std::string type, bool bubbles = false) : type_(std::move(type)), bubbles_(bubbles) {}
  virtual ~Event() = default;
  Event(const Event&) = default;
  Event& operator=(const Event&) = default;

  const std::string& type() const { return type_; }
  bool bubbles() const { return bubbles_; }
  // The dispatcher the event was sent from, and the one whose listener runs now.
  EventDispatcher* target() const { return target_; }
  EventDispatcher* currentTarget() const { return currentTarget_; }
  DisplayObject* targetObject() const;
  DisplayObject* currentTargetObject() const;

  void stopPropagation() { stopped_ = true; }
  void stopImmediatePropagation() { stopped_ = stoppedImmediate_ = true; }
  bool propagationStopped() const { return stopped_; }

 private:
  friend class EventDispatcher;
  friend class Runtime;
  std::string type_;
  bool bubbles_;
  EventDispatcher* target_ = nullptr;
  EventDispatcher* currentTarget_ = nullptr;
  bool stopped_ = false;
  bool stoppedImmediate_ = false;
};

// A pointer event at a stage position. Custom events of the pointer kind use their own type
// names ("MY_CLICK") and rise through the ancestors like the platform's own.
class MouseEvent : public Event {
 public:
  static inline const std::string MOUSE_DOWN = "mouseDown";
  static inline const std::string MOUSE_UP = "mouseUp";
  static inline const std::string MOUSE_MOVE = "mouseMove";
  static inline const std::string ROLL_OVER = "rollOver";
  static inline const std::string ROLL_OUT = "rollOut";

  MouseEvent(std::string type, bool bubbles, double x, double y)
      : Event(std::move(type), bubbles), stageX(x), stageY(y) {}

  double stageX;
  double stageY;
};

namespace detail {
struct ListenerEntry {
  std::string type;
  std::function<void(Event&)> handler;
  EventDispatcher* owner = nullptr;  // cleared when the owner dies
  bool active = true;
};
using ListenerList = std::vector<std::shared_ptr<ListenerEntry>>;
}  // namespace detail

// Ends its registration when destroyed or reset, so an owner that keeps its handles as members
// leaves nothing behind when it dies. `release()` keeps the registration for the dispatcher's
// whole life instead.
class [[nodiscard]] Listener {
 public:
  Listener() = default;
  ~Listener() { reset(); }
  Listener(Listener&& o) noexcept : entry_(std::move(o.entry_)), list_(std::move(o.list_)) {}
  Listener& operator=(Listener&& o) noexcept {
    if (this != &o) {
      reset();
      entry_ = std::move(o.entry_);
      list_ = std::move(o.list_);
    }
    return *this;
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  void reset();
  void release() {
    entry_.reset();
    list_.reset();
  }
  bool active() const;

 private:
  friend class EventDispatcher;
  Listener(std::weak_ptr<detail::ListenerEntry> e, std::weak_ptr<detail::ListenerList> l)
      : entry_(std::move(e)), list_(std::move(l)) {}
  std::weak_ptr<detail::ListenerEntry> entry_;
  std::weak_ptr<detail::ListenerList> list_;
};

// Several handles ended together (a screen's listeners, released in its _remove).
class ListenerGroup {
 public:
  void add(Listener l) { items_.push_back(std::move(l)); }
  ListenerGroup& operator+=(Listener l) {
    add(std::move(l));
    return *this;
  }
  void clear() { items_.clear(); }
  std::size_t size() const { return items_.size(); }

 private:
  std::vector<Listener> items_;
};

class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
 public:
  using Handler = std::function<void(Event&)>;

  EventDispatcher();
  virtual ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // ENTER_FRAME is a broadcast: every registration, on any dispatcher, runs once per frame in
  // the order of registration, whether or not the dispatcher is on the stage.
  Listener addEventListener(const std::string& type, Handler handler);
  // Typed convenience: the handler gets the event as E (skipped if it is not an E).
  template <class E>
  Listener on(const std::string& type, std::function<void(E&)> handler) {
    return addEventListener(type, [h = std::move(handler)](Event& e) {
      if (auto* typed = dynamic_cast<E*>(&e)) h(*typed);
    });
  }
  bool hasEventListener(const std::string& type) const;
  void removeAllEventListeners();

  // Sends the event from this dispatcher. A bubbling event sent from a display element then
  // visits every ancestor up to the root. The path and the listeners are taken when the
  // dispatch starts, and the objects on the path are kept alive until it ends; a listener
  // removed meanwhile is not called.
  bool dispatchEvent(Event& event);

 protected:
  // The ancestors a bubbling event visits after this dispatcher (display elements override).
  virtual void bubblePath(std::vector<std::shared_ptr<EventDispatcher>>& out);

 private:
  friend class Runtime;
  void invoke(Event& event);
  std::shared_ptr<detail::ListenerList> listeners_;
};

inline void Listener::reset() {
  if (auto e = entry_.lock()) {
    e->active = false;
    if (auto l = list_.lock()) {
      std::erase(*l, e);
    }
  }
  entry_.reset();
  list_.reset();
}

inline bool Listener::active() const {
  auto e = entry_.lock();
  return e && e->active;
}

}  // namespace pf
