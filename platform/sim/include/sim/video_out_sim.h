// The simulated outlets' consumer side: every picture an outlet sends is
// kept for the test to look at, and a test sets what the consumer answers
// (taken, no room, nobody reading, ended), holds it stuck, or makes opening
// fail. Safe from the outlets' threads and the test's at once.
#pragma once

#include <cstdint>
#include <vector>

#include "mozeria.h"

namespace sim {

struct SentPicture {
  int64_t ptsNs, durationNs;
  Pixel32 first;     // its top-left word
  uint64_t checksum; // over all its words
};

struct VideoSinkView {
  int kind;          // VideoOutKind
  bool closed;
  int finishMs;      // what the close gave it
  int attempts;      // sends, whatever they were answered
  std::vector<SentPicture> sent;  // every picture taken, in order
};

// Forgets every sink and answer: sends are taken, opening succeeds.
void VideoSinkReset();
// From now on every send is answered with `result` (device::SinkResult).
void VideoSinkAnswer(int result);
// While held, a send waits (a stuck consumer) until released.
void VideoSinkHold(bool hold);
// Sends waiting in a held sink now.
int VideoSinkSendsHeld();
// The next opens fail with `why`; null lets them succeed again.
void VideoSinkFailOpen(const char* why);
// The open sinks end by themselves with `why`, as a consumer side that went away.
void VideoSinkEnd(const char* why);
// Sinks opened since the reset, and a copy of what each was given.
int VideoSinksOpened();
VideoSinkView VideoSinkAt(int i);
// The checksum SentPicture keeps, for a picture of `count` words.
uint64_t PictureChecksum(const Pixel32* pixels, size_t count);

}  // namespace sim
