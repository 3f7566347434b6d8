/*
 * Pins down the order in which listeners run and when queued work is done. An event goes to the
 * target's listeners in registration order and, if it bubbles, on to each ancestor. Registrations
 * live as long as their Listener handles, so the tests hold on to those for as long as calls are
 * expected. Frame events and posted tasks come from the runtime: step drives the former and
 * dispatchPending the latter.
 */
#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/Shape.h"

using namespace pf;

using Events = PlayerTest;

TEST_F(Events, BubblingVisitsTheElementFirstThenEveryAncestor) {
  auto root = make<Sprite>(), mid = make<Sprite>(), leaf = make<Sprite>();
  root->setName("root");
  mid->setName("mid");
  leaf->setName("leaf");
  root->addChild(mid);
  mid->addChild(leaf);
  std::vector<std::string> seen;
  ListenerGroup g;
  for (auto* o : {root.get(), mid.get(), leaf.get()}) {
    // The group owns the handles; a dropped return value would end the registration at once.
    g += o->addEventListener("MY_CLICK", [&seen, o](Event& e) {
      seen.push_back(o->name() + "<-" + e.targetObject()->name());
      EXPECT_EQ(e.currentTarget(), o);
    });
  }
  g += leaf->addEventListener("MY_CLICK", [&](Event&) { seen.push_back("leaf-2nd"); });
  MouseEvent e("MY_CLICK", true, 1, 2);
  leaf->dispatchEvent(e);
  EXPECT_EQ(seen, (std::vector<std::string>{"leaf<-leaf", "leaf-2nd", "mid<-leaf", "root<-leaf"}));

  seen.clear();
  // With bubbling off, both of the leaf's listeners still run, but no ancestor hears the event.
  MouseEvent flat("MY_CLICK", false, 0, 0);
  leaf->dispatchEvent(flat);
  EXPECT_EQ(seen, (std::vector<std::string>{"leaf<-leaf", "leaf-2nd"}));
}

TEST_F(Events, HandlesEndRegistrationsAndDispatchSurvivesChangesMidway) {
  auto root = make<Sprite>();
  auto leaf = make<Sprite>();
  root->addChild(leaf);
  std::vector<std::string> seen;
  // Declared before the first listener, whose callback captures it by reference and clears it.
  Listener second;
  Listener first = leaf->addEventListener("x", [&](Event&) {
    seen.push_back("first");
    second.reset();                // removed during the dispatch: not called
    root->removeChild(leaf.get());  // the path was taken at the start
    leaf.reset();                   // last outside reference: the dispatch keeps it alive
  });
  second = leaf->addEventListener("x", [&](Event&) { seen.push_back("second"); });
  Listener up = root->addEventListener("x", [&](Event&) { seen.push_back("root"); });
  {
    // The callback empties the variable leaf, so the dispatch goes through a separate pointer.
    auto keep = leaf;
    Event e("x", true);
    keep->dispatchEvent(e);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "root"}));

  // A handle outliving its dispatcher is harmless; a dispatcher outliving its handle forgets it.
  Listener dangling;
  {
    auto temp = make<Sprite>();
    dangling = temp->addEventListener("x", [](Event&) {});
  }
  // The handle notices that its dispatcher is gone, and resetting it afterwards does nothing.
  EXPECT_FALSE(dangling.active());
  dangling.reset();
  EXPECT_FALSE(root->hasEventListener("y"));
  { Listener scoped = root->addEventListener("y", [](Event&) {}); EXPECT_TRUE(root->hasEventListener("y")); }
  EXPECT_FALSE(root->hasEventListener("y"));
}

TEST_F(Events, FrameListenersRunInRegistrationOrderOnOrOffStage) {
  auto onStage = make<Sprite>();
  stage().addChild(onStage);
  auto detached = make<Sprite>();
  std::vector<int> order;
  Listener a = detached->addEventListener(Event::ENTER_FRAME, [&](Event&) { order.push_back(1); });
  Listener b = onStage->addEventListener(Event::ENTER_FRAME, [&](Event& e) {
    order.push_back(2);
    EXPECT_EQ(e.currentTarget(), onStage.get());
  });
  Listener c;
  Listener d = detached->addEventListener(Event::ENTER_FRAME, [&](Event&) {
    order.push_back(3);
    // The check lets the fourth listener be registered once only, not again on each frame.
    if (!c.active()) c = onStage->addEventListener(Event::ENTER_FRAME, [&](Event&) { order.push_back(4); });
    a.reset();
  });
  // Frame 1 gives 1, 2, 3. The first listener has already run by the time it is removed, so it is
  // missing only from frame 2, which gives 2, 3, 4.
  runtime().step();
  runtime().step();
  // The listener added during frame 1 runs from frame 2; the one removed in frame 1 is gone.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 2, 3, 4}));
}

TEST_F(Events, PostedTasksRunOnlyWhenPumped) {
  int ran = 0;
  runtime().post([&] { ++ran; });
  runtime().step();
  EXPECT_EQ(ran, 0);
  // The return value is the number of tasks run, here the one posted above.
  EXPECT_EQ(runtime().dispatchPending(), 1);
  EXPECT_EQ(ran, 1);
}
