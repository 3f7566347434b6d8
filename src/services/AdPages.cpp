/*
 * Judges a finished page by its title, strips the reload parameter from an address, and cuts
 * repeated page failures down to one log line per change of state.
 */
#include "services/AdPages.h"

#include <iostream>

bool isErrorTitle(const std::string& title) {
  return title.empty() || title.find("404") != std::string::npos || title.find("Not") != std::string::npos ||
         title.find("ページが") != std::string::npos;
}

std::string withoutCacheBuster(const std::string& location) {
  const std::size_t at = location.find("&xram=");
  // "/p?a=1&xram=7" gives "/p?a=1".
  return at == std::string::npos ? location : location.substr(0, at);
}

void AdFailureLog::failed(const std::string& reason) {
  if (failed_) return;
  failed_ = true;
  std::cerr << "ad: " << what_ << " failed: " << reason << "\n";
}

void AdFailureLog::recovered() {
  if (!failed_) return;
  failed_ = false;
  std::cerr << "ad: " << what_ << " shows again\n";
}
