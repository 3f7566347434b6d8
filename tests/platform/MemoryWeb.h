/*
 * Stands in for the network with a table of prepared replies. A test installs it, fills the table
 * and lets the player fetch. The reply is copied out of the table when fetch is called, so later
 * changes to the table do not alter an answer already on its way, and the callback runs from the
 * runtime's event queue instead of inside fetch.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/WebView.h"

// Web views' bytes from memory: replies by exact address, answered when the player's posted
// events are dispatched (or held until released). Records every address asked for.
class MemoryWeb : public pf::WebFetcher {
 public:
  static std::shared_ptr<MemoryWeb> install() {
    auto web = std::make_shared<MemoryWeb>();
    pf::setWebFetcher(web);
    return web;
  }
  ~MemoryWeb() override = default;

  void page(const std::string& url, std::string body, int status = 200, std::string contentType = "text/html") {
    pf::WebReply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    replies[url] = std::move(r);
  }
  void redirect(const std::string& url, std::string to, int status = 302) {
    pf::WebReply r;
    r.status = status;
    r.location = std::move(to);
    replies[url] = std::move(r);
  }
  void failure(const std::string& url, std::string why) {
    pf::WebReply r;
    r.error = std::move(why);
    replies[url] = std::move(r);
  }

  std::shared_ptr<void> fetch(const std::string& url, std::size_t maxBytes,
                              std::function<void(pf::WebReply)> done) override {
    asked.push_back(url);
    auto handle = std::make_shared<int>(0);
    pf::WebReply r;
    if (auto it = replies.find(url); it != replies.end()) {
      r = it->second;
    } else {
      r.status = 404;
      r.body = "<title>404 Not Found</title>";
    }
    // A body of exactly maxBytes passes; one byte more and the whole reply, status included, gives
    // way to a failure.
    if (r.body.size() > maxBytes) r = pf::WebReply{0, "", "", "", "over the cap"};
    // The answer holds just a weak reference to the handle, so a caller that drops the handle
    // returned below cancels its reply, even one already posted or held.
    auto answer = [alive = std::weak_ptr<void>(handle), done = std::move(done), r] {
      if (alive.lock()) done(r);
    };
    if (hold) {
      held.push_back(std::move(answer));
    } else {
      pf::runtime().post(std::move(answer));
    }
    return handle;
  }

  // Sends the held replies.
  void release() {
    // Leaves hold as it is: later fetches go on gathering until the test clears it.
    auto h = std::move(held);
    held.clear();
    for (auto& a : h) pf::runtime().post(std::move(a));
  }

  std::map<std::string, pf::WebReply> replies;
  std::vector<std::string> asked;
  bool hold = false;
  std::vector<std::function<void()>> held;
};
