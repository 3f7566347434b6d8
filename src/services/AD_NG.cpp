/*
 * Fetches a text list over HTTP and keeps its lines for callers to read. Construction starts the
 * first attempt; it ends in _complete, which stores the lines, or in _error, which load errors,
 * the time-out and an HTML reply share. _error arms the retry hook, whose tick calls check_start,
 * and check_start drops that hook again so that attempts do not overlap.
 */
#include "services/AD_NG.h"

#include <iostream>

#include "core/MyFileObject.h"
#include "core/MyUtil.h"
#include "platform/Timer.h"
#include "platform/URLLoader.h"

AD_NG::AD_NG(const std::string& host, Main& owner)
    : main(owner), url(pf::hostUrl(host, "/api_v1/ad_ng_list.php")), so(MyFileObject::getLocal("ng_ad_string")),
      timeout_timer(std::make_shared<pf::Timer>(kTimeoutMillis, 1)),
      send_timer(std::make_shared<pf::Timer>(kRetryMillis, 0)) {
  // get_ng_list walks this value as a list, so the key gets one before the first reply.
  if (!so->data["ngArray"].get().isList()) so->data["ngArray"] = pf::Value::list();
  check_start();
}

AD_NG::~AD_NG() {
  unhookAttempt();
  retryHook_.reset();
}

void AD_NG::check_start() {
  myLoader = std::make_shared<pf::URLLoader>();
  loaderHooks_.clear();
  loaderHooks_ += myLoader->addEventListener(pf::Event::COMPLETE, [this](pf::Event&) { _complete(); });
  loaderHooks_ += myLoader->addEventListener(pf::IOErrorEvent::IO_ERROR, [this](pf::Event&) { _error(); });
  loaderHooks_ += myLoader->addEventListener(pf::SecurityErrorEvent::SECURITY_ERROR, [this](pf::Event&) { _error(); });
  myLoader->load(pf::URLRequest(url + "?xram=" + std::to_string(MyUtil::xGetRandom(1, 1000))));
  timeoutHook_ = timeout_timer->addEventListener(pf::TimerEvent::TIMER, [this](pf::Event&) { _error(); });
  timeout_timer->start();
  retryHook_.reset();
}

std::vector<std::string> AD_NG::get_ng_list() const {
  std::vector<std::string> out;
  for (const pf::Value& v : so->data["ngArray"].get().items()) out.push_back(v.toString());
  return out;
}

void AD_NG::_complete() {
  // Copied out first, because unhookAttempt closes the loader.
  const std::string body = myLoader->data;
  unhookAttempt();
  retryHook_.reset();
  const std::string text = MyUtil::trim(body);
  // An HTML page where the list belongs is the host's error page (or a portal's), not a list.
  if (!text.empty() && text[0] == '<') {
    std::cerr << "ad_ng: the exception list came as a page; trying again\n";
    _error();
    return;
  }
  // An empty reply counts as an answer: no retry is armed and the stored list stays as it was.
  if (text.empty()) return;
  pf::Value list = pf::Value::list();
  std::size_t pos = 0;
  // The last piece has no break after it and is pushed before the loop ends: "ab\r\ncd" gives
  // "ab", moves pos to 4, then gives "cd". A blank line in the middle becomes an empty entry,
  // which Ad skips when matching.
  while (true) {
    const std::size_t at = text.find("\r\n", pos);
    list.push(pf::Value(text.substr(pos, at == std::string::npos ? std::string::npos : at - pos)));
    if (at == std::string::npos) break;
    pos = at + 2;
  }
  so->data["ngArray"] = std::move(list);
}

// The time-out timer is left to run out: with its hook gone it does nothing.
void AD_NG::_error() {
  unhookAttempt();
  retryHook_ = send_timer->addEventListener(pf::TimerEvent::TIMER, [this](pf::Event&) { check_start(); });
  send_timer->start();
}

void AD_NG::unhookAttempt() {
  // The listeners go before close(), so nothing the closing may send reaches _complete or _error.
  loaderHooks_.clear();
  timeoutHook_.reset();
  if (myLoader) myLoader->close();
}
