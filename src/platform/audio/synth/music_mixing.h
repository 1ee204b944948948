#pragma once

#include <cstddef>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/audio/synth/music_instruments.h"

// The studio side of the music loop: notes made once and laid in many times, the kick's
// ducking of the sustained parts, and an echo that runs round the loop.
namespace engine::synth {

// Instrument, pitch, brightness, length: notes alike in all four sound alike.
using NoteKey = std::tuple<int, float, float, std::size_t>;

class NoteCache {
 public:
  // Makes the note with render into a buffer of the given frames (its written length plus the
  // longest it may ring on), the first time it is asked for.
  template <typename Render>
  const StereoBuffer& Get(const NoteKey& key, std::size_t frames, Render render) {
    auto found = notes_.find(key);
    if (found != notes_.end()) return found->second;
    StereoBuffer note(frames);
    render(note);
    TrimSilence(note);
    return notes_.emplace(key, std::move(note)).first->second;
  }

 private:
  static void TrimSilence(StereoBuffer& note);

  std::map<NoteKey, StereoBuffer> notes_;
};

void Overlay(StereoBuffer& bus, const StereoBuffer& note, std::size_t start, float left, float right);
inline void Overlay(StereoBuffer& bus, const StereoBuffer& note, std::size_t start, float gain) {
  Overlay(bus, note, start, gain, gain);
}

// A kick on every beat pushes the sustained parts down for a moment, the pumping of dance
// music. The dip is the same on every beat, so one beat of it serves the whole loop.
class KickDucking {
 public:
  explicit KickDucking(std::size_t beatFrames);
  // Lays a note in with the ducking applied at the given depth (1 follows the dip fully).
  void Overlay(StereoBuffer& bus, const StereoBuffer& note, std::size_t start, float gain, float depth) const;

 private:
  std::vector<float> dip_;
};

// A ping-pong echo, run round the loop twice so that its memory matches across the loop point.
void PingPongLoop(StereoBuffer& bus, std::size_t delayFrames, float feedback, float wet);

}  // namespace engine::synth
