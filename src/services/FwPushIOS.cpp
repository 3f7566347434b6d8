/*
 * Registers a device for push messages. The constructor reads the environment from the application
 * descriptor and makes the notifier only if it finds one. create then attaches the listeners,
 * which has to wait until a shared pointer owns the object, because weak_from_this yields nothing
 * before that. _regist subscribes, and when the notifier delivers a token, tokenHandler sends it
 * to the push host with the ids and the environment. The outcome of that request is only logged.
 */
#include "services/FwPushIOS.h"

#include "core/MyUtil.h"
#include "platform/Runtime.h"
#include "platform/URLLoader.h"

namespace {

// The descriptor without line breaks, tabs, spaces and ideographic spaces.
std::string squeezed(const std::string& text) {
  // The ideographic space takes several bytes in UTF-8, so it is replaced as a string; the
  // byte-wise pass below can match only single-byte characters.
  std::string out = MyUtil::xReplace(text, "\u3000", "");
  std::erase_if(out, [](char c) { return c == '\n' || c == '\r' || c == '\t' || c == ' '; });
  return out;
}

void eraseFirst(std::string& text, const std::string& what) {
  if (const std::size_t at = text.find(what); at != std::string::npos) text.erase(at, what.size());
}

}  // namespace

std::shared_ptr<FwPushIOS> FwPushIOS::create(std::string appId, std::string clientId, std::string domain,
                                             LogSink log) {
  // make_shared needs a public constructor, but Key is private with an explicit constructor, so
  // outside code has to come through create.
  auto p = std::make_shared<FwPushIOS>(Key{}, std::move(appId), std::move(clientId), std::move(domain), std::move(log));
  p->listen();
  return p;
}

FwPushIOS::FwPushIOS(Key, std::string appId, std::string clientId, std::string host, LogSink sink)
    : app_id(std::move(appId)), client_id(std::move(clientId)), domain(std::move(host)), log(std::move(sink)) {
  std::string text = squeezed(pf::appDescriptor());
  // Commented-out entries must go before the search, or a disabled production entry would win over
  // a live development one. The patterns contain no spaces because the text has already been
  // squeezed.
  eraseFirst(text, "<!--<string>development</string>-->");
  eraseFirst(text, "<!--<string>production</string>-->");
  // Production is tested first and wins when both entries are live.
  if (text.find("<string>production</string>") != std::string::npos) {
    apn_div = "production";
  } else if (text.find("<string>development</string>") != std::string::npos) {
    apn_div = "development";
  } else {
    // remoteNot stays null on this path, which turns listen and _regist into no-ops.
    append("ERROR:app.xml\n");
    return;
  }
  remoteNot = pf::RemoteNotifier::create();
}

FwPushIOS::~FwPushIOS() = default;

// The listeners last as long as the notifier; the object itself is held by the platform once
// it subscribes (see `_regist`).
void FwPushIOS::listen() {
  if (!remoteNot) return;
  // The object owns the notifier, so a shared pointer in its listeners would make the two keep
  // each other alive.
  std::weak_ptr<FwPushIOS> self = weak_from_this();
  remoteNot->on<pf::RemoteNotificationEvent>(pf::RemoteNotificationEvent::TOKEN, [self](pf::RemoteNotificationEvent& e) {
       if (auto p = self.lock()) p->tokenHandler(e);
     }).release();
  remoteNot->on<pf::RemoteNotificationEvent>(pf::RemoteNotificationEvent::NOTIFICATION,
                                             [self](pf::RemoteNotificationEvent& e) {
                                               if (auto p = self.lock()) {
                                                 p->append("\nRemoteNotificationEvent type: " + e.type() +
                                                           "\nbubbles: " + (e.bubbles() ? "true" : "false") +
                                                           "\ncancelable false\n");
                                               }
                                             })
      .release();
  remoteNot->on<pf::StatusEvent>(pf::StatusEvent::STATUS, [self](pf::StatusEvent& e) {
       if (auto p = self.lock()) {
         p->append("\nstatusHandler\nevent Level" + e.level + "\nevent code " + e.code +
                   "\ne.currentTarget: [object RemoteNotifier]\n");
       }
     }).release();
}

void FwPushIOS::_regist() {
  if (!remoteNot) return;
  now = pf::runtime().clock().unixSeconds();
  // regDate starts at 0, so the first call passes. A call 45 seconds after a registration logs 45
  // and stops; one after 60 seconds goes through.
  if (now - regDate < 60) {
    append("\n_reggistZUMI" + std::to_string(now - regDate) + "\n");
    return;
  }
  append("\n_regist\n");
  // Stamped before the support test, so an attempt on an unsupported platform also uses up the
  // minute.
  regDate = now;
  if (!pf::RemoteNotifier::supportedNotificationStyles().empty()) {
    append("\nRemote Notifications OK !\n");
    remoteNot->subscribe(subscribeOptions, shared_from_this());
  } else {
    append("\nRemote Notifications not supported on this Platform !\n");
  }
}

// The token is the device's secret: it goes out encoded in the query and is logged by its
// length only.
void FwPushIOS::tokenHandler(const pf::RemoteNotificationEvent& e) {
  append("\ntokenHandler\ntoken of " + std::to_string(e.tokenId.size()) + " characters\n");
  pf::URLRequest request(pf::hostUrl(domain, "/APN/regist.php"));
  request.data.set("registration_id", e.tokenId);
  request.data.set("app_id", app_id);
  request.data.set("client_id", client_id);
  request.data.set("apn_div", apn_div);
  // The loader is a member so that it outlives this call. A further token replaces it, and
  // clearing the hooks first leaves just the newest request reporting to the log.
  loader_ = std::make_shared<pf::URLLoader>();
  requestHooks_.clear();
  requestHooks_ += loader_->addEventListener(pf::Event::COMPLETE, [this](pf::Event& ev) {
    append("\nIn Complete handler,status: " + ev.type() + "\n");
  });
  requestHooks_ += loader_->on<pf::IOErrorEvent>(pf::IOErrorEvent::IO_ERROR, [this](pf::IOErrorEvent& ev) {
    append("\nIn IOError handler" + ev.text + " " + ev.type() + "\n");
  });
  requestHooks_ += loader_->on<pf::HTTPStatusEvent>(pf::HTTPStatusEvent::HTTP_STATUS, [this](pf::HTTPStatusEvent& ev) {
    append("\nhttpStatusHandler\nStatus: " + std::to_string(ev.status) + "\n");
  });
  loader_->load(request);
}

void FwPushIOS::append(const std::string& line) const {
  // Calling an empty std::function would throw, so without a sink the line is dropped.
  if (log) log(line);
}
