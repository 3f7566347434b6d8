/*
 * Requests a package file on construction and stores its normalised text when the callback
 * arrives.
 */
#include "core/TextLoader.h"

#include "platform/PackageFiles.h"

TextLoader::TextLoader(std::string name) : fileName(std::move(name)) {
  std::weak_ptr<bool> alive = alive_;
  pf::loadPackageText("textfile/" + fileName, [this, alive](bool ok, std::string text) {
    // The weak pointer is tested before any member is touched, since this may already be
    // destroyed.
    if (alive.expired()) return;
    // A file that cannot be read keeps its text empty for the run (the reason is on stderr).
    if (ok) loadText = normalise(std::move(text));
    loadFlg = ok ? 1 : 0;
  });
}

TextLoader::~TextLoader() = default;

const std::string& TextLoader::getText() const {
  static const std::string empty;
  return loadFlg ? loadText : empty;
}

std::string TextLoader::normalise(std::string text) {
  // The mark has to go first, or it would shield leading blanks from the trim.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += '\r';
      // Skips the line feed of a pair, so CR LF yields one break.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += '\r';
    } else {
      out += c;
    }
  }
  const char* const ws = " \r\n";
  const std::size_t b = out.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  return out.substr(b, out.find_last_not_of(ws) - b + 1);
}
