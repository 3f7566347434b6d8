#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Event.h"

namespace pf {

class Timer;

// Percent-encoding of UTF-8 text: ASCII letters, digits and the marks in `kept` stay as they
// are; every other byte becomes "%" and two upper-case hexadecimal digits.
std::string percentEncode(std::string_view text, std::string_view kept);

// Query variables of a request, in the order they were set, each name and value
// percent-encoded by RFC 3986 (only letters, digits and "-" "." "_" "~" stay as they are).
class URLVariables {
 public:
  // Sets a variable; a name set before keeps its place and takes the new value.
  void set(const std::string& name, std::string value);
  bool empty() const { return vars_.empty(); }
  // "name=value&name=value", encoded.
  std::string toString() const;
  static std::string encode(std::string_view text);

 private:
  std::vector<std::pair<std::string, std::string>> vars_;
};

// A GET request. Its variables, when any, are appended to the address as its query.
struct URLRequest {
  static constexpr std::size_t kDefaultMaxBytes = 256 * 1024;

  URLRequest() = default;
  explicit URLRequest(std::string address) : url(std::move(address)) {}
  // The whole address that goes out: `url` with `data` appended.
  std::string fullUrl() const;

  std::string url;
  std::string method = "GET";  // the only method there is
  URLVariables data;
  // A longer reply body fails the request (ioError).
  std::size_t maxBytes = kDefaultMaxBytes;
  // False: a redirect is not followed but comes back as the reply (its status, then
  // COMPLETE, with `location` set), for a caller that follows each hop itself (the web views).
  bool followRedirects = true;
};

class HTTPStatusEvent : public Event {
 public:
  static inline const std::string HTTP_STATUS = "httpStatus";
  explicit HTTPStatusEvent(int code) : Event(HTTP_STATUS), status(code) {}
  int status;
};

class IOErrorEvent : public Event {
 public:
  static inline const std::string IO_ERROR = "ioError";
  explicit IOErrorEvent(std::string why) : Event(IO_ERROR), text(std::move(why)) {}
  std::string text;
};

class SecurityErrorEvent : public Event {
 public:
  static inline const std::string SECURITY_ERROR = "securityError";
  explicit SecurityErrorEvent(std::string why) : Event(SECURITY_ERROR), text(std::move(why)) {}
  std::string text;
};

// Loads one address at a time over HTTP(S). The exchange runs on the network worker; the
// outcome arrives through the runtime's event pump, on the main thread:
//   - a reply with a final status: HTTP_STATUS first, then COMPLETE for 2xx (`data` holds the
//     body) or IO_ERROR for any other status;
//   - no reply (refused, reset, a body over `maxBytes`, more than 5 redirects, no connection
//     within 5 s, no whole exchange within 20 s): IO_ERROR;
//   - an address, or a redirect, that is not http or https: SECURITY_ERROR.
// Each failure writes one line to stderr naming host and path (never the query). The exchange
// limit is kept on the run clock as well, so stepped clocks time requests out too.
// Loopback hosts never go through a proxy; https certificates are checked.
class URLLoader : public EventDispatcher {
 public:
  static constexpr int kMaxRedirects = 5;
  static constexpr int64_t kConnectMillis = 5'000;
  static constexpr int64_t kExchangeMillis = 20'000;

  URLLoader();
  ~URLLoader() override;

  // Starts a request; a load still under way is closed first.
  void load(const URLRequest& request);
  // Abandons the load under way; nothing more is sent for it.
  void close();
  bool loading() const { return id_ != 0; }

  std::string data;  // the reply body of the last load
  // Of the last reply: its Content-Type, and the absolute address a redirect names.
  std::string contentType;
  std::string location;

  // For tests: forgets every request in flight; replies still on their way are dropped.
  static void resetForTest();

 private:
  friend class HttpEngine;
  struct Outcome;
  void finish(const Outcome& outcome);
  void timedOut();

  uint64_t id_ = 0;
  uint64_t serial_ = 0;  // moves on with every load and close
  std::string where_;  // host and path, for the stderr line
  std::shared_ptr<Timer> exchange_;
  Listener exchangeTick_;
};

// The address of `path` on a configured host: "http://" + host + path; a host setting that
// begins with "https://" (or "http://") is used as given.
std::string hostUrl(const std::string& host, const std::string& path);

// Blocks until every request in flight has answered (its outcome waits in the event pump) or
// is older than `graceMs` of real time. Returns how many still wait. Headless runs call it
// before each frame so that a prompt service answers within the same frame every run.
int waitForReplies(int graceMs);

}  // namespace pf
