#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A small app-service host on the loopback interface, for tests and for playing locally. It
// answers every path the game asks for (install report, ad pages, house ads, the ad-link
// exception list, the share and review pages, the app link and the push registration) with a
// plain page of its own, and each path can be scripted to answer otherwise.
namespace appservice {

// How to answer a request. The defaults give the path's own page.
struct Reply {
  int status = 200;
  std::optional<std::string> body;  // unset: the path's own page (or a 404 page)
  std::string contentType = "text/html; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;
  int holdMs = 0;         // wait before answering (cut short when the service stops)
  int redirects = 0;      // answer with this many redirects (302) to the same path first
  std::string location;   // answer 302 to this address instead
  int dripBytes = 0;      // send the body in pieces of this size ...
  int dripMs = 0;         // ... this many ms apart
};

// One request as it arrived.
struct Request {
  std::string method;
  std::string path;
  std::string query;                          // raw, as sent
  std::multimap<std::string, std::string> params;  // decoded
  std::string param(const std::string& name) const;
};

class AppService {
 public:
  explicit AppService(std::string appPrefix = "dov");
  ~AppService();
  AppService(const AppService&) = delete;
  AppService& operator=(const AppService&) = delete;

  // Listens on host:port (port 0: a free port) and serves on a thread of its own. Returns the
  // port, or 0 when it cannot listen.
  int start(const std::string& host = "127.0.0.1", int port = 0);
  // Stops serving; requests on hold are answered at once. Also done by the destructor.
  void stop();
  int port() const { return port_; }
  // "127.0.0.1:PORT", as the game's host settings take it.
  std::string host() const;

  // Every request of `path` is answered so from now on.
  void script(const std::string& path, Reply reply);
  // The next requests of `path` are answered by these replies, one each, before the standing
  // script (or the path's page) answers again.
  void scriptNext(const std::string& path, std::vector<Reply> replies);
  void clearScripts();

  // The request log.
  std::vector<Request> requests() const;
  std::vector<Request> requestsTo(const std::string& path) const;
  // One line per request as it arrives (the program prints them); the device token is masked.
  void setLogSink(std::function<void(const std::string&)> sink);
  // The log line of a request: method, path and query, with the device token replaced by its
  // length.
  static std::string logLine(const Request& r);

  // The page the service shows for a path when nothing is scripted (status 404 when unknown).
  std::pair<int, std::string> pageFor(const Request& r) const;
  // Text for a page: & < > " escaped, line feeds as <br>.
  static std::string escapeHtml(const std::string& text);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  std::string listenHost_;
};

// A loopback port that nothing listens on (connections to it are refused), or 0.
int closedPort();

}  // namespace appservice
