/*
 * Joins the core to the concrete scenes, story parts and services, so that core code reaches them
 * through factories and callbacks. appServices() fills the shared hub parts and returns the bundle
 * a Main is built from; callers may still change fields such as firstScene or domain before they
 * pass it on. WindowApplication turns window life-cycle events into the application events that
 * Main names.
 */
#include "app/wiring/AppServices.h"

#include "core/StartScene.h"
#include "game/GameScene.h"
#include "game/HubParts.h"
#include "game/KaigyoScene.h"
#include "game/NameScene.h"
#include "game/TitleScene.h"
#include "platform/LifeCycle.h"
#include "progress/BadResetScene.h"
#include "progress/SelectScene.h"
#include "progress/sinkaEffect.h"
#include "progress/TreeScene.h"
#include "progress/TudukeruScene.h"
#include "progress/resultPop.h"
#include "services/AdManager.h"
#include "services/FwPushIOS.h"
#include "services/MyDB.h"
#include "services/MyTweet.h"
#include "services/Nex8Tracking.h"
#include "story/OpScene.h"
#include "story/endingMovie.h"
#include "story/kaiwaHeartMC1.h"
#include "story/miniKaiwa.h"
#include "story/replayKaiwa.h"

namespace {

// Sends DEACTIVATE when the window is minimised or hidden and ACTIVATE when it is shown again,
// EXITING on quit. Keyboard focus plays no part: a window beside another one that has the focus
// is still in front of the player, as an app on a phone's screen is.
class WindowApplication : public pf::EventDispatcher {
 public:
  // Both window events lead to the same update(), which reads the state itself. Quitting is passed
  // on as EXITING without touching active_.
  WindowApplication() {
    pf::LifeCycle& lc = pf::lifeCycle();
    for (const auto* type : {&pf::LifeCycle::WINDOW_HIDDEN, &pf::LifeCycle::WINDOW_SHOWN}) {
      listeners_ += lc.addEventListener(*type, [this](pf::Event&) { update(); });
    }
    listeners_ += lc.addEventListener(pf::LifeCycle::QUIT_REQUESTED, [this](pf::Event&) {
      pf::Event e(Main::EXITING);
      dispatchEvent(e);
    });
  }

 private:
  // Only a real change is sent: two hidden reports in a row give one DEACTIVATE. As active_ starts
  // true, a shown report that comes first gives nothing.
  void update() {
    const bool now = !pf::lifeCycle().windowHidden();
    if (now == active_) return;
    active_ = now;
    pf::Event e(now ? Main::ACTIVATE : Main::DEACTIVATE);
    dispatchEvent(e);
  }

  bool active_ = true;
  pf::ListenerGroup listeners_;
};

// Returns a factory and builds nothing yet; each call of it makes a new Part.
template <class Part>
auto makes() {
  return [] { return std::make_shared<Part>(); };
}

}  // namespace

HubParts appHubParts() {
  HubParts p;
  p.miniKaiwa = makes<miniKaiwa>();
  p.replayKaiwa = makes<replayKaiwa>();
  p.selectScene = makes<SelectScene>();
  p.treeScene = makes<TreeScene>();
  p.sinkaEffect = makes<sinkaEffect>();
  p.endingMovie = makes<endingMovie>();
  p.resultPop = makes<resultPop>();
  p.kaiwaHeartMC1 = makes<kaiwaHeartMC1>();
  return p;
}

Main::Services appServices() {
  // hubParts() is shared state, so each call of appServices() sets it afresh, before the caller
  // can build a Main.
  hubParts() = appHubParts();
  Main::Services s;
  s.application = std::make_shared<WindowApplication>();
  s.keepAwake = [](bool on) { pf::lifeCycle().setKeepAwake(on); };
  // The int argument is dropped; the life cycle's quit() takes none.
  s.quit = [](int) { pf::lifeCycle().quit(); };
  // Scenes are looked up by these strings, and other code repeats two of them: the preview option
  // sets "KaigyoScene" and --until-title compares with "TitleScene". Rename them together.
  s.scenes = {
      sceneClassOf<StartScene>("StartScene"),     sceneClassOf<GameScene>("GameScene"),
      sceneClassOf<TitleScene>("TitleScene"),     sceneClassOf<OpScene>("OpScene"),
      sceneClassOf<NameScene>("NameScene"),       sceneClassOf<TudukeruScene>("TudukeruScene"),
      sceneClassOf<BadResetScene>("BadResetScene"), sceneClassOf<KaigyoScene>("KaigyoScene"),
  };
  // This factory and those below that use m read its fields when they are called, not when the
  // bundle is made.
  s.adManager = [](Main& m) {
    return std::make_shared<AdManager>(m, m.domain, m.appID, m.appPrefix, m.vNo);
  };
  s.share = [](Main& m) { return std::make_shared<MyTweet>(m.domain, m.appName, m.appPrefix); };
  s.installReporter = [](Main&) { return std::make_shared<MyDB>(); };
  s.tracking = [](Main& m) { return std::make_shared<Nex8Tracking>(m.appID, m.domain); };
  s.push = [](Main& m) { return FwPushIOS::create(m.push_app_id, m.push_client_id, m.push_domain); };
  return s;
}
