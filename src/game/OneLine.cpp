/*
 * Labels five keys from one table row and reports a tap to the popup as mode, row and position.
 * The popup supplies the press point that a release is measured against.
 */
#include "game/OneLine.h"

#include <cmath>
#include <string>

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "platform/ArtLibrary.h"
#include "platform/TextField.h"
#include "platform/TextMarkup.h"

OneLine::OneLine(Input_Pop* popup, int line)
    : myLine(line),
      parentMC(popup),
      stringsArrayHira(Input_Pop::table(Input_Pop::Mode::Kana)),
      stringsArrayKata(Input_Pop::table(Input_Pop::Mode::Katakana)) {
  pf::ArtLibrary::shared().build(*this, "OneLine");
  MyClickManager& clicks = *Main::getInstance()->myClickManager;
  for (int k = 1; k <= Input_Pop::kKeys; ++k) {
    // Keys count from 1 like their names in the art, so slot 0 stays empty and table columns are k
    // - 1.
    buttonArray[k] = child<pf::MovieClip>("btn" + std::to_string(k));
    clicks.addEventListener(buttonArray[k], [this, k](pf::MouseEvent& e) { keyTap(k, e); });
  }
  // Once the row has left the display its key handles are empty, which is why show() tests each
  // one.
  removed_ = addEventListener(pf::Event::REMOVED_FROM_STAGE, [this](pf::Event&) {
    for (auto& key : buttonArray) key.reset();
  });
}

OneLine::~OneLine() = default;

void OneLine::show(Input_Pop::Mode mode) {
  _mode = mode;
  const Input_Pop::Table& t = mode == Input_Pop::Mode::Kana ? stringsArrayHira : stringsArrayKata;
  for (int k = 1; k <= Input_Pop::kKeys; ++k) {
    if (!buttonArray[k]) continue;
    if (auto label = buttonArray[k]->child<pf::TextField>("char_txt")) {
      std::string c;
      pf::markup::appendUtf8(c, t[myLine][k - 1]);
      label->setText(c);
    }
  }
}

void OneLine::keyTap(int k, const pf::MouseEvent& e) {
  // A press that became a scroll drag moved the key with the finger: its release lies far
  // from the press and types nothing.
  const bool nearX = std::trunc(std::abs(e.stageX - parentMC->_downX)) < width() / 2;
  const bool nearY = std::trunc(std::abs(e.stageY - parentMC->_downY)) < height() / 2;
  if (nearX && nearY) parentMC->_outPutString(_mode, myLine, k - 1);
}
