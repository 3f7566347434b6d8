/*
 * Performs HTTP(S) GET requests for loaders on the main thread, while one worker thread drives
 * libcurl. A load builds the address, takes an id and queues a job; the worker runs it, turns the
 * result into an outcome and posts it to the runtime, whose pump hands it to the loader that still
 * owns the id. Closing a loader removes its id first, so an outcome already posted finds nobody
 * and is dropped. The queues and the table of unanswered requests are shared under one mutex; the
 * table of loaders belongs to the main thread alone.
 */
#include "platform/URLLoader.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/LoadedLibrary.h"
#include "platform/Runtime.h"
#include "platform/Timer.h"

namespace pf {

// ------------------------------------------------------------------------------------------
// Addresses

std::string percentEncode(std::string_view text, std::string_view kept) {
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  // Worst case: every byte grows to three characters.
  out.reserve(text.size() * 3);
  // The byte must be unsigned: a negative char would give a negative index into `hex` below.
  for (unsigned char c : text) {
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    // The test against 0x80 keeps the bytes of multi-byte characters out of the search in `kept`,
    // so they are escaped one by one: "é" is C3 A9 and becomes "%C3%A9".
    if (alnum || (c < 0x80 && kept.find(static_cast<char>(c)) != std::string_view::npos)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// RFC 3986: the unreserved marks.
std::string URLVariables::encode(std::string_view text) { return percentEncode(text, "-._~"); }

void URLVariables::set(const std::string& name, std::string value) {
  for (auto& [n, v] : vars_) {
    if (n == name) {
      v = std::move(value);
      return;
    }
  }
  vars_.emplace_back(name, std::move(value));
}

std::string URLVariables::toString() const {
  std::string out;
  for (const auto& [n, v] : vars_) {
    // The "=" written for each pair makes `out` non-empty even after an empty name and value, so
    // this test is false for the first pair only. With a = "1" and b = "x y" the result is
    // "a=1&b=x%20y".
    if (!out.empty()) out += '&';
    out += encode(n);
    out += '=';
    out += encode(v);
  }
  return out;
}

std::string URLRequest::fullUrl() const {
  if (data.empty()) return url;
  return url + (url.find('?') == std::string::npos ? "?" : "&") + data.toString();
}

std::string hostUrl(const std::string& host, const std::string& path) {
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  if (host.rfind("https://", 0) == 0 || host.rfind("http://", 0) == 0) return host + path;
  return "http://" + host + path;
}

namespace {

bool hasWebScheme(const std::string& url) {
  std::string head = url.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

// Host and path of an address, without scheme, user part, query or fragment.
std::string hostAndPath(const std::string& url) {
  std::size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  std::size_t end = url.find_first_of("?#", start);
  if (end == std::string::npos) end = url.size();
  std::string rest = url.substr(start, end - start);
  const std::size_t slash = rest.find('/');
  const std::size_t at = rest.rfind('@', slash);
  if (at != std::string::npos) rest.erase(0, at + 1);
  return rest;
}

// libcurl, opened by the network worker when it starts: libcurl and the libraries behind it
// (TLS, Kerberos, LDAP, SSH: some thirty) would otherwise be loaded at every program start,
// at a cost of over ten milliseconds, on the main thread. The functions used, by name.
struct CurlLibrary {
  // Taking each type from the curl header keeps calls through these pointers checked against the
  // real signatures.
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_global_cleanup) global_cleanup = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_multi_poll) multi_poll = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
};

// The library, loaded once; null, with the reason on stderr, when it cannot be.
const CurlLibrary* curlLibrary() {
  // A function-local static is initialised once even if threads race here, and a failed load is
  // remembered as null rather than tried again.
  static const CurlLibrary* loaded = loadLibrary<CurlLibrary>(
      ROOMMATE_CURL_LIBRARY, {"http", "libcurl", "every request fails"}, [](CurlLibrary& lib, auto& find) {
        find(lib.global_init, "curl_global_init");
        find(lib.global_cleanup, "curl_global_cleanup");
        find(lib.multi_init, "curl_multi_init");
        find(lib.multi_cleanup, "curl_multi_cleanup");
        find(lib.multi_wakeup, "curl_multi_wakeup");
        find(lib.multi_add_handle, "curl_multi_add_handle");
        find(lib.multi_remove_handle, "curl_multi_remove_handle");
        find(lib.multi_perform, "curl_multi_perform");
        find(lib.multi_info_read, "curl_multi_info_read");
        find(lib.multi_poll, "curl_multi_poll");
        find(lib.easy_init, "curl_easy_init");
        find(lib.easy_cleanup, "curl_easy_cleanup");
        find(lib.easy_setopt, "curl_easy_setopt");
        find(lib.easy_getinfo, "curl_easy_getinfo");
        find(lib.easy_strerror, "curl_easy_strerror");
      });
  return loaded;
}

// The loaded library; only called where it is known to be loaded.
const CurlLibrary& curl() { return *curlLibrary(); }

}  // namespace

// ------------------------------------------------------------------------------------------
// The network worker: one thread, one curl multi handle, outcomes posted to the runtime.

struct URLLoader::Outcome {
  enum class Kind { Complete, HttpError, IoError, SecurityError };
  Kind kind = Kind::IoError;
  long status = 0;  // 0: no reply
  std::string body;
  std::string text;
  std::string contentType;
  std::string location;
};

// Links loaders to the worker. Public methods run on the main thread and leave work in `incoming_`
// and `cancels_`; `run` and what it calls belong to the worker, which answers only by posting to
// the runtime. Ids are never reused, so a late outcome cannot reach a loader's newer request.
class HttpEngine {
 public:
  static HttpEngine& instance() {
    static HttpEngine engine;
    return engine;
  }

  uint64_t start(URLLoader* loader, const std::string& url, std::size_t maxBytes, bool followRedirects) {
    // Ids begin at 1, which leaves 0 free to mean "no request" in URLLoader::id_.
    const uint64_t id = ++lastId_;
    loaders_[id] = loader;
    {
      std::lock_guard<std::mutex> lock(m_);
      waiting_[id] = std::chrono::steady_clock::now();
      incoming_.push_back({id, url, maxBytes, followRedirects});
    }
    wake();
    return id;
  }

  // Main thread: the loader no longer wants this request.
  void cancel(uint64_t id) {
    // This alone silences the request, even if its outcome is already in the pump; the worker is
    // told only so that it can end the transfer early.
    loaders_.erase(id);
    {
      std::lock_guard<std::mutex> lock(m_);
      waiting_.erase(id);
      cancels_.push_back(id);
    }
    // A thread in `waitForReplies` has to recount, since this request no longer holds it up.
    answered_.notify_all();
    wake();
  }

  // Main thread: an outcome reached the pump.
  void deliver(uint64_t id, const URLLoader::Outcome& outcome) {
    auto it = loaders_.find(id);
    if (it == loaders_.end()) return;  // closed, destroyed or reset meanwhile
    URLLoader* loader = it->second;
    // Removed before `finish` runs, because the event handlers called from there may load or close
    // and so change `loaders_`.
    loaders_.erase(it);
    loader->finish(outcome);
  }

  // An outcome decided without the network (a refused address): through the pump all the same.
  uint64_t refuse(URLLoader* loader, URLLoader::Outcome outcome) {
    const uint64_t id = ++lastId_;
    loaders_[id] = loader;
    // Posting instead of calling the loader lets `load` store the returned id before any event
    // goes out. The request never enters `waiting_`, so `waitForReplies` does not count it.
    runtime().post([id, o = std::move(outcome)] { HttpEngine::instance().deliver(id, o); });
    return id;
  }

  int waitForReplies(int graceMs) {
    const auto grace = std::chrono::milliseconds(std::max(0, graceMs));
    std::unique_lock<std::mutex> lock(m_);
    while (true) {
      const auto now = std::chrono::steady_clock::now();
      // The wait lasts until the youngest pending request reaches its grace, with a recount after
      // each answer. With a grace of 100 ms and requests sent at 0 and 40, a call at 60 waits
      // until 140 at the latest.
      auto latest = now;
      int pending = 0;
      for (const auto& [id, since] : waiting_) {
        if (since + grace > now) {
          ++pending;
          latest = std::max(latest, since + grace);
        }
      }
      // What is left in the table here is older than the grace: these requests are given up on for
      // this call but stay in flight.
      if (pending == 0) return static_cast<int>(waiting_.size());
      answered_.wait_until(lock, latest);
    }
  }

  void resetForTest() {
    // The ids are copied first because `cancel` erases from `loaders_`, which would break a loop
    // over it. `cancel` also locks `m_` itself, so the lock below may be taken only afterwards.
    std::vector<uint64_t> ids;
    for (const auto& [id, l] : loaders_) ids.push_back(id);
    for (uint64_t id : ids) cancel(id);
    loaders_.clear();
    std::lock_guard<std::mutex> lock(m_);
    waiting_.clear();
  }

 private:
  struct Job {
    uint64_t id;
    std::string url;
    std::size_t maxBytes;
    bool followRedirects;
  };
  // One transfer in progress. libcurl keeps raw pointers to this object and its error buffer, so
  // it lives on the heap, where a rehash of the map cannot move it, and must outlast its easy
  // handle.
  struct Active {
    uint64_t id = 0;
    CURL* easy = nullptr;
    std::size_t maxBytes = 0;
    bool followRedirects = true;
    std::string body;
    bool overCap = false;
    char error[CURL_ERROR_SIZE] = {};
  };

  HttpEngine() {
    // Started in the constructor body, when all members are initialised: `worker_` is declared
    // ahead of the mutex and queues that the thread uses at once.
    worker_ = std::thread([this] { run(); });
  }
  ~HttpEngine() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    wake();
    // The join must come before the members are destroyed, as the worker uses them until it
    // returns.
    if (worker_.joinable()) worker_.join();
  }

  // Before the worker has its multi handle it looks at the queue first thing, so a job queued
  // then needs no wake-up.
  void wake() {
    if (CURLM* multi = multi_.load(std::memory_order_acquire)) curl().multi_wakeup(multi);
    queued_.notify_all();
  }

  static size_t onBody(char* data, size_t size, size_t n, void* user) {
    auto* a = static_cast<Active*>(user);
    const size_t bytes = size * n;
    // A body of exactly `maxBytes` passes. With a limit of 10 and 8 bytes held, a chunk of 2 is
    // taken and a chunk of 3 ends the transfer; `overCap` then tells `outcomeOf` why the write
    // failed.
    if (a->body.size() + bytes > a->maxBytes) {
      a->overCap = true;
      return 0;  // ends the transfer with a write error
    }
    a->body.append(data, bytes);
    return bytes;
  }

  void begin(const Job& job, std::unordered_map<CURL*, std::unique_ptr<Active>>& active) {
    auto a = std::make_unique<Active>();
    a->id = job.id;
    a->maxBytes = job.maxBytes;
    a->followRedirects = job.followRedirects;
    a->easy = curl().easy_init();
    CURL* e = a->easy;
    // libcurl copies the string, so the job may go away after this call.
    curl().easy_setopt(e, CURLOPT_URL, job.url.c_str());
    // The option function is variadic and converts nothing, so numbers must be passed as exactly
    // long, or curl_off_t for the _LARGE options.
    curl().easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, job.followRedirects ? 1L : 0L);
    curl().easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(URLLoader::kMaxRedirects));
    curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(URLLoader::kConnectMillis));
    curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(URLLoader::kExchangeMillis));
    // Stops a reply whose announced length is too big before its body arrives; `onBody` covers
    // replies that announce none.
    curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBytes));
    curl().easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
    // Keeps libcurl from using signals for time-outs, which does not suit a program with several
    // threads.
    curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpEngine::onBody);
    curl().easy_setopt(e, CURLOPT_WRITEDATA, a.get());
    curl().easy_setopt(e, CURLOPT_ERRORBUFFER, a->error);
    // This only registers the transfer; `multi_perform` in `serve` moves it along.
    curl().multi_add_handle(multi_.load(), e);
    active.emplace(e, std::move(a));
  }

  static URLLoader::Outcome outcomeOf(CURLcode rc, const Active& a) {
    URLLoader::Outcome o;
    curl().easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &o.status);
    if (rc == CURLE_OK) {
      // The body is kept for error statuses too, so a handler of IO_ERROR can still read it in
      // `data`.
      o.body = a.body;
      const char* type = nullptr;
      if (curl().easy_getinfo(a.easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) o.contentType = type;
      const char* to = nullptr;
      if (curl().easy_getinfo(a.easy, CURLINFO_REDIRECT_URL, &to) == CURLE_OK && to) o.location = to;
      // With redirects not followed, a 302 that names a target counts as Complete, while a 304
      // without one is an HttpError.
      const bool handedBack = !a.followRedirects && o.status >= 300 && o.status < 400 && !o.location.empty();
      o.kind = (o.status >= 200 && o.status < 300) || handedBack ? URLLoader::Outcome::Kind::Complete
                                                                 : URLLoader::Outcome::Kind::HttpError;
      o.text = "HTTP " + std::to_string(o.status);
      return o;
    }
    // The kind stays at its default, IoError, unless the next test changes it.
    o.status = 0;  // no whole reply: no status event
    if (rc == CURLE_UNSUPPORTED_PROTOCOL) {
      o.kind = URLLoader::Outcome::Kind::SecurityError;
      o.text = "redirect to an address that is not http or https";
    } else if (a.overCap || rc == CURLE_FILESIZE_EXCEEDED) {
      o.text = "reply over " + std::to_string(a.maxBytes) + " bytes";
    } else if (rc == CURLE_TOO_MANY_REDIRECTS) {
      o.text = "more than " + std::to_string(URLLoader::kMaxRedirects) + " redirects";
    } else if (rc == CURLE_OPERATION_TIMEDOUT) {
      o.text = "time-out";
    } else {
      o.text = a.error[0] ? std::string(a.error) : curl().easy_strerror(rc);
    }
    return o;
  }

  void run() {
    if (!curlLibrary()) {
      refuseAll();
      return;
    }
    curl().global_init(CURL_GLOBAL_DEFAULT);
    CURLM* const multi = curl().multi_init();
    multi_.store(multi, std::memory_order_release);
    serve();
    multi_.store(nullptr, std::memory_order_release);
    curl().multi_cleanup(multi);
    curl().global_cleanup();  // on the thread that started it, which the TLS library needs
  }

  // Without libcurl: every request fails at once.
  void refuseAll() {
    std::unique_lock<std::mutex> lock(m_);
    while (true) {
      // The condition is tested before sleeping, so jobs queued before the worker got here are not
      // missed.
      queued_.wait(lock, [&] { return stop_ || !incoming_.empty(); });
      if (stop_) return;
      for (const Job& job : incoming_) {
        waiting_.erase(job.id);
        URLLoader::Outcome o;
        o.text = "no libcurl";
        runtime().post([id = job.id, o = std::move(o)] { HttpEngine::instance().deliver(id, o); });
      }
      incoming_.clear();
      // Cancels need no handling here: an outcome posted for a cancelled job finds no loader in
      // `deliver`.
      cancels_.clear();
      answered_.notify_all();
    }
  }

  void serve() {
    std::unordered_map<CURL*, std::unique_ptr<Active>> active;
    // The order matters: the handle leaves the multi handle, then is freed, and only then does the
    // Active it points into go.
    auto drop = [&](CURL* e) {
      curl().multi_remove_handle(multi_.load(), e);
      curl().easy_cleanup(e);
      active.erase(e);
    };
    while (true) {
      std::vector<Job> jobs;
      std::vector<uint64_t> cancels;
      {
        std::lock_guard<std::mutex> lock(m_);
        if (stop_) break;
        jobs.swap(incoming_);
        cancels.swap(cancels_);
      }
      // Jobs begin before cancels are applied, so a request started and cancelled between two
      // rounds is found in `active` and dropped. A cancel for a transfer that has already ended
      // matches nothing.
      for (const Job& j : jobs) begin(j, active);
      for (uint64_t id : cancels) {
        for (auto& [e, a] : active) {
          if (a->id == id) {
            drop(e);
            // `drop` has erased the element the loop stands on, so the loop must not go on.
            break;
          }
        }
      }
      int running = 0;
      curl().multi_perform(multi_.load(), &running);
      int left = 0;
      while (CURLMsg* msg = curl().multi_info_read(multi_.load(), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* e = msg->easy_handle;
        auto it = active.find(e);
        if (it == active.end()) continue;
        const uint64_t id = it->second->id;
        // The result has to be read before `drop`: removing the handle invalidates `msg`, and the
        // outcome copies its body from the Active.
        URLLoader::Outcome o = outcomeOf(msg->data.result, *it->second);
        drop(e);
        {
          // Erasing and posting under one lock means that once `waitForReplies` sees the request
          // gone, its outcome is already in the pump.
          std::lock_guard<std::mutex> lock(m_);
          waiting_.erase(id);
          runtime().post([id, o = std::move(o)] { HttpEngine::instance().deliver(id, o); });
        }
        answered_.notify_all();
      }
      // Sleeps for up to a second, less if a socket is ready or `wake` is called. A wake-up that
      // comes before the poll makes it return at once, so a job queued during this round is not
      // delayed.
      curl().multi_poll(multi_.load(), nullptr, 0, 1000, nullptr);
    }
    // On shutdown, transfers still running end without an outcome. `drop` is not used because it
    // would erase from the map being walked.
    for (auto& [e, a] : active) {
      curl().multi_remove_handle(multi_.load(), e);
      curl().easy_cleanup(e);
    }
  }

  std::atomic<CURLM*> multi_{nullptr};  // the worker's, once it has loaded libcurl
  std::thread worker_;
  // Main thread only.
  uint64_t lastId_ = 0;
  // The raw pointers stay valid because a loader's destructor closes it, which removes its entry.
  std::map<uint64_t, URLLoader*> loaders_;
  // Shared with the worker.
  std::mutex m_;
  std::condition_variable answered_;
  std::condition_variable queued_;  // a job or the stop, for a worker without libcurl
  bool stop_ = false;
  std::vector<Job> incoming_;
  std::vector<uint64_t> cancels_;
  std::map<uint64_t, std::chrono::steady_clock::time_point> waiting_;  // sent, outcome not yet posted
};

// ------------------------------------------------------------------------------------------
// The loader

URLLoader::URLLoader() : exchange_(std::make_shared<Timer>(kExchangeMillis, 1)) {
  exchangeTick_ = exchange_->addEventListener(TimerEvent::TIMER, [this](Event&) { timedOut(); });
}

URLLoader::~URLLoader() { close(); }

void URLLoader::load(const URLRequest& request) {
  close();
  // From here on, a `finish` that is still dispatching for the previous load sees a different
  // serial and sends nothing more.
  ++serial_;
  const std::string url = request.fullUrl();
  where_ = hostAndPath(url);
  data.clear();
  contentType.clear();
  location.clear();
  exchange_->reset();
  exchange_->start();
  HttpEngine& engine = HttpEngine::instance();
  if (!hasWebScheme(url)) {
    Outcome o;
    o.kind = Outcome::Kind::SecurityError;
    o.text = "not an http or https address";
    id_ = engine.refuse(this, std::move(o));
    return;
  }
  id_ = engine.start(this, url, request.maxBytes, request.followRedirects);
}

void URLLoader::close() {
  // Moves on even when nothing is loading: during the status event `id_` is already 0, and this
  // change is what tells `finish` to hold back the final event.
  ++serial_;
  exchange_->stop();
  // A loader that is idle never touches the engine, so destroying an unused one does not start the
  // worker.
  if (id_ == 0) return;
  HttpEngine::instance().cancel(id_);
  id_ = 0;
}

void URLLoader::timedOut() {
  if (id_ == 0) return;
  // Cancelling first makes sure that a reply arriving later is dropped and the load ends with a
  // single outcome.
  close();
  Outcome o;
  o.text = "time-out";
  finish(o);
}

void URLLoader::finish(const Outcome& o) {
  // Cleared before any event, so handlers see `loading()` as false and may start the next load at
  // once.
  id_ = 0;
  exchange_->stop();
  data = o.body;
  contentType = o.contentType;
  location = o.location;
  if (o.kind != Outcome::Kind::Complete) std::cerr << "http: " << where_ << ": " << o.text << "\n";
  if (o.status != 0) {
    // If the serial is 4 and a status handler calls `load`, `close` makes it 5 and `load` 6, so
    // the old request's final event is left out and only the new load reports.
    const uint64_t serial = serial_;
    HTTPStatusEvent s(static_cast<int>(o.status));
    dispatchEvent(s);
    if (serial_ != serial) return;  // a handler closed the loader or started another load
  }
  switch (o.kind) {
    case Outcome::Kind::Complete: {
      Event e(Event::COMPLETE);
      dispatchEvent(e);
      break;
    }
    case Outcome::Kind::SecurityError: {
      SecurityErrorEvent e(o.text);
      dispatchEvent(e);
      break;
    }
    // IoError and HttpError both end here; for the latter the text is the status, such as "HTTP
    // 404".
    default: {
      IOErrorEvent e(o.text);
      dispatchEvent(e);
      break;
    }
  }
}

void URLLoader::resetForTest() { HttpEngine::instance().resetForTest(); }

// With nothing in flight this returns 0 at once, though a first call also creates the engine and
// its thread.
int waitForReplies(int graceMs) { return HttpEngine::instance().waitForReplies(graceMs); }

}  // namespace pf
