#include "story/backLogPop.h"

#include <algorithm>

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyScroll.h"
#include "core/Pro.h"
#include "core/Tables.h"
#include "platform/ArtLibrary.h"
#include "story/TextWrite.h"

namespace {

// Length in 16-bit units, as the line count of an entry is reckoned.
std::size_t utf16Length(const std::string& s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) != 0x80) n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}

}  // namespace

backLogPop::backLogPop() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "backLogPop");
  container_ = child<pf::DisplayObjectContainer>("_container");
  back_btn_ = getChildByName("back_btn");
  if (main && main->myClickManager) main->myClickManager->addEventListener(back_btn_, [this](pf::MouseEvent&) { _back(); });
}

backLogPop::~backLogPop() = default;

void backLogPop::scroll_init() {
  if (myScroll) {
    myScroll->destroyContainer();
    myScroll->_remove();
    myScroll.reset();
  }
  if (!container_) return;
  container_->setMask(getChildByName("_masker"));
  myScroll = std::make_unique<MyScroll>(container_);
  myScroll->_start();
  myScroll->checkMySize();
  myScroll->OrderDepth(1);
  listMC = pf::ArtLibrary::shared().createClip("backLogMC");
  if (!listMC) return;
  myScroll->_entry(listMC, 0, 0, 0);
  myScroll->OrderDepth(1);
  log_txt = listMC->child<pf::TextField>("log_txt");
  if (!log_txt) return;
  textWrite = std::make_unique<TextWrite>(log_txt);
  textWrite->clearText();
}

void backLogPop::addText(int type, const std::string& text, int breaks) {
  if (!textWrite) return;
  // Lines the entry needs: the count by breaks and length, or more when it really wraps to
  // more lines, so the log grows rather than dropping its oldest lines.
  const int counted = std::max(0, breaks) + 1 + (utf16Length(text) > 21 ? 1 : 0);
  const int needed = std::max(counted, textWrite->linesNeeded(text));
  if (textWrite->_lineNum() + needed > textWrite->_lineMax()) {
    for (int i = 0; i < needed; ++i) {
      log_txt->setBoxHeight(log_txt->boxHeight() + kLinePixels);
      textWrite->textKakudai();
    }
    myScroll->checkMySize();
    myScroll->OrderDepth(0);
  }

  // A whole entry equal to a name stands out; the first match in this order decides.
  if (main && main->pro && text == main->pro->hinan_name_n) {
    textWrite->setColor(text, "#ff6347");
  } else if (text == "私の選択") {
    textWrite->setColor(text, "#00db6d");
  } else if (type != 0 && main && main->_tables &&
             (text == main->_tables->getIkeMyozi(type) || text == main->_tables->getIkeName(type))) {
    textWrite->setColor(text, "#00ffff");
  }

  textWrite->addText(text, true);
  textWrite->writeStart();
  textWrite->textAllWrite();
  textWrite->clearColor();
  myScroll->OrderDepth(0);
}

void backLogPop::clearText() {
  if (textWrite) textWrite->clearText();
}

void backLogPop::_loop() {
  if (textWrite) textWrite->writeLoop();
  if (myScroll) myScroll->play_loop();
}

void backLogPop::_back() {
  setX(kParkedX);
  setVisible(false);
}

void backLogPop::_remove() {
  if (main && main->myClickManager) main->myClickManager->removeEventListener(back_btn_.get());
}
