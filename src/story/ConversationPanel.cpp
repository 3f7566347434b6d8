/*
 * Shows who speaks and turns the line on display into a message to share. The constructor looks up
 * the parts once, and the other methods skip a part that was not found. `shareMessage` reads name
 * and line back from the text fields, so it reflects the last plate set and the text typed so far.
 */
#include "story/ConversationPanel.h"

#include <iostream>

#include "core/Main.h"
#include "core/ServiceApi.h"
#include "core/SoundMaster.h"
#include "platform/ArtLibrary.h"

ConversationPanel::ConversationPanel(std::shared_ptr<pf::MovieClip> kaiwabu) : clip(std::move(kaiwabu)) {
  if (!clip) {
    std::cerr << "story: the player's art has no conversation panel \"kaiwabu\"\n";
    return;
  }
  kaiwa_txt = clip->child<pf::TextField>("text_box.kaiwa_txt");
  textwindow = clip->child<pf::MovieClip>("textwindow");
  name_txt = clip->child<pf::TextField>("name_txt");
  tap_ok = clip->getChildByName("tap_ok");
  backLog_btn = clip->getChildByName("backLog_btn");
  tw_btn = clip->getChildByName("tw_btn");
  _touch_erea = clip->getChildByName("_touch_erea");
  if (!kaiwa_txt) std::cerr << "story: the conversation panel has no field \"text_box.kaiwa_txt\"\n";
}

void ConversationPanel::setPlate(const SpeakerCode& speaker, const std::string& plate) {
  switch (speaker.plate) {
    case SpeakerCode::Plate::Keep: return;
    case SpeakerCode::Plate::Named:
      if (textwindow) textwindow->gotoAndStop(1);
      if (name_txt) name_txt->setText(plate);
      return;
    case SpeakerCode::Plate::Narration:
      if (textwindow) textwindow->gotoAndStop(2);
      if (name_txt) name_txt->setText("");
      return;
  }
}

void ConversationPanel::shake() {
  if (clip) clip->gotoAndPlay(1);
}

void ConversationPanel::showTapMark(bool typewriterWriting) {
  if (tap_ok) tap_ok->setVisible(!typewriterWriting);
}

std::string ConversationPanel::shareMessage(const std::string& heroineGiven, Narration narration) const {
  const std::string plate = name_txt ? name_txt->text() : std::string();
  const std::string line = kaiwa_txt ? kaiwa_txt->text() : std::string();
  // For narration the plate is empty: `Alone` returns just the line, while `AfterColon` goes on
  // and yields ":" and the line.
  if (plate.empty() && narration == Narration::Alone) return line;
  // The empty check keeps narration from passing as the heroine when her given name is empty too.
  const std::string speaker = !plate.empty() && plate == heroineGiven ? "ワタシ" : plate;
  return speaker + ":" + line;
}

void ConversationPanel::share(Main& main, const std::string& heroineGiven, Narration narration) const {
  const std::string message = shareMessage(heroineGiven, narration);
  // The button sounds even when there is no share service; just the sending depends on `myTW`.
  main.soundMaster->playSE("button");
  if (main.myTW) main.myTW->_send_for_image(message, pf::ArtLibrary::shared().bitmap("twetter_img"));
}
