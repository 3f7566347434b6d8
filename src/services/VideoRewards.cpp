/*
 * Runs one rewarded video at a time, from the request to the reward and the return to the game. A
 * play saves the interstitial's two switches in `MainShori`, turns them off and hands over to the
 * network, whose reports drive the rest. A viewed report decides the reward, and a finish,
 * reported or forced by the time limit, ends the play. `MainShori::isPlayingVideo` is the gate: it
 * refuses a second play and lets one finish through per play. `create` must succeed before a video
 * can be offered.
 */
#include "services/VideoRewards.h"

#include <exception>
#include <iostream>

#include "core/AdApi.h"
#include "core/Main.h"
#include "core/MainShori.h"
#include "core/MyFileObject.h"
#include "platform/Device.h"
#include "platform/RewardedVideo.h"
#include "platform/Timer.h"

namespace {

std::unique_ptr<VideoRewards>& instance() {
  // Held by pointer so that `resetForTest` can destroy the object; the next `getInstance` then
  // builds a new one.
  static std::unique_ptr<VideoRewards> one;
  return one;
}

bool isIOS() { return pf::device().manufacturer.find("iOS") != std::string::npos; }

// A guarded question to the network: an error answers false.
template <class F>
bool ask(F&& f, const char* what) {
  try {
    return f();
  } catch (const std::exception& e) {
    std::cerr << "rewarded video: " << what << " failed: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "rewarded video: " << what << " failed\n";
  }
  return false;
}

}  // namespace

VideoRewards::VideoRewards(Token) {}
VideoRewards::~VideoRewards() = default;

VideoRewards& VideoRewards::getInstance() {
  if (!instance()) instance() = std::make_unique<VideoRewards>(Token{});
  return *instance();
}

void VideoRewards::resetForTest() { instance().reset(); }

IFInterAdMC* VideoRewards::inter() const {
  return main && main->adManager ? main->adManager->interAdMC() : nullptr;
}

void VideoRewards::run(const std::function<void()>& fn, const char* what) {
  if (!fn) return;
  try {
    fn();
  } catch (const std::exception& e) {
    std::cerr << "rewarded video: the " << what << " callback failed: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "rewarded video: the " << what << " callback failed\n";
  }
}

// Creation ----------------------------------------------------------------------------------------

bool VideoRewards::create(const std::string& iosKey, const std::string& androidKey) {
  // Taken again on each call, even when the network exists already.
  main = Main::getInstance();
  if (isCreated) return true;
  std::shared_ptr<pf::RewardedVideoNetwork> network;
  const bool made = ask(
      [&] {
        network = pf::RewardedVideoNetwork::create({iosKey, androidKey});
        return network != nullptr;
      },
      "creating the network");
  if (!made) {
    if (!network) std::cerr << "rewarded video: no network; no video is offered\n";
    return false;
  }
  network_ = std::move(network);
  // The hooks capture `this`; `hooks_` is declared after `network_`, so on destruction they are
  // released before it.
  hooks_ += network_->addEventListener(pf::RewardedVideoNetwork::PLAYABLE, [this](pf::Event&) { onPlayable(); });
  hooks_ += network_->addEventListener(pf::RewardedVideoNetwork::STARTED, [this](pf::Event&) { onStarted(); });
  hooks_ += network_->on<pf::VideoFinishedEvent>(pf::RewardedVideoNetwork::FINISHED,
                                                 [this](pf::VideoFinishedEvent& e) { onFinished(e.callToAction); });
  hooks_ += network_->on<pf::VideoViewedEvent>(pf::RewardedVideoNetwork::VIEWED,
                                               [this](pf::VideoViewedEvent& e) { onViewed(e.watched, e.length); });
  isCreated = true;
  return true;
}

bool VideoRewards::isAdAvailable() {
  // Before `create` succeeds `network_` is null, so the flag has to be tested first.
  return isCreated && ask([this] { return network_->isAdAvailable(); }, "asking for a video");
}

bool VideoRewards::inPlayingVideo() const { return MainShori::isPlayingVideo; }

void VideoRewards::removeAllEventListener() {
  // Drops a pending reward as well: a play under way then ends without paying.
  onAdViewedFunction = nullptr;
  onAdCanceledFunction = nullptr;
  onAdPlayableFunction = nullptr;
  onAdStartedFunction = nullptr;
}

// A play ------------------------------------------------------------------------------------------

bool VideoRewards::playAd(std::function<void()> onAdViewed) {
  if (MainShori::isPlayingVideo) return false;
  if (!isAdAvailable()) return false;
  pf::VideoPlayConfig config;
  config.incentivized = true;
  config.soundEnabled = !(main && main->so->data["soundNg"].toInt() == 1);

  IFInterAdMC* i = inter();
  // Saved before they are turned off below; without an interstitial both count as on.
  MainShori::chudanFukkiOn = i ? i->getChudanFukkiOn() : true;
  MainShori::houchiOn = i ? i->getHouchiOn() : true;
  MainShori::isPlayingVideo = true;
  isComplete = false;
  calledActive = false;
  if (i) {
    i->setChudanFukkiOn(false);
    i->setHouchiOn(false);
  }
  onAdViewedFunction = std::move(onAdViewed);
  // The state above is set before the network answers, so a refusal has to undo the callback, the
  // flag and the switches here.
  if (!ask([&] { return network_->play(config); }, "starting a play")) {
    std::cerr << "rewarded video: the play did not start; nothing changed\n";
    onAdViewedFunction = nullptr;
    MainShori::isPlayingVideo = false;
    restoreSwitches();
    return false;
  }
  limit_ = std::make_shared<pf::Timer>(kPlayLimitMillis, 1);
  limitHook_ = limit_->addEventListener(pf::TimerEvent::TIMER, [this](pf::Event&) {
    std::cerr << "rewarded video: no finish reported " << kPlayLimitMillis / 1000
              << " s after the play started; it ends as finished\n";
    // Takes the same way as a reported finish, after 600 s; without a call-to-action it pays
    // nothing itself.
    onFinished(false);
  });
  limit_->start();
  return true;
}

void VideoRewards::restoreSwitches() {
  if (IFInterAdMC* i = inter()) {
    i->setChudanFukkiOn(MainShori::chudanFukkiOn);
    i->setHouchiOn(MainShori::houchiOn);
  }
}

void VideoRewards::reward() {
  // The member is emptied before the call, so a later report of the same play finds no callback to
  // run.
  std::function<void()> fn = std::move(onAdViewedFunction);
  onAdViewedFunction = nullptr;
  run(fn, "reward");
}

// Reports of the network --------------------------------------------------------------------------

void VideoRewards::onPlayable() { run(onAdPlayableFunction, "playable"); }

void VideoRewards::onStarted() {
  if (isIOS() && main) MainShori::_chudan(*main, true);
  run(onAdStartedFunction, "started");
}

void VideoRewards::onViewed(double watched, double length) {
  if (isComplete) return;
  // A video of no length cannot have been watched to any share.
  if (!(length > 0)) {
    std::cerr << "rewarded video: a viewed report gives the video no length; it earns nothing\n";
    run(onAdCanceledFunction, "cancel");
    return;
  }
  // 25 s of 30 s is about 0.83 and earns; 24 s of 30 s is 0.8 and does not. A cancel keeps the
  // reward callback, so a call-to-action at the finish can still earn it.
  if (watched / length > 0.8) {
    isComplete = true;
    reward();
  } else {
    run(onAdCanceledFunction, "cancel");
  }
}

void VideoRewards::onFinished(bool callToAction) {
  // The flag is cleared below, so a second finish, or one that comes after the time limit, changes
  // nothing while no new play has begun.
  if (!MainShori::isPlayingVideo) {
    std::cerr << "rewarded video: a finish was reported with no play under way; ignored\n";
    return;
  }
  limitHook_.reset();
  if (limit_) limit_->stop();
  MainShori::fukkiVideo = true;
  MainShori::isPlayingVideo = false;
  // A viewed report that already paid has set `isComplete`, so a tap does not pay again.
  if (callToAction && !isComplete) {
    reward();
    isComplete = true;
  }
  if (!main) return;
  if (isIOS()) {
    // At most one resume per play, and none while `chudanFlg` is not 0; this path leaves the
    // switches to others and returns before the ads are reactivated.
    if (main->chudanFlg == 0 && !calledActive) {
      calledActive = true;
      MainShori::_active(*main);
    }
    return;
  }
  // While `chudanFlg` is not 0 the switches stay off and `fukkiVideo` stays true; the ads are
  // reactivated either way.
  if (main->chudanFlg == 0) {
    MainShori::fukkiVideo = false;
    restoreSwitches();
  }
  if (main->adManager) main->adManager->_adActiveAll();
}
