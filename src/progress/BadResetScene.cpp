/*
 * Runs the rewind as a state machine: `_start` derives the failed level `B` and the branch head
 * `h` from the saved stage and fills rows and thumbnails from them, and a row asks for its
 * confirmation through `_openkakuninPop`. Once `stat` is 1, `play_loop` waits for the confirmation
 * and then the prize notice to reach their closed frames, records the episode and starts it. The
 * inherited ending code then plays it, stepped from the same `play_loop`.
 */
#include "progress/BadResetScene.h"

#include <iostream>

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/SceneController.h"
#include "core/SoundMaster.h"
#include "core/Tables.h"
#include "game/IkemenBase.h"
#include "game/kareNameTag.h"
#include "platform/ArtLibrary.h"
#include "progress/badendPrepop.h"
#include "progress/badresetMC.h"
#include "progress/badresetPop.h"
#include "progress/miniMaruDummy.h"
#include "progress/seikakuMaruCapcel.h"

namespace {
constexpr int kFirstLevel = 3, kLastLevel = 5;
}

BadResetScene::BadResetScene() {
  pf::ArtLibrary::shared().build(*this, "BadResetScene");
  _ikemen = pf::placeInHolder(*this, "_ikemen", std::make_shared<IkemenBase>());
  nameTag = pf::placeInHolder(*this, "nameTag", std::make_shared<kareNameTag>());
  mc3 = pf::placeInHolder(*this, "mc3", std::make_shared<badresetMC>());
  mc4 = pf::placeInHolder(*this, "mc4", std::make_shared<badresetMC>());
  mc5 = pf::placeInHolder(*this, "mc5", std::make_shared<badresetMC>());
  car4 = pf::placeInHolder(*this, "car4", std::make_shared<miniMaruDummy>());
  car5 = pf::placeInHolder(*this, "car5", std::make_shared<miniMaruDummy>());
  cap4 = pf::placeInHolder(*this, "cap4", std::make_shared<seikakuMaruCapcel>());
  cap5 = pf::placeInHolder(*this, "cap5", std::make_shared<seikakuMaruCapcel>());
  _title_btn = child<pf::MovieClip>("_title_btn");
}

BadResetScene::~BadResetScene() = default;

void BadResetScene::_start() {
  startLoop();
  const int stage = main->so->data["ikemenShinkodo"].toInt();
  B = Tables::getNanwame(stage);
  h = Tables::action_kotei(stage);
  if (B < kFirstLevel || B > kLastLevel) {
    std::cerr << "BadResetScene: stage " << stage << " is at no level " << kFirstLevel << " to " << kLastLevel
              << " of a branch; no rewind is offered\n";
    // Level 0 matches neither test in `showThumbnails`, so all four thumbnail clips are hidden;
    // the rows are still initialised, with 0 as the failed level.
    B = 0;
  }
  nameTag->_open();
  _ikemen->removeChildren();
  _ikemen->_init(nullptr);
  mc3->_init(*this, B, 3);
  mc4->_init(*this, B, 4);
  mc5->_init(*this, B, 5);
  showThumbnails();
  main->myClickManager->addEventListener(_title_btn, [this](pf::MouseEvent&) { _title(); });
}

void BadResetScene::showThumbnails() {
  // A thumbnail with its frame stands for each level beyond the failed one.
  const bool level4 = B == 3, level5 = B == 3 || B == 4;
  // Level 3 is the head `h` itself. A run failed at 3 shows h + 1 and h + 2, one failed at 4 shows
  // only h + 2, and one failed at 5 shows neither.
  car4->setVisible(level4);
  cap4->setVisible(level4);
  car5->setVisible(level5);
  cap5->setVisible(level5);
  if (level4) setThumbnail(*car4, h + 1);
  if (level5) setThumbnail(*car5, h + 2);
}

void BadResetScene::setThumbnail(miniMaruDummy& car, int stage) {
  const pf::Value& data = main->so->data;
  const int type = data["humanType"].toInt();
  car._init(type, stage);
  // Any value but 1 keeps the locked picture set by `_init`.
  if (data["sugataArray"][type][stage].toInt() == 1) car._change(type, stage);
}

void BadResetScene::play_loop() {
  stepEndingMovie();
  // The confirmation must exist before `stat` becomes 1, as it is used here unchecked. These tests
  // are separate ifs, so one call can pass through several states.
  if (stat == 1 && kakuninPop->currentFrame() == badresetPop::kClosedFrame) stat = 2;
  if (stat == 2) {
    if (!prePop) {
      prePop = std::make_shared<badendPrepop>();
      prePop->setName("prePop");
      prePop->setPosition(0, 0);
      addChild(prePop);
    }
    prePop->_init(*this, getKosu);
    prePop->setVisible(true);
    prePop->gotoAndPlay(1);
    stat = 3;
  }
  if (stat == 3 && prePop->currentFrame() == badendPrepop::kClosedFrame) {
    const pf::Value& data = main->so->data;
    // Type and stage are read now, not kept from `_start`, so the episode is that of the stage
    // saved after the rewind. Recording comes first because `_end_kaisi` reads the recorded number
    // and kind.
    _end_set(data["humanType"].toInt(), data["ikemenShinkodo"].toInt());
    _end_kaisi();
    stat = 4;
  }
}

void BadResetScene::_openkakuninPop(int n, int tickets) {
  // A rewind is under way.
  if (stat > 0) return;
  if (!kakuninPop) {
    kakuninPop = std::make_shared<badresetPop>();
    kakuninPop->setName("kakuninPop");
    kakuninPop->setPosition(0, 0);
    addChild(kakuninPop);
    kakuninPop->_init(*this);
  }
  raiseToTop(kakuninPop.get());
  // The popup is kept between choices, so each opening loads its own level and ticket count first.
  kakuninPop->_reload(n, tickets);
  kakuninPop->_open();
}

void BadResetScene::_title() {
  main->soundMaster->playSE("zibunclick");
  main->sceneController->toScene("TitleScene");
}

void BadResetScene::_end_set(int _type, int _no, bool _bad, bool _happy, bool _replay) {
  // The result must be in `new_movie` before the store, which writes it out as `is_new`.
  new_movie = markEnding(_type, _no, _bad, _happy, _replay);
  storePending(true);
}
