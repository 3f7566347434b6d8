#pragma once

#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Extension.h"

// The Android side of the share extension. Every call is guarded: a missing or failing native
// side gives the error's text instead of a result.
class TweetANE {
 public:
  static inline const std::string CONTEXT_ID = "ane.fernwick.tweet.TweetANE";

  TweetANE();
  std::string get_adid();
  std::string tweet_text(const std::string& text);
  // The picture goes as PNG bytes with its width and height.
  std::string tweet_img(const std::string& text, const pf::BitmapData& picture);

  std::shared_ptr<pf::ExtensionContext> context;
};
