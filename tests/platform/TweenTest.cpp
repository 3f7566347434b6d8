/*
 * Checks tweens by stepping the runtime frame by frame and comparing property values and event
 * order. An EventLog wraps a tween as it is built and turns its START and COMPLETE events into
 * strings stamped with the frame count, so one list comparison covers timing, order and events
 * that must not come. Tests play a tween, then step by hand to look midway or call runOut() to
 * reach the end. Frame numbers such as 12 for 0.5 s rest on 24 frames per second.
 */
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Fixture.h"
#include "platform/Tween.h"

using namespace pf;

namespace {

using TweenPtr = std::shared_ptr<Tween>;

// Records "name+frame" at START and "name-frame" at COMPLETE.
struct EventLog {
  std::vector<std::string> lines;
  std::vector<Listener> handles;

  void watch(Tween& t, const std::string& name) {
    // Called inside the listeners, so the frame is read when the event arrives and not when the
    // tween is wrapped.
    auto at = [] { return std::to_string(runtime().frameCount()); };
    handles.push_back(
        t.addEventListener(Tween::START, [this, name, at](Event&) { lines.push_back(name + "+" + at()); }));
    handles.push_back(t.addEventListener(Tween::COMPLETE,
                                         [this, name, at](Event&) { lines.push_back(name + "-" + at()); }));
  }
  // Hands the same tween back, so a call can be nested inside serial(), parallel() or delay()
  // while the group is being built.
  TweenPtr operator()(TweenPtr t, const std::string& name) {
    watch(*t, name);
    return t;
  }
};

// Gives up after maxFrames steps, so a tween that never ends fails the test's expectations instead
// of hanging the run.
void runOut(int maxFrames = 200) {
  for (int i = 0; i < maxFrames && runtime().tweens().playingCount() > 0; ++i) runtime().step();
}

}  // namespace

class Tweens : public PlayerTest {
 protected:
  DisplayObjectPtr a = make<Sprite>(), b = make<Sprite>();
  EventLog log;
};

TEST(Easing, ValuesAtSamplePoints) {
  struct Case {
    Ease e;
    double t, want;
  };
  // QuintOut halfway is 1 - 0.5^5 = 0.96875, and QuartInOut at a quarter is 8 * 0.25^4 = 0.03125.
  // The last row goes past the end: time 2 must be held at 1, where the bare formula 1 + (2 - 1)^5
  // would give 2.
  const Case cases[] = {
      {Ease::Linear, 0.25, 0.25},
      {Ease::QuadOut, 0.5, 0.75},
      {Ease::QuintOut, 0.5, 0.96875},
      {Ease::QuadIn, 0.5, 0.25},
      {Ease::CubicOut, 0.5, 0.875},
      {Ease::QuartInOut, 0.25, 0.03125},
      {Ease::SineOut, 0.5, std::sqrt(0.5)},
      {Ease::ExpoOut, 0.5, 0.96875},
      {Ease::CircOut, 0.5, std::sqrt(0.75)},
      {Ease::BackIn, 0.5, -0.0876975},
      {Ease::BackOut, 0.5, 1.0876975},
      {Ease::QuintOut, 2, 1},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(ease(c.e, c.t), c.want, 1e-12) << static_cast<int>(c.e) << " at " << c.t;
  // Every curve starts at exactly 0 and ends at exactly 1; the in-out ones pass 0.5 halfway.
  for (int i = 0; i <= static_cast<int>(Ease::BackInOut); ++i) {
    const auto e = static_cast<Ease>(i);
    EXPECT_EQ(ease(e, 0), 0) << i;
    EXPECT_EQ(ease(e, 1), 1) << i;
    // Relies on the order of the enumerators: Linear at 0, then three places for each family with
    // the in-out curve last, at 3, 6, 9 and so on. A curve added out of this pattern breaks the
    // check.
    if (i > 0 && i % 3 == 0) {
      EXPECT_NEAR(ease(e, 0.5), 0.5, 1e-12) << i;
    }
  }
}

// The end frame is the one nearest to the duration, with the exact end value set on it, for a
// tween nobody holds on to.
TEST_F(Tweens, EndsOnTheNearestFrameWithTheExactEndValue) {
  struct Case {
    double seconds, fps;
    int frame;
  };
  // The frame is seconds times rate, rounded: 0.2 s at 24 is 4.8 and ends on 5, 0.51 s is 12.24
  // and ends on 12. A zero-second tween still needs one step, so it ends on frame 1.
  const Case cases[] = {{0, 24, 1},  {0.2, 24, 5}, {0.5, 24, 12}, {0.51, 24, 12},
                        {1, 24, 24}, {2, 24, 48},  {0.5, 60, 30}, {1.0 / 3, 30, 10}};
  for (const Case& c : cases) {
    runtime().resetForTest();
    runtime().setFrameRate(c.fps);
    a->setPosition(0.1, 0);
    int doneAt = -1;
    double xBefore = 0;
    auto t = Tween::to(a, {.x = 0.7, .y = 0.3}, c.seconds);
    t->addEventListener(Tween::COMPLETE, [&](Event&) {
       doneAt = static_cast<int>(runtime().frameCount());
     }).release();
    t->play();
    t.reset();
    // Stops one step short of the end frame, so the next step alone must bring both the completion
    // and the end values.
    for (int f = 1; f < c.frame; ++f) runtime().step();
    xBefore = a->x();
    EXPECT_EQ(doneAt, -1) << c.seconds << " s at " << c.fps;
    runtime().step();
    EXPECT_EQ(doneAt, c.frame) << c.seconds << " s at " << c.fps;
    EXPECT_EQ(a->x(), 0.7);
    EXPECT_EQ(a->y(), 0.3);
    if (c.frame > 1) {
      EXPECT_LT(xBefore, 0.7);
    }
    EXPECT_EQ(runtime().tweens().playingCount(), 0u);
  }
}

TEST_F(Tweens, MidwayValueFollowsTheCurve) {
  const std::pair<Ease, double> cases[] = {{Ease::Linear, 50}, {Ease::QuadOut, 75}, {Ease::QuintOut, 96.875}};
  for (auto [e, want] : cases) {
    a->setX(0);
    Tween::to(a, {.x = 100}, 0.5, e)->play();
    // Six of the twelve frames, so the curve is read at 0.5: QuadOut gives 1 - 0.5^2 = 0.75 of the
    // way.
    runtime().steps(6);
    EXPECT_NEAR(a->x(), want, 1e-9) << static_cast<int>(e);
    runOut();
  }
}

// Groups: when each member begins and ends, and the order of the events.
TEST_F(Tweens, GroupTimingAndEventOrder) {
  struct Case {
    const char* name;
    std::function<TweenPtr(EventLog&, const DisplayObjectPtr&)> build;
    std::vector<std::string> want;
  };
  // A serial member starts on the frame at which the one before it completes, and a group
  // completes after its last member, on the same frame. Members keep to the group's time line:
  // after two zero-second members C starts on frame 1 yet ends on 12, not 13, as its 0.5 s count
  // from the group's start. The delay case has 6 frames of pause on each side, so D takes 6 + 12 +
  // 6 = 24.
  const Case cases[] = {
      {"serial",
       [](EventLog& l, const DisplayObjectPtr& e) {
         return l(Tween::serial({l(Tween::to(e, {.x = 1}, 0.5), "A"), l(Tween::to(e, {.y = 1}, 0.5), "B")}),
                  "G");
       },
       {"G+0", "A+0", "A-12", "B+12", "B-24", "G-24"}},
      {"parallel",
       [](EventLog& l, const DisplayObjectPtr& e) {
         return l(Tween::parallel({l(Tween::to(e, {.x = 1}, 0.5), "A"), l(Tween::to(e, {.y = 1}, 1), "B")}),
                  "G");
       },
       {"G+0", "A+0", "B+0", "A-12", "B-24", "G-24"}},
      {"delay",
       [](EventLog& l, const DisplayObjectPtr& e) {
         return l(Tween::delay(l(Tween::to(e, {.x = 1}, 0.5), "A"), 0.25, 0.25), "D");
       },
       {"D+0", "A+6", "A-18", "D-24"}},
      {"zero-second members",
       [](EventLog& l, const DisplayObjectPtr& e) {
         return l(Tween::serial({l(Tween::to(e, {.x = 1}, 0), "A"), l(Tween::to(e, {.y = 1}, 0), "B"),
                                 l(Tween::to(e, {.alpha = 0}, 0.5), "C")}),
                  "G");
       },
       {"G+0", "A+0", "A-1", "B+1", "B-1", "C+1", "C-12", "G-12"}},
      {"nested",
       [](EventLog& l, const DisplayObjectPtr& e) {
         return l(Tween::serial({l(Tween::parallel({l(Tween::to(e, {.x = 1}, 0.5), "A"),
                                                    l(Tween::to(e, {.y = 1}, 0.25), "B")}),
                                   "P"),
                                 l(Tween::delay(l(Tween::to(e, {.alpha = 0}, 0.25), "C"), 0.25), "D")}),
                  "S");
       },
       {"S+0", "P+0", "A+0", "B+0", "B-6", "A-12", "P-12", "D+12", "C+18", "C-24", "D-24", "S-24"}},
  };
  for (const auto& c : cases) {
    runtime().resetForTest();
    EventLog l;
    // The element keeps the values of earlier cases, so a later tween may run from 1 to 1; it must
    // still take its full time and send both events.
    auto root = c.build(l, a);
    root->play();
    runOut();
    EXPECT_EQ(l.lines, c.want) << c.name;
  }
}

// A member of a serial group reads its start values when its turn comes.
TEST_F(Tweens, SerialMemberReadsItsStartWhenItBegins) {
  Tween::serial({Tween::to(a, {.x = 100}, 0.5), Tween::to(a, {.x = 50}, 0.5)})->play();
  EXPECT_EQ(a->x(), 0);
  // Frame 18 is halfway through the second member, and from 100 to 50 that gives 75. Had the start
  // been read at play(), while x was 0, it would be 25.
  runtime().steps(18);
  EXPECT_NEAR(a->x(), 75, 1e-9);
}

TEST_F(Tweens, StopSendsNothingAndPlayRestarts) {
  auto solo = log(Tween::to(a, {.x = 100}, 1), "T");
  auto m1 = log(Tween::to(b, {.x = 100}, 0.5), "M");
  auto group = log(Tween::parallel({m1}), "G");
  solo->play();
  group->play();
  runtime().steps(6);
  const double x = a->x();
  solo->stop();
  group->stop();
  EXPECT_FALSE(solo->isPlaying());
  EXPECT_FALSE(m1->isPlaying());
  runtime().steps(30);
  EXPECT_EQ(a->x(), x);
  EXPECT_EQ(runtime().tweens().playingCount(), 0u);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"T+0", "G+0", "M+0"}));

  // Play again from where it stood; playing while playing starts over.
  log.lines.clear();
  solo->play();
  // The replay takes a full second from the 25 reached earlier to 100, so 12 frames bring it to
  // 62.5.
  runtime().steps(12);
  EXPECT_NEAR(a->x(), (x + 100) / 2, 1e-9);
  solo->play();
  runOut();
  // The first replay comes after 6 + 30 frames, at 36. The second, at 48, cuts it off without a
  // completion and takes a whole 24 frames, to 72.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"T+36", "T+48", "T-72"}));
  EXPECT_EQ(a->x(), 100);
}

TEST_F(Tweens, OverwriteStopsTheOldTweenWithoutItsCompletion) {
  auto old = log(Tween::to(a, {.x = 100, .y = 100}, 1), "old");
  auto alpha = log(Tween::to(a, {.alpha = 0}, 1), "alpha");  // other property
  auto other = log(Tween::to(b, {.x = 100}, 1), "other");    // other element
  for (auto& t : {old, alpha, other}) t->play();
  runtime().steps(6);
  const double y = a->y();
  // Only x is shared, yet this stops old on both properties, while alpha and other run on.
  log(Tween::to(a, {.x = -50}, 0.5), "new")->play();
  EXPECT_FALSE(old->isPlaying());
  runOut();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"old+0", "alpha+0", "other+0", "new+6", "new-18", "alpha-24",
                                                 "other-24"}));
  EXPECT_EQ(a->x(), -50);
  EXPECT_EQ(a->y(), y);  // the old tween stopped as a whole
}

// A member that is overwritten leaves its property alone and sends no completion; its group
// runs on and completes on time. Overwriting happens when the member begins, not when its
// group starts.
TEST_F(Tweens, OverwriteInsideGroups) {
  auto member = log(Tween::to(a, {.x = 100}, 1), "M");
  member->hideAtEnd();
  auto group = log(Tween::parallel({member, log(Tween::to(b, {.x = 100}, 1), "N")}), "G");
  auto lateY = log(Tween::delay(log(Tween::to(a, {.y = 50}, 0.25), "L"), 0.5), "D");
  auto soloY = log(Tween::to(a, {.y = 10}, 2), "Y");
  soloY->play();
  group->play();
  lateY->play();
  runtime().steps(6);
  log(Tween::to(a, {.x = -50}, 0.25), "S")->play();
  EXPECT_FALSE(member->isPlaying());
  EXPECT_TRUE(group->isPlaying());
  // Frame 11 is the last before the delayed member begins, at 12, and takes y from soloY.
  runtime().steps(5);
  EXPECT_TRUE(soloY->isPlaying());  // the delayed member has not begun yet
  runOut();
  // M and Y have no end entry because both were overwritten, while N and G still end on 24. On
  // frame 12 L starts before S ends: D, which holds L, was played before S.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Y+0", "G+0", "M+0", "N+0", "D+0", "S+6", "L+12", "S-12",
                                                 "L-18", "D-18", "N-24", "G-24"}));
  EXPECT_EQ(a->x(), -50);
  EXPECT_EQ(a->y(), 50);
  // hideAtEnd() takes effect at completion, which the overwritten member did not reach.
  EXPECT_TRUE(a->visible());
}

TEST_F(Tweens, VisibilityAtStartAndEnd) {
  struct Case {
    bool show, hide, before, afterPlay, lastButOne, atEnd;
  };
  // The first row shows that a hidden element stays hidden through the whole tween unless
  // showAtStart() is set. The third shows that hiding waits for frame 12 and is not yet seen on
  // 11.
  const Case cases[] = {{false, false, false, false, false, false},
                        {true, false, false, true, true, true},
                        {false, true, true, true, true, false},
                        {true, true, false, true, true, false}};
  for (const Case& c : cases) {
    a->setVisible(c.before);
    auto t = Tween::fromTo(a, {.alpha = 0}, {.alpha = 1}, 0.5);
    t->showAtStart(c.show).hideAtEnd(c.hide).play();
    EXPECT_EQ(a->visible(), c.afterPlay) << c.show << c.hide;
    // The from value is set by play() itself, before any step.
    EXPECT_EQ(a->alpha(), 0);
    runtime().steps(11);
    EXPECT_EQ(a->visible(), c.lastButOne) << c.show << c.hide;
    runtime().step();
    EXPECT_EQ(a->visible(), c.atEnd) << c.show << c.hide;
    EXPECT_EQ(a->alpha(), 1);
  }
}

// Handlers may start tweens, stop them, restart their own and destroy the element.
TEST_F(Tweens, HandlersMayChangeTweensAndElements) {
  {  // completion starts the next tween of the same element and restarts a playing one, which
     // both make their first step on the next frame; stopping a finished tween is harmless
    auto first = log(Tween::to(a, {.x = 100}, 0.5), "A");
    auto echo = log(Tween::to(b, {.x = 100}, 1), "E");
    auto keep = first->addEventListener(Tween::COMPLETE, [&](Event&) {
      first->stop();
      echo->play();
      log(Tween::to(a, {.x = 0}, 0.5), "B")->play();
    });
    first->play();
    echo->play();
    runOut();
    // echo restarts on 12 and needs its full 24 frames again, hence E-36 and no E-24.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"A+0", "E+0", "A-12", "E+12", "B+12", "B-24", "E-36"}));
    EXPECT_EQ(a->x(), 0);
  }
  {  // completion replays its own tween twice
    log.lines.clear();
    runtime().resetForTest();
    int rounds = 0;
    auto loop = log(Tween::to(a, {.x = 10}, 0.5), "L");
    auto keep = loop->addEventListener(Tween::COMPLETE, [&](Event&) {
      // The first two completions replay and the third does not, which gives three rounds of 12
      // frames and lets runOut() end.
      if (++rounds < 3) loop->play();
    });
    loop->play();
    runOut();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"L+0", "L-12", "L+12", "L-24", "L+24", "L-36"}));
  }
  {  // a member's completion stops its group: the member ending on the same frame sends nothing
    log.lines.clear();
    runtime().resetForTest();
    b->setX(0);
    auto first = log(Tween::to(a, {.x = 10}, 0.5), "A");
    auto group = log(Tween::parallel({first, log(Tween::to(b, {.x = 10}, 0.5), "B")}), "G");
    auto keep = first->addEventListener(Tween::COMPLETE, [&](Event&) { group->stop(); });
    group->play();
    runOut();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"G+0", "A+0", "B+0", "A-12"}));
    EXPECT_NEAR(b->x(), 10 * 11 / 12.0, 1e-9);  // left on its frame-11 value
  }
  {  // a member's completion destroys the element the next member drives: the group stops silently
    log.lines.clear();
    runtime().resetForTest();
    auto parent = make<Sprite>();
    auto item = make<Sprite>();
    parent->addChild(item);
    auto fly = log(Tween::to(item, {.x = 100}, 0.5, Ease::QuadOut), "fly");
    auto group = log(Tween::serial({fly, log(Tween::to(item, {.alpha = 0}, 0.5), "fade")}), "G");
    std::weak_ptr<DisplayObject> watch = item;
    // The parent and item are the test's two owners of the element, so dropping both destroys it
    // while its tween is still sending COMPLETE. The expired check below holds only if the tweens
    // keep no ownership of their element.
    auto keep = fly->addEventListener(Tween::COMPLETE, [&](Event&) {
      parent->removeChildren();
      item.reset();
    });
    group->play();
    runOut();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(group->isPlaying());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"G+0", "fly+0", "fly-12"}));
  }
}

TEST_F(Tweens, DestroyedElementStopsItsTweenSilently) {
  auto solo = log(Tween::to(a, {.x = 100}, 1), "T");
  auto group = log(Tween::parallel({Tween::to(b, {.x = 100}, 1), Tween::to(a, {.y = 100}, 1)}), "G");
  solo->play();
  group->play();
  solo.reset();
  group.reset();
  runtime().steps(3);
  std::weak_ptr<DisplayObject> wa = a, wb = b;
  a.reset();
  runtime().step();
  EXPECT_TRUE(wa.expired());
  EXPECT_FALSE(wb.expired());
  // The group stops as a whole, though its other member drives b, which is still alive.
  EXPECT_EQ(runtime().tweens().playingCount(), 0u);
  runOut();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"T+0", "G+0"}));
}
