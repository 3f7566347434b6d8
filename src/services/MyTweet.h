#pragma once

#include <string>

#include "core/ServiceApi.h"
#include "services/tweet/TweetANE.h"
#include "services/tweetiOS/TweetANEiOS.h"

// The share service: a text with a picture through the share extension where a phone offers
// it, else the app-service host's share page in the system browser (a desktop, or iOS without
// share support). Nothing of a failed share reaches the player.
class MyTweet : public IFMyTweet {
 public:
  MyTweet(std::string host, std::string title, std::string prefix);

  void _send_for_image(const std::string& str, pf::BitmapDataPtr bitmapdata) override;
  // The message followed by the movie address, as a link.
  void _send_for_movie(const std::string& str, const std::string& movie_url);

  // The title, the text and the app link, on three lines.
  std::string message(const std::string& str) const;
  // The share page of a message.
  std::string sharePage(const std::string& msg) const;
  // The share page's encoding: UTF-8 bytes as %XX, except ASCII letters, digits and @ * _ - . /
  static std::string encode(const std::string& text);

  const std::string domain;
  const std::string appName;
  const std::string appPrefix;  // the link path, "fw-" + the application prefix
  TweetANE tweetANE;
  TweetANEiOS tweetANEiOS;

 private:
  // Where the share goes on this device.
  enum class Route { Ios, Android, Page };
  Route route();
};
