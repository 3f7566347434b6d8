#pragma once

#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Event.h"
#include "platform/MovieClip.h"
#include "services/AdAppJisha.h"
#include "services/Owners.h"

class Main;
namespace pf {
class Stage;
}

// The house app wall: a page of the maker's own apps over a background, with a title and a
// close button, as large as the visible display less 20 × 120. Parked at (−3000, −3000) while
// closed; its page loads when the wall is first shown and again after a failure. A failed
// page leaves the wall open with its pictures and the loading sign until it is closed.
class Appjisha : public pf::MovieClip, public IFHouseAdClip {
 public:
  static std::shared_ptr<Appjisha> create(Main& owner, pf::Stage& stage, const std::string& host, int appID,
                                          const std::string& vNo, int type, pf::BitmapDataPtr background,
                                          pf::BitmapDataPtr closeButton, pf::BitmapDataPtr title);
  ~Appjisha() override;

  void _start();
  void call_stop(int flag);
  void _complete() override;
  void _error() override;
  void _chudan();
  void _onActive();
  void _remove();

  Main& oya;
  std::unique_ptr<AdAppJisha> adZengamen;
  std::string adUrl;
  int displayWidth = 640;
  int displaynHeight = 960;
  int stat = 0;  // 0 new, 2 a page was shown, 9 failed

  explicit Appjisha(Main& owner);  // use create()

 private:
  pf::Listener closeHook_;
};
