#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Event.h"
#include "platform/Geometry.h"
#include "platform/Stage.h"
#include "platform/WebPage.h"

namespace pf {

// One GET as a web view needs it: the reply as it came, redirects not followed.
struct WebReply {
  int status = 0;           // HTTP status; 0 when no reply came (transport failure, cap, refusal)
  std::string contentType;  // the Content-Type header
  std::string location;     // the Location header (redirects)
  std::string body;
  std::string error;        // why, when status is 0
};

// Where web views get their bytes. `fetch` answers once, later, on the main thread, unless the
// returned handle is dropped first (then never).
class WebFetcher {
 public:
  virtual ~WebFetcher() = default;
  virtual std::shared_ptr<void> fetch(const std::string& url, std::size_t maxBytes, std::function<void(WebReply)> done) = 0;
};

// The fetcher every web view uses: the program's HTTP client (`URLLoader`) unless replaced
// (tests serve pages from memory through it; null puts the HTTP client back).
WebFetcher& webFetcher();
void setWebFetcher(std::shared_ptr<WebFetcher> fetcher);

// A cancellable change of a web view's address (a link followed, a redirect).
class LocationChangeEvent : public Event {
 public:
  LocationChangeEvent(std::string type, std::string url) : Event(std::move(type)), location(std::move(url)) {}
  void preventDefault() { prevented_ = true; }
  bool isDefaultPrevented() const { return prevented_; }
  const std::string location;

 private:
  bool prevented_ = false;
};

// A load that failed, with the reason.
class WebViewErrorEvent : public Event {
 public:
  explicit WebViewErrorEvent(std::string why) : Event(WebViewErrorEvent::ERROR), text(std::move(why)) {}
  static inline const std::string ERROR = "error";
  const std::string text;
};

// A web page shown in a rectangle over the stage: HTML and CSS laid out by litehtml, without
// scripts (a page that needs them shows its static content). Attached views draw after the
// display tree, in the order they were attached; a press inside a shown view is the view's
// and never reaches the tree. A press and release on one link, moved less than 11 px, follows
// it; a longer drag scrolls a page taller than the view.
//
// Events: "complete" when a page and its style sheets and images have arrived and show;
// "error" (WebViewErrorEvent) when a load fails: no reply, a final status of 400 or more, a
// page over 512 KiB, more than 5 redirects, a redirect to an address that is not http(s);
// "locationChanging" (LocationChangeEvent, cancellable) before a followed link or a redirect
// changes the address; "locationChange" after it did. `stop` and a new `loadURL` end the load
// under way without any later signal.
class WebView : public EventDispatcher, public StageOverlay {
 public:
  static inline const std::string COMPLETE = Event::COMPLETE;
  static inline const std::string ERROR = WebViewErrorEvent::ERROR;
  static inline const std::string LOCATION_CHANGING = "locationChanging";
  static inline const std::string LOCATION_CHANGE = "locationChange";

  static constexpr std::size_t kPageCap = 512 * 1024;
  static constexpr std::size_t kStyleSheetCap = 256 * 1024;
  static constexpr std::size_t kImageCap = 1024 * 1024;
  static constexpr int kMaxRedirects = 5;
  static constexpr int kMaxStyleSheets = 16;
  static constexpr int kMaxImages = 32;
  static constexpr double kTapSlop = 11;  // a press that moves this far is a drag

  static std::shared_ptr<WebView> create();
  ~WebView() override;

  // On the stage, over the tree (a view attached again keeps its place in the order).
  void attach(Stage& stage);
  void detach();
  bool attached() const { return stage_ != nullptr; }

  // The shown rectangle in stage units; an empty one shows nothing.
  void setViewPort(const Rect& r);
  const Rect& viewPort() const { return viewPort_; }

  // Starts loading an address; false at once (no event) when it is not http(s).
  bool loadURL(const std::string& url);
  // Shows `html` as if it had been read from `url` (its style sheets and images still load).
  void loadString(const std::string& html, const std::string& url);
  void stop();
  // The page's <title>, and the address loaded or navigated to, exactly as given.
  const std::string& title() const { return title_; }
  const std::string& location() const { return location_; }
  bool loading() const { return static_cast<bool>(request_) || pendingResources_ > 0; }
  // Whether a page shows: attached, with a view port, and a page has arrived.
  bool showsPage() const { return shown() && page_ != nullptr; }

  // The drawn page (the view port's size, from the scroll position down); null before the first.
  BitmapDataPtr picture();
  int scrollY() const { return scrollY_; }
  // Rises whenever what the view shows changes (page, view port, scroll, attachment).
  uint64_t changeCount() const { return changes_; }

  // StageOverlay.
  void drawOverlay(DrawContext& ctx) override;
  bool overlayPress(Point p) override;
  void overlayMove(Point p) override;
  void overlayRelease(Point p) override;
  void overlayCancel() override;

 private:
  WebView() = default;
  struct Resource {
    bool done = false;
    bool image = false;
    std::string text;     // a style sheet
    BitmapDataPtr picture;  // an image
  };
  using Resources = std::map<std::string, Resource>;

  void cancelAll();
  void request(const std::string& url, int hops);
  void onPageReply(uint64_t generation, const std::string& url, int hops, WebReply reply);
  void fail(const std::string& why);
  void startPage(std::string html, const std::string& url);
  void buildPage();
  void fetchResource(const std::string& key, const std::string& url, int hops);
  void onResource(uint64_t generation, const std::string& key, int hops, WebReply reply);
  void finishIfReady();
  void follow(const std::string& url);
  bool shown() const;
  // Lays the page out for the view port when either changed; false without a page or size.
  bool laidOut();
  void changed() { ++changes_; }

  Stage* stage_ = nullptr;
  std::weak_ptr<Stage> stageRef_;
  Rect viewPort_;
  std::string location_;
  std::string title_;

  // The load under way.
  uint64_t generation_ = 0;
  std::shared_ptr<void> request_;
  std::string html_;
  std::string pageUrl_;
  std::shared_ptr<Resources> resources_;
  std::vector<std::shared_ptr<void>> resourceRequests_;
  int pendingResources_ = 0;
  bool styleSheetsArrived_ = false;  // since the page was last built
  std::unique_ptr<WebPage> building_;
  WebPage::Outline outline_;

  // The page shown.
  std::unique_ptr<WebPage> page_;
  std::shared_ptr<Resources> shownResources_;
  BitmapDataPtr picture_;
  bool layoutDirty_ = true;
  bool pictureDirty_ = true;
  int layoutWidth_ = -1;
  int layoutHeight_ = -1;
  int scrollY_ = 0;
  uint64_t changes_ = 0;

  // The press under way.
  bool pressed_ = false;
  bool dragging_ = false;
  Point pressAt_;
  int pressScroll_ = 0;
};

}  // namespace pf
