/*
 * Forwards adid and tweet requests to the native extension and returns its answers as text; the
 * constructor sends `adid_init`, so it precedes every `adid_get`.
 */
#include "services/tweet/TweetANE.h"

#include "services/ExtensionCall.h"

TweetANE::TweetANE() : context(pf::ExtensionContext::create(CONTEXT_ID)) {
  extension::text(context, "adid_func", "adid_init");
}

std::string TweetANE::get_adid() { return extension::text(context, "adid_func", "adid_get"); }

std::string TweetANE::tweet_text(const std::string& text) { return extension::text(context, "tweet", text); }

std::string TweetANE::tweet_img(const std::string& text, const pf::BitmapData& picture) {
  // Checked first so that no picture is encoded to PNG without a context to take it.
  if (!context) return extension::kNoContext;
  return extension::text(context, "tweet", text, pf::encodePng(picture), picture.width(), picture.height(),
                         std::string("png"));
}
