/*
 * Joins a monologue page with a counter of what has been collected on it. Opening a page first
 * lets the inner page reload from the save, then counts the same save entries for the text and the
 * crown.
 */
#include "progress/hitorigotoPack.h"

#include <string>

#include "core/Main.h"
#include "core/MyFileObject.h"
#include "platform/ArtLibrary.h"
#include "platform/TextField.h"
#include "progress/hitorigotoBase.h"

hitorigotoPack::hitorigotoPack() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "hitorigotoPack");
  _compritu = child<pf::MovieClip>("_compritu");
  _hitorigoto = std::make_shared<hitorigotoBase>();
  addChild(_hitorigoto);
}

hitorigotoPack::~hitorigotoPack() = default;

void hitorigotoPack::_open(int type, int stage) {
  // Both fields start at 0, so the first page with a real type and stage gets past this test.
  if (type == nowType && stage == nowNo) return;
  _hitorigoto->_reload(type, stage);
  nowType = type;
  nowNo = stage;
  const pf::Value& collected = main->so->data["hitorigoto"][type][stage];
  kaihouCnt = 0;
  // Each comparison adds 1 or 0: five collected entries give "5/8" and no crown, eight give "8/8"
  // with it.
  for (int i = 1; i <= 8; ++i) kaihouCnt += collected[i].toInt() == 1;
  if (!_compritu) return;
  if (auto count = _compritu->child<pf::TextField>("_comp")) count->setText(std::to_string(kaihouCnt) + "/8");
  if (auto crown = _compritu->getChildByName("_oukan")) crown->setVisible(kaihouCnt == 8);
}

void hitorigotoPack::_remove() { _hitorigoto->_remove(); }
