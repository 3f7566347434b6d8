/*
 * Runs an HTTP server on a thread of its own and answers GET requests through one catch-all
 * handler. The handler logs the request, looks for a scripted reply and otherwise builds the
 * path's page, then applies the reply's hold, redirects, status and pacing. Scripts, log, sink and
 * stop flag are shared between the callers and the handler under one mutex. Stopping first wakes
 * the replies on hold, then ends the server loop and joins its thread; starting begins with such a
 * stop, so a service can be started again.
 */
#include "AppService.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <thread>

#include "platform/TextMarkup.h"

namespace appservice {

// A missing parameter and an empty one both give an empty string; where the difference matters,
// look into `params` itself.
std::string Request::param(const std::string& name) const {
  auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

struct AppService::Impl {
  std::string prefix;
  httplib::Server server;
  std::thread thread;
  // Set by the listen thread once the server's loop has returned.
  std::atomic<bool> listenEnded{false};

  // Guards the members from `stopped` down to `sink`. It is not recursive, so no method may call
  // another locking one while holding it.
  mutable std::mutex m;
  std::condition_variable stopping;
  bool stopped = false;
  std::map<std::string, Reply> standing;
  std::map<std::string, std::deque<Reply>> next;
  std::vector<Request> log;
  std::function<void(const std::string&)> sink;

  // Waits up to `ms`; false when the service stops meanwhile.
  bool hold(int ms) {
    // The wait releases the mutex, so other requests go on meanwhile. The predicate is also tested
    // before waiting, so a hold that begins after the stop returns false at once.
    std::unique_lock<std::mutex> lock(m);
    return !stopping.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopped; });
  }

  // The scripted reply of a path, if any.
  std::optional<Reply> replyFor(const std::string& path) {
    std::lock_guard<std::mutex> lock(m);
    // A used-up queue stays in the map, so being found is not enough: an empty one falls through
    // to the standing reply.
    if (auto it = next.find(path); it != next.end() && !it->second.empty()) {
      Reply r = std::move(it->second.front());
      it->second.pop_front();
      return r;
    }
    if (auto it = standing.find(path); it != standing.end()) return it->second;
    return std::nullopt;
  }
};

AppService::AppService(std::string appPrefix) : impl_(std::make_unique<Impl>()) {
  impl_->prefix = std::move(appPrefix);
  // Registered once here and kept across restarts. It captures `this`, so the service must stay at
  // its address.
  impl_->server.Get(R"(.*)", [this](const httplib::Request& in, httplib::Response& out) {
    Request r;
    r.method = in.method;
    r.path = in.path;
    const std::size_t q = in.target.find('?');
    if (q != std::string::npos) r.query = in.target.substr(q + 1);
    r.params.insert(in.params.begin(), in.params.end());
    std::function<void(const std::string&)> sink;
    {
      std::lock_guard<std::mutex> lock(impl_->m);
      impl_->log.push_back(r);
      // The sink is copied and called after the lock is released, so it may call requests() or the
      // scripting methods without a deadlock.
      sink = impl_->sink;
    }
    if (sink) sink(logLine(r));

    const std::optional<Reply> scripted = impl_->replyFor(r.path);
    const Reply reply = scripted.value_or(Reply{});
    // The hold comes before the redirect checks, so redirects are delayed too, each hop anew. A
    // stop during the hold answers 503.
    if (reply.holdMs > 0 && !impl_->hold(reply.holdMs)) {
      out.status = 503;
      return;
    }
    if (!reply.location.empty()) {
      out.set_redirect(reply.location);
      return;
    }
    if (reply.redirects > 0) {
      // Hops are counted in the query the service itself adds.
      const int hop = r.params.count("_hop") ? std::atoi(r.param("_hop").c_str()) : 0;
      if (hop < reply.redirects) {
        out.set_redirect(r.path + "?_hop=" + std::to_string(hop + 1));
        return;
      }
    }
    std::string body;
    int status = reply.status;
    // A body set to an empty string is sent empty; only an unset one brings the path's page.
    if (reply.body) {
      body = *reply.body;
    } else {
      auto [pageStatus, page] = pageFor(r);
      body = std::move(page);
      if (!scripted) status = pageStatus;  // a scripted path answers with its script's status
    }
    out.status = status;
    for (const auto& [k, v] : reply.headers) out.set_header(k, v);
    if (reply.dripBytes > 0) {
      // Chunked, without a length: the client learns the size only as the pieces come.
      auto text = std::make_shared<std::string>(std::move(body));
      auto sent = std::make_shared<std::size_t>(0);
      const std::size_t piece = static_cast<std::size_t>(reply.dripBytes);
      const int gap = reply.dripMs;
      out.set_chunked_content_provider(reply.contentType, [this, text, sent, piece, gap](std::size_t, httplib::DataSink& to) {
        if (*sent >= text->size()) {
          to.done();
          return true;
        }
        // Pauses only between pieces: 10 bytes in pieces of 4 go out as 4, 4 and 2 with two gaps.
        // A stop during a gap breaks the transfer off.
        if (*sent > 0 && gap > 0 && !impl_->hold(gap)) return false;
        const std::size_t n = std::min(piece, text->size() - *sent);
        if (!to.write(text->data() + *sent, n)) return false;
        *sent += n;
        return true;
      });
      return;
    }
    out.set_content(body, reply.contentType);
  });
}

// The thread must be joined before Impl goes, since destroying a joinable std::thread ends the
// program.
AppService::~AppService() { stop(); }

int AppService::start(const std::string& host, int port) {
  stop();
  {
    std::lock_guard<std::mutex> lock(impl_->m);
    // Cleared only after stop() has joined the old thread; left set, it would cut every hold
    // short.
    impl_->stopped = false;
  }
  // One request per connection, so that stopping never waits on an idle connection.
  impl_->server.set_keep_alive_max_count(1);
  impl_->server.set_read_timeout(5, 0);
  impl_->server.set_write_timeout(5, 0);
  listenHost_ = host;
  // Both ways of binding give -1 on failure, which becomes 0 for the caller, and no thread is
  // started.
  port_ = port == 0 ? impl_->server.bind_to_any_port(host) : (impl_->server.bind_to_port(host, port) ? port : -1);
  if (port_ <= 0) {
    port_ = 0;
    return 0;
  }
  // The bound socket already queues connections, so the port serves before the loop runs.
  impl_->listenEnded = false;
  impl_->thread = std::thread([this] {
    impl_->server.listen_after_bind();
    impl_->listenEnded = true;
  });
  return port_;
}

void AppService::stop() {
  {
    // Set under the mutex so that a hold cannot miss the wake-up between testing the flag and
    // going to sleep.
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->stopped = true;
  }
  impl_->stopping.notify_all();
  if (impl_->thread.joinable()) {
    // The server takes a stop only once its loop runs: one asked for earlier is lost and the
    // loop would then serve for ever. The loop marks itself running as it begins, so wait for
    // that (or for the loop's end, should it fail at once).
    while (!impl_->server.is_running() && !impl_->listenEnded) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    impl_->server.stop();
    // Replies on hold were woken above; otherwise this join would last until their time ran out.
    impl_->thread.join();
  }
  port_ = 0;
}

std::string AppService::host() const { return listenHost_ + ":" + std::to_string(port_); }

void AppService::script(const std::string& path, Reply reply) {
  std::lock_guard<std::mutex> lock(impl_->m);
  impl_->standing[path] = std::move(reply);
}

void AppService::scriptNext(const std::string& path, std::vector<Reply> replies) {
  std::lock_guard<std::mutex> lock(impl_->m);
  auto& q = impl_->next[path];
  // Added behind replies still waiting, not in place of them.
  for (auto& r : replies) q.push_back(std::move(r));
}

void AppService::clearScripts() {
  std::lock_guard<std::mutex> lock(impl_->m);
  impl_->standing.clear();
  impl_->next.clear();
}

std::vector<Request> AppService::requests() const {
  std::lock_guard<std::mutex> lock(impl_->m);
  return impl_->log;
}

std::vector<Request> AppService::requestsTo(const std::string& path) const {
  std::vector<Request> out;
  // Filters a copy of the log, so the mutex is held only inside requests().
  for (auto& r : requests()) {
    if (r.path == path) out.push_back(r);
  }
  return out;
}

void AppService::setLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(impl_->m);
  impl_->sink = std::move(sink);
}

std::string AppService::logLine(const Request& r) {
  std::string query;
  std::size_t pos = 0;
  // `<=` gives an empty query one pass that adds nothing; the last pair moves `pos` past the end.
  // `a=1&registration_id=abcd&&b=2` becomes `a=1&registration_id=<4 chars>&b=2`: empty pairs
  // vanish and the length is that of the decoded value.
  while (pos <= r.query.size()) {
    std::size_t end = r.query.find('&', pos);
    if (end == std::string::npos) end = r.query.size();
    std::string pair = r.query.substr(pos, end - pos);
    if (pair.rfind("registration_id=", 0) == 0) {
      pair = "registration_id=<" + std::to_string(r.param("registration_id").size()) + " chars>";
    }
    if (!pair.empty()) query += (query.empty() ? "" : "&") + pair;
    pos = end + 1;
  }
  return r.method + " " + r.path + (query.empty() ? "" : "?" + query);
}

std::string AppService::escapeHtml(const std::string& text) {
  std::string out;
  // Escaping comes first; done afterwards it would turn the inserted `<br>` into visible text.
  for (const char c : pf::markup::escape(text, true)) {
    if (c == '\n') {
      out += "<br>";
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

std::string page(const std::string& title, const std::string& content) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head>\n<body>" +
         content + "</body></html>\n";
}

bool startsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

}  // namespace

// Reads only the request and the prefix, which is fixed at construction, so it needs no lock and
// also works while the service is stopped.
std::pair<int, std::string> AppService::pageFor(const Request& r) const {
  const std::string& p = r.path;
  const std::string& prefix = impl_->prefix;
  if (p == "/install/" + prefix + "_install.php") return {200, "OK\n"};
  if (p == "/APN/regist.php") return {200, "OK\n"};
  if (p == "/api_v1/ad_ng_list.php") return {200, "/ad/\r\n/app_cm/\r\n/prof/\r\n"};
  // Any path below /ad/ gets a page showing the rest of that path: `/ad/x/1.php` shows `x/1.php`.
  if (startsWith(p, "/ad/")) {
    return {200, page("AD", "<h1>広告</h1><p>" + escapeHtml(p.substr(4)) +
                                "</p><p><a href=\"/ad/" + prefix + "/next.php\">次の広告</a> <a href=\"/fw-" +
                                prefix + "\">アプリ</a></p>")};
  }
  if (p == "/app_cm/300x250_disp_ver2.php") {
    return {200, page("CM", "<h1>おすすめ</h1><p><a href=\"/fw-" + prefix + "\">アプリを見る</a></p>")};
  }
  if (p == "/prof/index.php" || p == "/prof/app_pro.php") {
    return {200, page("APPS", "<h1>おすすめアプリ</h1><ul><li><a href=\"/fw-" + prefix +
                                  "\">ルームメイト日和</a></li></ul>")};
  }
  if (p == "/api_v1/tw_common.php") {
    return {200, page("SHARE", "<h1>シェア</h1><p>" + escapeHtml(r.param("in_msg")) + "</p>")};
  }
  if (p == "/api_v1/review.php") {
    return {200, page("REVIEW", "<h1>レビュー</h1><p>app_id " + escapeHtml(r.param("app_id")) + "</p>")};
  }
  // The app links on the pages above lead here.
  if (p == "/fw-" + prefix) return {200, page("APP", "<h1>ルームメイト日和</h1>")};
  return {404, page("404 Not Found", "<h1>404 Not Found</h1>")};
}

// Binds to port 0, so the system picks a free port, reads its number back and closes the socket
// without ever listening. Nothing reserves the port afterwards.
int closedPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    port = ntohs(a.sin_port);
  }
  ::close(s);
  return port;
}

}  // namespace appservice
