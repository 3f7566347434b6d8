#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"

namespace pf {

// The bytes of a text resource (a page, a style sheet) as UTF-8, through ICU: the charset of
// the Content-Type, else of a <meta> near the top of a page, else UTF-8. Bytes that are not
// valid in the charset become U+FFFD; an unknown charset is read as UTF-8.
std::string decodeWebText(std::string_view bytes, std::string_view contentType, bool sniffMeta);

// `reference` resolved against `base` (both absolute or relative addresses, as written).
std::string resolveWebAddress(const std::string& base, const std::string& reference);

// One HTML document, laid out with litehtml and drawn in software through the platform's font.
// Style sheets and images come from `Resources` while the page builds: what they do not have
// yet is listed as wanted, so the caller can fetch it and build the page again.
class WebPage {
 public:
  struct Resources {
    // The text of a style sheet by absolute address, or null when it is not here.
    std::function<const std::string*(const std::string& url)> styleSheet;
    // A decoded image by absolute address; null when it is not here or could not be read.
    std::function<BitmapDataPtr(const std::string& url)> image;
  };

  // What a quick read of a page finds before it is laid out: how deeply it nests, the style
  // sheets its <link> elements name and its <base> address (both as written).
  struct Outline {
    int depth = 0;
    std::vector<std::string> styleSheets;
    std::string base;
  };
  static Outline outline(const std::string& html);
  // litehtml walks the element tree recursively in layout and drawing; a page nested deeper
  // than this shows empty instead.
  static constexpr int kMaxNesting = 200;

  // Parses `html` (UTF-8) read from `url`. Never throws for any input. A page nested too
  // deeply shows empty; `checked` is its outline when the caller has one already.
  WebPage(const std::string& html, const std::string& url, Resources resources, const Outline* checked = nullptr);
  ~WebPage();
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;

  // Addresses the page asked for and the resources did not have, in the order asked.
  const std::vector<std::string>& wantedStyleSheets() const;
  const std::vector<std::string>& wantedImages() const;

  // Lays the page out for a view port (stage units; media queries see it as the screen).
  void layout(int width, int height);
  // The laid-out height of the page (at least the view port's).
  int contentHeight() const;
  // Draws the part of the page from `scrollY` down into `target` (a white page behind).
  void draw(BitmapData& target, int scrollY);

  // The text of <title> (empty without one), and the address links resolve against.
  const std::string& title() const;
  const std::string& baseUrl() const;

  // The link under a point of the laid-out page (page coordinates): an opaque identity of
  // its element and its address resolved against the base, or nothing.
  struct Link {
    const void* element = nullptr;
    std::string url;
  };
  std::optional<Link> linkAt(int x, int y) const;

 private:
  class Container;
  std::unique_ptr<Container> container_;
};

}  // namespace pf
