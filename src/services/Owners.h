#pragma once

#include <string>

// The owners through which popups and slots of the services call back into the screens that
// hold them. Each owner is a small interface of exactly the operations the service calls; the
// game hub (and later the tree) implement them.

// The owner of the notification-consent popup `pushPop`: when the popup has faded out it asks
// the owner to restart its footer banner and then to offer the review prompt.
class IFPushPopOwner {
 public:
  virtual ~IFPushPopOwner() = default;
  virtual void heya_koukoku() = 0;
  virtual void open_review() = 0;
};

// The host of a rectangle-ad fade layer (`treeRectanAd`; the room's speech-bubble ad calls
// nothing back): once the layer closes, or at once when no ad page has loaded, the host fades
// the layer out in its frame step, and the layer fades the host's tune in.
class IFRectanAdOwner {
 public:
  virtual ~IFRectanAdOwner() = default;
  virtual void _startFadeOut() = 0;
  // The tune that plays under the host: "heya_bgm" for the hub, "seikaku_bgm" for the tree.
  virtual std::string rectanAdTune() const = 0;
};

// The owner of the review prompt `reviewPop`: when the prompt has closed it asks the owner to
// restart its footer banner.
class IFReviewPopOwner {
 public:
  virtual ~IFReviewPopOwner() = default;
  virtual void heya_koukoku() = 0;
};

// The clip of a house ad (the full-screen ad `Zengamen`, the app wall `Appjisha`) as its
// web-view part calls it: the page shows, or it failed.
class IFHouseAdClip {
 public:
  virtual ~IFHouseAdClip() = default;
  virtual void _complete() = 0;
  virtual void _error() = 0;
};
