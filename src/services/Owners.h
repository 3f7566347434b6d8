#pragma once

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
