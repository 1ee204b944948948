#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "platform/audio/synth/synth_tools.h"

// The instruments of the music loop. Each adds one note or hit into a stereo buffer.
namespace engine::synth {

struct StereoBuffer {
  explicit StereoBuffer(std::size_t frames) : left(frames), right(frames) {}
  std::size_t frames() const { return left.size(); }
  void Add(std::size_t frame, float l, float r) {
    if (frame >= left.size()) return;
    left[frame] += l;
    right[frame] += r;
  }
  std::vector<float> left;
  std::vector<float> right;
};

// Equal-power gains for a pan of −1 (left) … +1 (right).
struct PanGains {
  explicit PanGains(float pan)
      : left(std::cos((pan + 1.0f) * static_cast<float>(kTwoPi) / 8.0f)),
        right(std::sin((pan + 1.0f) * static_cast<float>(kTwoPi) / 8.0f)) {}
  float left;
  float right;
};

void AddKick(StereoBuffer& bus, std::size_t start, float velocity);
void AddClap(StereoBuffer& bus, std::size_t start, float velocity, NoiseSource& noise);
void AddHat(StereoBuffer& bus, std::size_t start, float velocity, bool open, NoiseSource& noise);
void AddCrash(StereoBuffer& bus, std::size_t start, float velocity, NoiseSource& noise);
void AddBass(StereoBuffer& bus, std::size_t start, std::size_t length, float note, float velocity);
// Unfiltered detuned saws; the pad bus is filtered as a whole afterwards.
void AddPadChord(StereoBuffer& bus, std::size_t start, std::size_t length, std::span<const float> notes, float velocity);
// brightness 0 … 1 opens the filter.
void AddPluck(StereoBuffer& bus, std::size_t start, std::size_t length, float note, float velocity, float brightness,
              float pan);
void AddLead(StereoBuffer& bus, std::size_t start, std::size_t length, float note, float velocity);

}  // namespace engine::synth
