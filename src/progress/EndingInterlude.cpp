/*
 * Carries one episode from record to hub: `markEnding` fills the ending fields, `storePending`
 * saves them, and `_end_kaisi` starts the pre-ending clip. That clip's cue calls `_end_tukuru`,
 * which hands the same fields to the player that `stepEndingMovie` advances.
 */
#include "progress/EndingInterlude.h"

#include "core/AdApi.h"
#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/SaveCatalogue.h"
#include "core/SceneController.h"
#include "core/SoundMaster.h"
#include "core/Tables.h"
#include "game/IFEndingMovie.h"

EndingInterlude::EndingInterlude() : main(Main::getInstance()) {
  // The pre-ending clip's cue reaches the scene that is its parent.
  setOperation("_end_tukuru", [this] { _end_tukuru(); });
}

EndingInterlude::~EndingInterlude() = default;

bool EndingInterlude::markEnding(int type, int no, bool bad, bool happy, bool replay) {
  pf::Value& data = main->so->data;
  end_bad = bad;
  end_happy = happy;
  replayFlg = replay;
  // Bad wins when both flags are set.
  const char* collection = bad ? "badEndComp" : happy ? "happyEndComp" : "endComp";
  // Bad and happy endings are numbered by `no` directly; a normal one is looked up from type and
  // stage.
  end_no = (bad || happy) ? no : main->_tables->getEndTiming_2from1(type, no);
  auto seen = data[collection][end_no];
  // A second call for the same ending returns false, so the caller must keep the first result.
  if (seen.toInt() != 0) return false;
  seen = 1;
  return true;
}

void EndingInterlude::storePending(bool withIsNew) {
  pf::Value& data = main->so->data;
  data["endNo"] = end_no;
  data["is_happy"] = end_happy;
  data["is_bad"] = end_bad;
  if (withIsNew) data["is_new"] = new_movie;
  main->so->flush();
}

void EndingInterlude::_end_kaisi() {
  if (end_no == 0) return;
  end_effect = playEndMaeEffect(*this, end_bad, end_happy);
  // A bad ending starts without this sound, but its tune still stops.
  if (!end_bad) main->soundMaster->playSE("henka");
  main->soundMaster->stopBGM();
}

void EndingInterlude::_end_tukuru() {
  placeEndingPlayer(*this, *this, ending_movie)._setEndingNo(end_no, end_bad, end_happy, new_movie, replayFlg);
}

void EndingInterlude::_result_open() {
  // Cleared and flushed before the change, so the hub starts with no ending pending in the save.
  SaveCatalogue::clearPendingEnding(main->so->data);
  main->so->flush();
  main->sceneController->toScene("GameScene");
}

void EndingInterlude::stepEndingMovie() {
  if (ending_movie) ending_movie->_loop();
}

void EndingInterlude::_remove() {
  leave();
}

void EndingInterlude::_taiki() { standBy(); }

void EndingInterlude::_fukki() { startLoop(); }
