// Feeds hostile HTML and CSS through the web views' page: charset decoding, parsing, layout at
// a width taken from the input, a draw into a scratch picture and link look-ups. The input is
// the page's bytes, then a NUL, then the style sheet every <link> and @import receives.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/Bitmap.h"
#include "platform/WebPage.h"

// Debian 12's fontconfig keeps what it parses at start-up for the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int width = 1 + (data[0] | (data[1] & 0x03) << 8);  // 1 to 1024
  const std::string input(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t split = input.find('\0');
  const std::string bytes = input.substr(0, split);
  const std::string css = split == std::string::npos ? std::string() : input.substr(split + 1);

  static const pf::BitmapDataPtr picture = std::make_shared<pf::BitmapData>(7, 5, 0xFF336699);
  pf::WebPage::Resources resources;
  resources.styleSheet = [&](const std::string&) -> const std::string* { return &css; };
  resources.image = [](const std::string& url) { return url.find("none") == std::string::npos ? picture : nullptr; };

  const std::string html = pf::decodeWebText(bytes, "", true);
  pf::WebPage page("<link rel=stylesheet href=a.css>" + html, "http://fuzz.test/dir/page.php?x=1", resources);
  page.layout(width, 100);
  static pf::BitmapData scratch(64, 48);
  page.draw(scratch, 0);
  page.draw(scratch, page.contentHeight() / 2);
  for (int y : {0, 10, 60}) {
    if (auto link = page.linkAt(width / 2, y); link && link->url.empty() && link->element == nullptr) __builtin_trap();
  }
  return 0;
}
