#include "platform/Tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "platform/Runtime.h"

namespace pf {

namespace {

// Times closer than this count as equal, so that rounding in summed frame steps never moves
// an end to another frame.
constexpr double kTimeEpsilon = 1e-9;

enum Prop : int { kX, kY, kAlpha, kScaleX, kScaleY, kRotation, kPropCount };
using Values = std::array<double, kPropCount>;
using OptValues = std::array<std::optional<double>, kPropCount>;

OptValues unpack(const TweenProps& p) { return {p.x, p.y, p.alpha, p.scaleX, p.scaleY, p.rotation}; }

double read(const DisplayObject& o, int p) {
  switch (p) {
    case kX: return o.x();
    case kY: return o.y();
    case kAlpha: return o.alpha();
    case kScaleX: return o.scaleX();
    case kScaleY: return o.scaleY();
    default: return o.rotation();
  }
}

void write(DisplayObject& o, int p, double v) {
  switch (p) {
    case kX: o.setX(v); break;
    case kY: o.setY(v); break;
    case kAlpha: o.setAlpha(v); break;
    case kScaleX: o.setScaleX(v); break;
    case kScaleY: o.setScaleY(v); break;
    default: o.setRotation(v); break;
  }
}

unsigned bit(int p) { return 1u << p; }

double nonNegative(double seconds) { return seconds > 0 ? seconds : 0; }  // NaN too

double powi(double t, int n) {
  double r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}
double polyIn(double t, int n) { return powi(t, n); }
double polyOut(double t, int n) { return 1 - powi(1 - t, n); }
double polyInOut(double t, int n) {
  return t < 0.5 ? powi(2, n - 1) * powi(t, n) : 1 - powi(2 - 2 * t, n) / 2;
}

}  // namespace

double ease(Ease e, double t) {
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  constexpr double pi = std::numbers::pi;
  constexpr double c1 = 1.70158;  // the usual 10 % overshoot
  constexpr double c2 = c1 * 1.525;
  constexpr double c3 = c1 + 1;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::QuadIn: return polyIn(t, 2);
    case Ease::QuadOut: return polyOut(t, 2);
    case Ease::QuadInOut: return polyInOut(t, 2);
    case Ease::CubicIn: return polyIn(t, 3);
    case Ease::CubicOut: return polyOut(t, 3);
    case Ease::CubicInOut: return polyInOut(t, 3);
    case Ease::QuartIn: return polyIn(t, 4);
    case Ease::QuartOut: return polyOut(t, 4);
    case Ease::QuartInOut: return polyInOut(t, 4);
    case Ease::QuintIn: return polyIn(t, 5);
    case Ease::QuintOut: return polyOut(t, 5);
    case Ease::QuintInOut: return polyInOut(t, 5);
    case Ease::SineIn: return 1 - std::cos(t * pi / 2);
    case Ease::SineOut: return std::sin(t * pi / 2);
    case Ease::SineInOut: return (1 - std::cos(t * pi)) / 2;
    case Ease::ExpoIn: return std::exp2(10 * t - 10);
    case Ease::ExpoOut: return 1 - std::exp2(-10 * t);
    case Ease::ExpoInOut: return t < 0.5 ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
    case Ease::CircIn: return 1 - std::sqrt(1 - t * t);
    case Ease::CircOut: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::CircInOut:
      return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - powi(2 - 2 * t, 2)) + 1) / 2;
    case Ease::BackIn: return c3 * t * t * t - c1 * t * t;
    case Ease::BackOut: return 1 + c3 * powi(t - 1, 3) + c1 * powi(t - 1, 2);
    case Ease::BackInOut:
      return t < 0.5 ? (powi(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                     : (powi(2 * t - 2, 2) * ((c2 + 1) * (2 * t - 2) + c2) + 2) / 2;
  }
  return t;
}

// ---------------------------------------------------------------------------------------------

struct TweenEngine::State {
  // Outermost tweens that are playing or were until the end of the current advance.
  std::vector<std::shared_ptr<Tween>> listed;
};

struct Tween::Impl {
  enum class Kind { Element, Parallel, Serial, Delay };
  // A run passes each tween through Idle -> Active -> Done; Off is a member switched off by
  // an overwrite or a stop. `play` resets every phase to Idle.
  enum class Phase { Idle, Active, Done, Off };

  // Where a pass of the outermost tween stands.
  struct Clock {
    double now;   // seconds since `play`
    double half;  // half a frame: a time within it of `now` falls on this frame
    bool atPlay;  // the pass made by `play` itself: only time 0 is reached, nothing ends
    bool reached(double t) const { return atPlay ? t <= 0 : now > t - half + kTimeEpsilon; }
  };

  Kind kind = Kind::Element;
  Phase phase = Phase::Idle;
  double seconds = 0;  // whole duration of this tween

  // Tweens of an element.
  std::weak_ptr<DisplayObject> target;
  unsigned props = 0;   // bits of the properties driven
  unsigned preset = 0;  // bits of the properties whose start value is given
  Values given{}, from{}, to{};
  Ease easing = Ease::Linear;
  bool show = false, hide = false;

  // Groups.
  std::vector<std::shared_ptr<Tween>> items;
  double before = 0, after = 0;  // delays
  Tween* group = nullptr;        // the group this tween is a member of

  // The run.
  uint64_t run = 0;           // outermost tween: changes with every play and stop
  double clock = 0;           // outermost tween: seconds since play
  bool listed = false;        // outermost tween: in the engine's list
  double start = 0, end = 0;  // place on the outermost tween's time line

  static std::shared_ptr<Tween> make() { return std::shared_ptr<Tween>(new Tween()); }

  static std::shared_ptr<Tween> makeGroup(Kind kind, std::vector<std::shared_ptr<Tween>> items) {
    for (auto it = items.begin(); it != items.end(); ++it) {
      if (!*it) throw std::invalid_argument("Tween group: null member");
      if ((*it)->impl_->group || std::find(items.begin(), it, *it) != it) {
        throw std::invalid_argument("Tween group: the tween is already a member of a group");
      }
    }
    auto g = make();
    Impl& m = *g->impl_;
    m.kind = kind;
    for (auto& item : items) {
      if (item->playing_) item->stop();
      item->impl_->group = g.get();
      const double d = item->impl_->seconds;
      m.seconds = kind == Kind::Serial ? m.seconds + d : std::max(m.seconds, d);
    }
    m.items = std::move(items);
    return g;
  }

  static Tween& outermost(Tween& t) {
    Tween* r = &t;
    while (r->impl_->group) r = r->impl_->group;
    return *r;
  }

  // Places the tween and its members on the time line from `at` on. Ends never come before
  // the ends of members, so a group's last frame is never earlier than theirs.
  static void layout(Tween& t, double at) {
    Impl& m = *t.impl_;
    m.start = at;
    switch (m.kind) {
      case Kind::Element: m.end = at + m.seconds; break;
      case Kind::Serial:
        for (auto& item : m.items) {
          layout(*item, at);
          at = item->impl_->end;
        }
        m.end = at;
        break;
      case Kind::Parallel:
        m.end = at;
        for (auto& item : m.items) {
          layout(*item, at);
          m.end = std::max(m.end, item->impl_->end);
        }
        break;
      case Kind::Delay: {
        Tween& inner = *m.items.front();
        layout(inner, at + m.before);
        m.end = inner.impl_->end + m.after;
        break;
      }
    }
  }

  static void reset(Tween& t) {
    t.impl_->phase = Phase::Idle;
    t.playing_ = false;
    t.position_ = 0;
    for (auto& item : t.impl_->items) reset(*item);
  }

  // Not playing any more, phases kept (the next play resets them).
  static void quiet(Tween& t) {
    t.playing_ = false;
    for (auto& item : t.impl_->items) quiet(*item);
  }

  // A member stops taking part in its group's run.
  static void switchOff(Tween& t) {
    Impl& m = *t.impl_;
    if (m.phase == Phase::Idle || m.phase == Phase::Active) {
      m.phase = Phase::Off;
      t.playing_ = false;
      for (auto& item : m.items) switchOff(*item);
    }
  }

  static void halt(Tween& root) {
    ++root.impl_->run;
    quiet(root);
  }

  static bool sameTarget(const std::weak_ptr<DisplayObject>& a, const std::weak_ptr<DisplayObject>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
  }

  // Every running tween of the same element and any of the same properties, other than
  // `starting`, is stopped (standalone) or switched off (member).
  static void overwrite(const Tween& starting) {
    const Impl& s = *starting.impl_;
    if (!s.props) return;
    std::vector<Tween*> hit;
    auto visit = [&](auto& self, Tween& t) -> void {
      const Impl& m = *t.impl_;
      if (m.phase != Phase::Active) return;
      if (m.kind == Kind::Element) {
        if (&t != &starting && (m.props & s.props) && sameTarget(m.target, s.target)) hit.push_back(&t);
        return;
      }
      for (auto& item : m.items) self(self, *item);
    };
    for (auto& root : runtime().tweens().state_->listed) {
      if (root->playing_) visit(visit, *root);
    }
    for (Tween* t : hit) {
      if (t->impl_->group) {
        switchOff(*t);
      } else {
        halt(*t);
      }
    }
  }

  // std::lerp gives `to` exactly at 1 and extrapolates past it (Back curves).
  void render(DisplayObject& o, double eased) const {
    for (int p = 0; p < kPropCount; ++p) {
      if (props & bit(p)) write(o, p, std::lerp(from[p], to[p], eased));
    }
  }

  // Whether the run that the pass belongs to still goes on after a handler ran.
  static bool goesOn(const Tween& root, uint64_t run) { return root.impl_->run == run; }

  static bool begin(Tween& t, Tween& root, uint64_t run) {
    Impl& m = *t.impl_;
    if (m.kind == Kind::Element) {
      auto target = m.target.lock();
      if (!target) {
        halt(root);
        return false;
      }
      overwrite(t);
      for (int p = 0; p < kPropCount; ++p) {
        if (!(m.props & bit(p))) continue;
        m.from[p] = (m.preset & bit(p)) ? m.given[p] : read(*target, p);
        if (m.preset & bit(p)) write(*target, p, m.from[p]);
      }
      if (m.show) target->setVisible(true);
    }
    m.phase = Phase::Active;
    t.playing_ = true;
    t.position_ = 0;
    Event e(START);
    t.dispatchEvent(e);
    return goesOn(root, run);
  }

  static bool finish(Tween& t, Tween& root, uint64_t run) {
    Impl& m = *t.impl_;
    if (m.kind == Kind::Element && m.hide) {
      if (auto target = m.target.lock()) target->setVisible(false);
    }
    m.phase = Phase::Done;
    t.playing_ = false;
    t.position_ = m.seconds;
    Event e(COMPLETE);
    t.dispatchEvent(e);
    return goesOn(root, run);
  }

  // Brings the tween to the clock's time: begins it, moves it, ends it. Returns false when
  // the pass must end because the run was stopped or restarted (by a handler, an overwrite
  // or a destroyed element).
  static bool update(Tween& t, Tween& root, uint64_t run, const Clock& c) {
    Impl& m = *t.impl_;
    if (m.phase == Phase::Done || m.phase == Phase::Off) return true;
    if (m.phase == Phase::Idle) {
      if (!c.reached(m.start)) return true;
      if (!begin(t, root, run)) return false;
      if (m.phase != Phase::Active) return true;  // switched off by its own START handler
    }
    const bool ends = !c.atPlay && c.reached(m.end);
    t.position_ = ends ? m.seconds : std::clamp(c.now - m.start, 0.0, m.seconds);
    switch (m.kind) {
      case Kind::Element: {
        auto target = m.target.lock();
        if (!target) {
          halt(root);
          return false;
        }
        const double progress = m.seconds > 0 ? std::clamp((c.now - m.start) / m.seconds, 0.0, 1.0) : 0.0;
        m.render(*target, ends ? 1.0 : ease(m.easing, progress));
        break;
      }
      case Kind::Serial:
        for (auto& item : m.items) {
          if (!update(*item, root, run, c)) return false;
          if (m.phase != Phase::Active) return true;
          const Phase p = item->impl_->phase;
          if (p == Phase::Idle || p == Phase::Active) break;  // the next one waits for this one
        }
        break;
      case Kind::Parallel:
      case Kind::Delay:
        for (auto& item : m.items) {
          if (!update(*item, root, run, c)) return false;
          if (m.phase != Phase::Active) return true;
        }
        break;
    }
    return ends ? finish(t, root, run) : true;
  }
};

// ---------------------------------------------------------------------------------------------

Tween::Tween() : impl_(std::make_unique<Impl>()) {}

Tween::~Tween() {
  for (auto& item : impl_->items) item->impl_->group = nullptr;
}

std::shared_ptr<Tween> Tween::to(const DisplayObjectPtr& target, TweenProps to, double seconds, Ease easing) {
  return fromTo(target, {}, to, seconds, easing);
}

std::shared_ptr<Tween> Tween::fromTo(const DisplayObjectPtr& target, TweenProps from, TweenProps to,
                                     double seconds, Ease easing) {
  if (!target) throw std::invalid_argument("Tween: null target");
  auto t = Impl::make();
  Impl& m = *t->impl_;
  m.target = target;
  m.seconds = nonNegative(seconds);
  m.easing = easing;
  const OptValues f = unpack(from), e = unpack(to);
  for (int p = 0; p < kPropCount; ++p) {
    if (e[p]) {
      m.props |= bit(p);
      m.to[p] = *e[p];
    }
    if (f[p]) {
      if (!e[p])
        throw std::invalid_argument("Tween::fromTo: a start value for a property without an end value");
      m.preset |= bit(p);
      m.given[p] = *f[p];
    }
  }
  return t;
}

std::shared_ptr<Tween> Tween::parallel(std::vector<std::shared_ptr<Tween>> items) {
  return Impl::makeGroup(Impl::Kind::Parallel, std::move(items));
}

std::shared_ptr<Tween> Tween::serial(std::vector<std::shared_ptr<Tween>> items) {
  return Impl::makeGroup(Impl::Kind::Serial, std::move(items));
}

std::shared_ptr<Tween> Tween::delay(std::shared_ptr<Tween> inner, double before, double after) {
  auto g = Impl::makeGroup(Impl::Kind::Delay, {std::move(inner)});
  Impl& m = *g->impl_;
  m.before = nonNegative(before);
  m.after = nonNegative(after);
  m.seconds = m.before + m.seconds + m.after;
  return g;
}

Tween& Tween::showAtStart(bool on) {
  if (impl_->kind != Impl::Kind::Element)
    throw std::logic_error("Tween::showAtStart: a group has no element");
  impl_->show = on;
  return *this;
}

Tween& Tween::hideAtEnd(bool on) {
  if (impl_->kind != Impl::Kind::Element) throw std::logic_error("Tween::hideAtEnd: a group has no element");
  impl_->hide = on;
  return *this;
}

double Tween::duration() const { return impl_->seconds; }

void Tween::play() {
  if (impl_->group) throw std::logic_error("Tween::play: a member plays with its group");
  auto self = std::static_pointer_cast<Tween>(shared_from_this());
  const uint64_t run = ++impl_->run;
  Impl::reset(*this);
  Impl::layout(*this, 0);
  impl_->clock = 0;
  auto& engine = *runtime().tweens().state_;
  if (!impl_->listed) {
    impl_->listed = true;
    engine.listed.push_back(self);
  }
  Impl::update(*this, *this, run, {0, 0, true});
}

void Tween::stop() {
  if (!impl_->group) {
    if (playing_) Impl::halt(*this);
  } else if (Impl::outermost(*this).playing_) {
    Impl::switchOff(*this);
  }
}

void Tween::advance(double dt) {
  if (!playing_) return;
  impl_->clock += dt;
  Impl::update(*this, *this, impl_->run, {impl_->clock, dt / 2, false});
}

// ---------------------------------------------------------------------------------------------

TweenEngine::TweenEngine() : state_(std::make_unique<State>()) {}
TweenEngine::~TweenEngine() = default;

void TweenEngine::advance(double dt) {
  struct Due {
    std::shared_ptr<Tween> tween;
    uint64_t run;
  };
  std::vector<Due> due;
  due.reserve(state_->listed.size());
  for (const auto& t : state_->listed) {
    if (t->playing_) due.push_back({t, t->impl_->run});
  }
  for (auto& d : due) {
    // A tween stopped or restarted by an earlier one's handler waits for the next frame.
    if (d.tween->playing_ && d.tween->impl_->run == d.run) d.tween->advance(dt);
  }
  std::erase_if(state_->listed, [](const std::shared_ptr<Tween>& t) {
    if (t->playing_) return false;
    t->impl_->listed = false;
    return true;
  });
}

void TweenEngine::clear() {
  auto all = std::move(state_->listed);
  state_->listed.clear();
  for (auto& t : all) {
    t->impl_->listed = false;
    t->stop();
  }
}

std::size_t TweenEngine::playingCount() const {
  return static_cast<std::size_t>(
      std::count_if(state_->listed.begin(), state_->listed.end(), [](const auto& t) { return t->playing_; }));
}

}  // namespace pf
