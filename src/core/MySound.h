#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Event.h"

class MySoundManager;

// One sound entry: a library sound with its start offset, passes and volume, and the state of
// its playback (playing, paused, fading in or out, following a volume envelope).
//
// Volumes move in steps of 100 ms of playback position: a fade of n = msec / 100 steps takes
// one step in each frame whose 100 ms interval differs from the one recorded at the last
// step. Every pass starts at `startTime` (a resume at the paused position); a pass that ends
// starts the next until `loops` passes are done.
class MySound {
 public:
  MySound(MySoundManager& mySoundManager, std::string SoundClass, double startTime, int loops, double volume,
          bool sugu);
  ~MySound();
  MySound(const MySound&) = delete;
  MySound& operator=(const MySound&) = delete;

  void _play(int msec = 0);
  void _stop();
  void _stop_fade(int msec);
  void _chudan();
  void _rePlay();
  // One step of the frame loop.
  void sound_loop();
  // The end of a pass.
  void onPlaybackComplete();
  void soundNew();
  void soundDelete();
  void _start_vol(double vol);
  void _end_vol(double vol);
  void _insert_vol(double millisecond, double vol);
  void _reset_vol();

  // The fade table's value at a step; a table of no steps holds only its starting volume.
  double fadeAt(int step) const;
  // The envelope's volume at an interval (the nearest one inside the sound).
  double envelopeAt(int interval) const;

  MySoundManager* mySoundManager;
  std::string SoundClass;
  std::shared_ptr<pf::Sound> sound;
  pf::SoundChannelPtr soundChannel;
  double soundTran = 0;  // the volume last given to a channel
  int soundLen = 0;      // 100 ms intervals after the start offset
  double defVol;
  int loopFlg = 0;  // the envelope varies
  int nowPos = 0;   // the interval recorded at the last step
  double startTime;
  int loops;
  int offFlg = 0;
  int playFlg = 0;
  int rePlayFlg = 0;
  int chudan_position = -1;
  int loop_cnt = 0;
  int chudanFlg = 0;
  int namiFlg = 0;  // an envelope is set
  int fadeFlg = 0;  // 0 none, 1 out, 2 in
  double fadeVol = 0;
  int fadeLen = 0;
  int fadeCnt = 0;
  std::vector<double> volumeArr;
  std::vector<int> posArr;
  std::vector<double> fadeArray;

 private:
  void setVolume(double v);
  void setKey(int interval, double vol);
  void createArr2();

  pf::Listener complete_;
  bool noSoundNoted_ = false;
};
