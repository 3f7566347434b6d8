/*
 * Checks an address and hands it to the replacement opener if one is set, otherwise to SDL. The
 * check comes first, so a replacement sees just the addresses that pass it.
 */
#include "platform/Browser.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <iostream>

namespace pf {

namespace {
std::function<bool(const std::string&)>& opener() {
  static std::function<bool(const std::string&)> o;
  return o;
}
}  // namespace

bool isWebAddress(const std::string& url) {
  std::string lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
  const std::size_t hostStart = lower.rfind("https://", 0) == 0 ? 8 : 7;
  if (!scheme || url.size() <= hostStart) return false;
  return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
}

bool openUrl(const std::string& url) {
  if (!isWebAddress(url)) {
    std::cerr << "browser: refused to open a non-web address\n";
    return false;
  }
  if (opener()) return opener()(url);
  // SDL starts the desktop's opener as a program of its own, with the address as one argument.
  if (SDL_OpenURL(url.c_str()) != 0) {
    std::cerr << "browser: cannot open " << url << ": " << SDL_GetError() << "\n";
    return false;
  }
  return true;
}

void setUrlOpener(std::function<bool(const std::string&)> o) { opener() = std::move(o); }

}  // namespace pf
