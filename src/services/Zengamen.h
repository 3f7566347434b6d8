#pragma once

#include <memory>
#include <string>

#include "platform/Event.h"
#include "platform/MovieClip.h"
#include "services/AdZengamen.h"
#include "services/Owners.h"

class Main;
namespace pf {
class Stage;
class Timer;
}  // namespace pf

// The house full-screen ad: a 480 × 400 page of the app-service host in the middle of the
// stage, over a dim layer (`mememe`) and inside a border (`haikei`, with `close_btn`), with a
// loading sign while the page is not there. Parked at (−3000, −3000) while closed. Its page
// loads at construction; a start shows it at once when the page is there, else waits 3 s for
// it. A close, a failure and the time-out call back into `Main`, which resumes the banners.
class Zengamen : public pf::MovieClip, public IFHouseAdClip {
 public:
  static constexpr int64_t kTimeoutMillis = 3000;

  static std::shared_ptr<Zengamen> create(Main& owner, pf::Stage& stage, const std::string& host, int appID,
                                          const std::string& vNo, int type = 1);
  ~Zengamen() override;

  void set_alpha(double alpha = 0.6);
  void _start();
  void call_zengamen_stop(int flag);
  void _complete() override;
  void _error() override;
  void _chudan();
  void _onActive();
  void _remove();
  // Ends the 3 s wait without its effect (the page showed, failed or was closed).
  void disarm();

  Main& oya;
  std::unique_ptr<AdZengamen> adZengamen;
  int stat = 0;  // 0 new (also after a time-out), 2 a page was shown, 9 failed
  int timerFlg = 0;

  Zengamen(Main& owner, int type);  // use create()

 private:
  void park();
  void onTimeout();

  std::shared_ptr<pf::Timer> timer_;
  pf::Listener timerHook_;
  pf::Listener closeHook_;
};
