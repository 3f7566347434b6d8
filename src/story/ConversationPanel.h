#pragma once

#include <memory>
#include <string>

#include "platform/MovieClip.h"
#include "platform/TextField.h"
#include "story/SpeakerCode.h"

class Main;

// The conversation panel `kaiwabu` that every story player's art holds: the typed field
// `text_box.kaiwa_txt`, the plate clip `textwindow` (frame 1 with a name plate, frame 2
// narration) with the name `name_txt`, the tap mark `tap_ok`, the buttons `backLog_btn` and
// `tw_btn` and the tap area `_touch_erea`. The panel's own timeline from frame 1 is the shake.
class ConversationPanel {
 public:
  ConversationPanel() = default;
  // `kaiwabu` is the panel clip found in the player's art (null: a panel without parts, with a
  // note on stderr).
  explicit ConversationPanel(std::shared_ptr<pf::MovieClip> kaiwabu);

  // A named speaker shows the plate (frame 1) with `plate`; narration frame 2 and an empty
  // plate; an unknown code leaves both as they were.
  void setPlate(const SpeakerCode& speaker, const std::string& plate);
  void shake();
  // The tap mark shows exactly while the typewriter is idle.
  void showTapMark(bool typewriterWriting);
  // How a line without a plate is shared: ":" and the line (the opening, the endings), or the
  // line alone (the conversations).
  enum class Narration { AfterColon, Alone };
  // The line to share: "ワタシ" when the plate shows the heroine's given name, else the plate
  // (empty for narration), ":" and the text now in the field.
  std::string shareMessage(const std::string& heroineGiven, Narration narration = Narration::AfterColon) const;
  // The share button's tap: "button" plays and that line goes with the picture "twetter_img"
  // to the share service.
  void share(Main& main, const std::string& heroineGiven, Narration narration = Narration::AfterColon) const;

  std::shared_ptr<pf::MovieClip> clip;
  std::shared_ptr<pf::TextField> kaiwa_txt;
  std::shared_ptr<pf::MovieClip> textwindow;
  std::shared_ptr<pf::TextField> name_txt;
  pf::DisplayObjectPtr tap_ok;
  pf::DisplayObjectPtr backLog_btn;
  pf::DisplayObjectPtr tw_btn;
  pf::DisplayObjectPtr _touch_erea;
};
