/*
 * Adds ready-made notes to a stereo bus, dips held notes on the beat and runs an echo round the
 * whole loop. Frame 0 of the bus counts as a beat. Both overlays cut a note off at the end of the
 * bus instead of wrapping it. PingPongLoop reads the bus as it stands, so notes laid in later get
 * no echo.
 */
#include "platform/audio/synth/music_mixing.h"

#include <algorithm>
#include <cmath>

namespace engine::synth {

// Takes exact zeros from the end only, so the note's start keeps its place; a note of pure silence
// shrinks to no frames.
void NoteCache::TrimSilence(StereoBuffer& note) {
  std::size_t end = note.frames();
  while (end > 0 && note.left[end - 1] == 0.0f && note.right[end - 1] == 0.0f) --end;
  note.left.resize(end);
  note.right.resize(end);
}

void Overlay(StereoBuffer& bus, const StereoBuffer& note, std::size_t start, float left, float right) {
  const std::size_t end = std::min(bus.frames(), start + note.frames());
  for (std::size_t i = start; i < end; ++i) {
    bus.left[i] += left * note.left[i - start];
    bus.right[i] += right * note.right[i - start];
  }
}

KickDucking::KickDucking(std::size_t beatFrames) : dip_(beatFrames, 0.0f) {
  for (std::size_t k = 0; k < beatFrames; ++k) {
    // Down within two milliseconds, back up over a few tenths of a second.
    const float fall = std::min(1.0f, static_cast<float>(k) / 96.0f + 0.3f);
    dip_[k] = 0.65f * std::exp(-static_cast<float>(k) / (0.09f * kRateF)) * fall;
  }
}

void KickDucking::Overlay(StereoBuffer& bus, const StereoBuffer& note, std::size_t start, float gain,
                          float depth) const {
  const std::size_t end = std::min(bus.frames(), start + note.frames());
  // beatFrames must be above zero for this modulo. With 100 frames to a beat, a note at 250 enters
  // the dip at 50.
  std::size_t phase = start % dip_.size();
  for (std::size_t i = start; i < end; ++i) {
    const float g = gain * (1.0f - depth * dip_[phase]);
    bus.left[i] += g * note.left[i - start];
    bus.right[i] += g * note.right[i - start];
    if (++phase == dip_.size()) phase = 0;
  }
}

void PingPongLoop(StereoBuffer& bus, std::size_t delayFrames, float feedback, float wet) {
  std::vector<float> left(delayFrames);
  std::vector<float> right(delayFrames);
  float dampLeft = 0.0f;
  float dampRight = 0.0f;
  std::size_t cursor = 0;
  // The first pass only fills the delay lines. Neither they nor the cursor are reset, so the
  // second pass opens with echoes of the loop's ending.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < bus.frames(); ++i) {
      const float echoLeft = left[cursor];
      const float echoRight = right[cursor];
      // Each repeat comes back a little duller, as echoes do.
      dampLeft += 0.35f * (echoLeft - dampLeft);
      dampRight += 0.35f * (echoRight - dampRight);
      // Input enters the left line alone and crosses sides each time round: a hit returns left
      // after delayFrames, right after twice that. A feedback below 1 lets it die away.
      left[cursor] = 0.5f * (bus.left[i] + bus.right[i]) + feedback * dampRight;
      right[cursor] = feedback * dampLeft;
      if (++cursor == delayFrames) cursor = 0;
      // Each frame is read before it is overwritten, so the echo can go in place.
      if (pass == 1) {
        bus.left[i] += wet * echoLeft;
        bus.right[i] += wet * echoRight;
      }
    }
  }
}

}  // namespace engine::synth
