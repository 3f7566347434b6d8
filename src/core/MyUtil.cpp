/*
 * Draws random integers, edits UTF-8 text as plain bytes, opens web pages and computes element
 * positions, with no shared state between the calls.
 */
#include "core/MyUtil.h"

#include <cmath>

#include "core/Main.h"
#include "platform/Browser.h"
#include "platform/MovieClip.h"
#include "platform/Random.h"
#include "platform/URLLoader.h"

int MyUtil::xGetRandom(int lo, int hi) {
  // hi is widened before the subtraction so that a wide range cannot overflow int. For 3 to 5 a
  // draw of 0.7 gives floor(2.1) = 2, hence 5.
  return static_cast<int>(std::floor(pf::random() * (static_cast<double>(hi) - lo + 1))) + lo;
}

std::string MyUtil::xReplace(const std::string& source, const std::string& find, const std::string& replacement) {
  if (find.empty()) return source;
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t at = source.find(find, pos);
    if (at == std::string::npos) break;
    out.append(source, pos, at - pos);
    out += replacement;
    // Continues behind the match in the source, so inserted text is not searched again.
    pos = at + find.size();
  }
  out.append(source, pos, std::string::npos);
  return out;
}

std::string MyUtil::trim(const std::string& text) {
  const char* const ws = " \r\n";
  const std::size_t b = text.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  const std::size_t e = text.find_last_not_of(ws);
  return text.substr(b, e - b + 1);
}

std::string MyUtil::Han2Zen(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      // U+FF10 + digit, in UTF-8: EF BC 90..99.
      out += "\xEF\xBC";
      // For '7' the third byte is 0x97.
      out += static_cast<char>(0x90 + (c - '0'));
    } else {
      out += c;
    }
  }
  return out;
}

void MyUtil::webOpen(const std::string& url) { pf::openUrl(url); }

void MyUtil::_review() {
  Main* m = Main::getInstance();
  if (!m) return;
  webOpen(pf::hostUrl(m->domain, "/api_v1/review.php?app_id=" + std::to_string(m->appID)));
}

pf::Point MyUtil::localToStage(const pf::DisplayObject& element) {
  pf::Point p{element.x(), element.y()};
  // The walk ends at the first ancestor that is not a MovieClip, whatever lies above it.
  for (const pf::DisplayObject* a = element.parent(); a && dynamic_cast<const pf::MovieClip*>(a); a = a->parent()) {
    p.x += a->x();
    p.y += a->y();
  }
  return p;
}

pf::Point MyUtil::getGlobalPoint(const pf::DisplayObject& element) { return element.localToGlobal({0, 0}); }
