/*
 * Builds the house app wall from library art and three supplied pictures, fits it to the visible
 * display and parks it off screen on the application object until it is started. Starting,
 * stopping and suspending pass on to the web-view part, whose results come back through _complete
 * and _error. That part is made in create and used unchecked afterwards, so a wall made by the
 * constructor alone cannot be started.
 */
#include "services/Appjisha.h"

#include "core/Main.h"
#include "platform/ArtLibrary.h"
#include "platform/URLLoader.h"

namespace {

// A holder missing from the art is skipped, and its picture is then not shown.
void putPicture(pf::MovieClip& wall, const char* holder, pf::BitmapDataPtr picture) {
  if (auto h = wall.child<pf::DisplayObjectContainer>(holder)) h->addChild(pf::make<pf::Bitmap>(std::move(picture)));
}

}  // namespace

Appjisha::Appjisha(Main& owner) : oya(owner) { pf::ArtLibrary::shared().build(*this, "Appjisha"); }

std::shared_ptr<Appjisha> Appjisha::create(Main& owner, pf::Stage& stage, const std::string& host, int appID,
                                           const std::string& vNo, int type, pf::BitmapDataPtr background,
                                           pf::BitmapDataPtr closeButton, pf::BitmapDataPtr title) {
  auto w = std::make_shared<Appjisha>(owner);
  putPicture(*w, "haikei", std::move(background));
  putPicture(*w, "close_btn", std::move(closeButton));
  putPicture(*w, "moji", std::move(title));

  // The visible display, as the application object worked it out from the screen.
  w->displayWidth = owner.displayWidth;
  w->displaynHeight = owner.displayHeight;
  // Half the difference from 640 × 960 falls on each edge. At 768 × 1024, side is 64 and up is 32:
  // the close button moves 64 right and 32 up, the title and page area 64 left and 32 up.
  const double up = (w->displaynHeight - 960) / 2.0, side = (w->displayWidth - 640) / 2.0;
  if (auto close = w->child<pf::DisplayObject>("close_btn")) close->setPosition(close->x() + side, close->y() - up);
  for (const char* name : {"moji", "_in"}) {
    if (auto part = w->child<pf::DisplayObject>(name)) part->setPosition(part->x() - side, part->y() - up);
  }
  if (auto in = w->child<pf::DisplayObject>("_in")) {
    in->setWidth(w->displayWidth - 20);
    in->setHeight(w->displaynHeight - 120);
  }

  // Only the height follows the display: the page is always asked 620 wide.
  w->adUrl = pf::hostUrl(host, std::string(type == 1 ? "/prof/index.php?app_id=" : "/prof/app_pro.php?app_id=") +
                                   std::to_string(appID) + "&v_no=" + vNo + "&width=620&height=" +
                                   std::to_string(w->displaynHeight - 120));
  w->adZengamen = std::make_unique<AdAppJisha>(*w, owner, stage, w->adUrl);
  if (auto close = w->child<pf::DisplayObject>("close_btn")) {
    // The close button is a child of the wall, so a shared pointer in its listener would keep the
    // wall alive.
    std::weak_ptr<Appjisha> weak = w;
    w->closeHook_ = close->addEventListener(pf::MouseEvent::MOUSE_DOWN, [weak](pf::Event&) {
      if (auto self = weak.lock()) self->call_stop(0);
    });
  }
  w->setPosition(-3000, -3000);
  owner.addChild(w);
  w->adZengamen->_set();
  return w;
}

Appjisha::~Appjisha() = default;

void Appjisha::_start() {
  if (parent()) parent()->raiseToTop(this);
  setPosition(0, 0);
  // After a page has been shown stat stays 2 and the loading sign is left off; a failure sets 9,
  // which brings it back.
  if (stat != 2) {
    if (auto loading = child<pf::DisplayObject>("loading")) loading->setVisible(true);
  }
  adZengamen->_start();
}

void Appjisha::call_stop(int flag) {
  setPosition(-3000, -3000);
  adZengamen->_stop();
  oya.call_appJisha_stop(flag);
}

void Appjisha::_complete() {
  if (auto loading = child<pf::DisplayObject>("loading")) loading->setVisible(false);
  stat = 2;
  setPosition(0, 0);
}

void Appjisha::_error() { stat = 9; }

void Appjisha::_chudan() { adZengamen->_chudan(); }
void Appjisha::_onActive() { adZengamen->_onActive(); }

void Appjisha::_remove() {
  // Unlike call_stop, this does not notify the application object. The caller should hold the
  // wall, because the web-view part is still used after the parent lets go.
  closeHook_.reset();
  removeFromParent();
  adZengamen->_stop();
}
