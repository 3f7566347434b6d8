#include "app/wiring/AppServices.h"

#include "core/StartScene.h"
#include "game/GameScene.h"
#include "game/KaigyoScene.h"
#include "game/NameScene.h"
#include "game/TitleScene.h"
#include "progress/BadResetScene.h"
#include "progress/TudukeruScene.h"
#include "services/AdManager.h"
#include "services/FwPushIOS.h"
#include "services/MyDB.h"
#include "services/MyTweet.h"
#include "services/Nex8Tracking.h"
#include "story/OpScene.h"

Main::Services appServices() {
  Main::Services s;
  s.scenes = {
      sceneClassOf<StartScene>("StartScene"),     sceneClassOf<GameScene>("GameScene"),
      sceneClassOf<TitleScene>("TitleScene"),     sceneClassOf<OpScene>("OpScene"),
      sceneClassOf<NameScene>("NameScene"),       sceneClassOf<TudukeruScene>("TudukeruScene"),
      sceneClassOf<BadResetScene>("BadResetScene"), sceneClassOf<KaigyoScene>("KaigyoScene"),
  };
  s.adManager = [](Main& m) {
    return std::make_shared<AdManager>(m, m.domain, m.appID, m.appPrefix, m.vNo);
  };
  s.share = [](Main& m) { return std::make_shared<MyTweet>(m.domain, m.appName, m.appPrefix); };
  s.installReporter = [](Main&) { return std::make_shared<MyDB>(); };
  s.tracking = [](Main& m) { return std::make_shared<Nex8Tracking>(m.appID, m.domain); };
  s.push = [](Main& m) { return std::make_shared<FwPushIOS>(m.push_app_id, m.push_client_id, m.push_domain); };
  return s;
}
