/*
 * Sends one install report through a loader and records it in the store only when the load
 * completes; success and failure both end by dropping the hooks and closing the loader.
 */
#include "services/MyDB.h"

#include "core/MyFileObject.h"
#include "core/MyUtil.h"
#include "platform/URLLoader.h"

MyDB::MyDB() : myLoader(std::make_shared<pf::URLLoader>()) {}

MyDB::~MyDB() { release(); }

void MyDB::_install(const std::string& domain, const std::string& appName, MyFileObject& store, int os) {
  // Held as a bare pointer and written on completion, so the store must outlive the load.
  so = &store;
  pf::URLRequest request(pf::hostUrl(domain, "/install/" + appName + "_install.php?ram=" +
                                                 std::to_string(MyUtil::xGetRandom(1, 99999)) +
                                                 "&os=" + std::to_string(os)));
  request.maxBytes = kReplyCap;
  // Drops the hooks of an earlier call, which would otherwise run the handlers a second time.
  listeners_.clear();
  listeners_ += myLoader->addEventListener(pf::Event::COMPLETE, [this](pf::Event&) { _complete(); });
  listeners_ += myLoader->addEventListener(pf::IOErrorEvent::IO_ERROR, [this](pf::Event&) { _error(); });
  listeners_ += myLoader->addEventListener(pf::SecurityErrorEvent::SECURITY_ERROR, [this](pf::Event&) { _error(); });
  myLoader->load(request);
}

// Only a 2xx reply completes: an error page of the host is no report.
void MyDB::_complete() {
  so->data["install"] = 1;
  so->flush();
  release();
}

void MyDB::_error() { release(); }

void MyDB::release() {
  // The hooks go before the close, so nothing the loader raises while closing can reach the
  // handlers.
  listeners_.clear();
  if (myLoader) myLoader->close();
}
