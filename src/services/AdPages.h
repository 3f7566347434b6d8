#pragma once

#include <string>

// Rules every ad page shares (banner slots and both house ads).

// A completed page whose title is empty or names an error ("404", "Not", "ページが" anywhere,
// case-sensitive) is not an ad.
bool isErrorTitle(const std::string& title);

// The address without its cache-buster: the part before "&xram=", or all of it.
std::string withoutCacheBuster(const std::string& location);

// One stderr line when an ad page turns failed (host, path, reason) and one when it shows
// again; retries that fail again say nothing.
class AdFailureLog {
 public:
  explicit AdFailureLog(std::string what) : what_(std::move(what)) {}
  void failed(const std::string& reason);
  void recovered();

 private:
  std::string what_;  // host and path, never the query
  bool failed_ = false;
};
