#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/audio/synth/clip_synthesizer.h"
#include "platform/audio/synth/music_instruments.h"
#include "platform/audio/synth/music_mixing.h"

namespace engine {
namespace {

using namespace synth;

// 128 beats per minute: a sixteenth is exactly 5625 frames, so the whole grid is in whole frames.
constexpr std::size_t kStep = 5625;
constexpr std::size_t kStepsPerBar = 16;
constexpr std::size_t kBar = kStep * kStepsPerBar;
constexpr std::size_t kBars = 16;
constexpr std::size_t kLoopFrames = kBar * kBars;  // 30 s
// Room for the last notes to ring out before they are laid over the start of the loop.
constexpr std::size_t kTailFrames = 3 * kAudioSampleRate;
constexpr std::size_t kLeadFromBar = 8;

struct Chord {
  float bass;
  std::array<float, 3> pad;
  std::array<float, 4> arpeggio;
};

struct Note {
  std::size_t step;
  float pitch;
  std::size_t steps;
};
using Phrase = std::array<Note, 7>;

// What tells one loop from the other: four chords of one bar each, four times round; the order
// the arpeggio walks them; the hook of the second half, one phrase per chord (a length of 0
// ends a phrase early), and the last bar, which climbs back to the top of the loop.
struct Song {
  const char* name;
  std::array<Chord, 4> chords;
  std::array<int, kStepsPerBar> arpeggioOrder;
  std::array<Phrase, 4> hook;
  Phrase turnaround;
  std::size_t sixteenthHatsFromBar;
  bool pushedKicks;  // a kick before every second bar's turn drives the fight on
};

// Am, F, C, G: bright and open, for the menus.
constexpr Song kMenuSong = {
    clip_names::kMusic,
    {{
        {45, {57, 60, 64}, {69, 72, 76, 81}},
        {41, {57, 60, 65}, {69, 72, 77, 81}},
        {48, {55, 60, 64}, {67, 72, 76, 79}},
        {43, {55, 59, 62}, {67, 71, 74, 79}},
    }},
    {0, 1, 2, 3, 1, 2, 3, 2, 0, 1, 2, 3, 2, 3, 1, 2},
    {{
        {{{0, 76, 3}, {3, 72, 1}, {4, 74, 2}, {6, 76, 2}, {8, 79, 4}, {12, 76, 4}, {0, 0, 0}}},
        {{{0, 77, 3}, {3, 76, 1}, {4, 72, 4}, {8, 69, 2}, {10, 72, 2}, {12, 74, 4}, {0, 0, 0}}},
        {{{0, 76, 3}, {3, 72, 1}, {4, 67, 2}, {6, 72, 2}, {8, 76, 4}, {12, 79, 4}, {0, 0, 0}}},
        {{{0, 74, 3}, {3, 71, 1}, {4, 67, 4}, {8, 71, 2}, {10, 74, 2}, {12, 76, 2}, {14, 74, 2}}},
    }},
    {{{0, 74, 3}, {3, 76, 1}, {4, 79, 4}, {8, 81, 8}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    4,
    false,
};

// Dm, B♭, C, A: darker and tenser, with the hats running from the first bar, for the fight.
constexpr Song kMatchSong = {
    clip_names::kMatchMusic,
    {{
        {38, {57, 62, 65}, {62, 65, 69, 74}},
        {46, {58, 62, 65}, {62, 65, 70, 74}},
        {48, {55, 60, 64}, {60, 64, 67, 72}},
        {45, {57, 61, 64}, {61, 64, 69, 73}},
    }},
    {0, 2, 1, 3, 0, 2, 1, 3, 0, 2, 3, 2, 1, 2, 3, 1},
    {{
        {{{0, 74, 2}, {2, 77, 2}, {4, 76, 2}, {6, 74, 2}, {8, 69, 4}, {12, 72, 4}, {0, 0, 0}}},
        {{{0, 74, 2}, {2, 77, 2}, {4, 79, 4}, {8, 77, 2}, {10, 74, 2}, {12, 70, 4}, {0, 0, 0}}},
        {{{0, 72, 2}, {2, 76, 2}, {4, 79, 4}, {8, 76, 2}, {10, 72, 2}, {12, 67, 4}, {0, 0, 0}}},
        {{{0, 73, 3}, {3, 76, 1}, {4, 81, 4}, {8, 79, 2}, {10, 76, 2}, {12, 73, 4}, {0, 0, 0}}},
    }},
    {{{0, 73, 2}, {2, 76, 2}, {4, 79, 2}, {6, 81, 2}, {8, 85, 8}, {0, 0, 0}, {0, 0, 0}}},
    0,
    true,
};

std::size_t At(std::size_t bar, std::size_t step) { return bar * kBar + step * kStep; }

// Notes alike are made once and laid in wherever they play, at their own velocity.
enum Instrument { kKick, kClap, kOpenHat, kClosedHat, kCrash, kBassNote, kPadChord, kPluckNote, kLeadNote };


void Drums(StereoBuffer& drums, const Song& song) {
  NoteCache cache;
  NoiseSource noise(0x5EED);
  const auto hit = [&](Instrument kind, std::size_t when, float velocity, auto render) {
    const std::size_t frames = FramesOf(kind == kCrash ? 2.0f : 0.5f);
    Overlay(drums, cache.Get({kind, 0.0f, 0.0f, 0}, frames, [&](StereoBuffer& note) { render(note, noise); }), when,
            velocity);
  };
  const auto kick = [](StereoBuffer& note, NoiseSource&) { AddKick(note, 0, 1.0f); };
  const auto clap = [](StereoBuffer& note, NoiseSource& n) { AddClap(note, 0, 1.0f, n); };
  const auto openHat = [](StereoBuffer& note, NoiseSource& n) { AddHat(note, 0, 1.0f, true, n); };
  const auto closedHat = [](StereoBuffer& note, NoiseSource& n) { AddHat(note, 0, 1.0f, false, n); };
  const auto crash = [](StereoBuffer& note, NoiseSource& n) { AddCrash(note, 0, 1.0f, n); };
  for (std::size_t bar = 0; bar < kBars; ++bar) {
    if (bar % 8 == 0) hit(kCrash, At(bar, 0), 0.35f, crash);
    for (std::size_t step = 0; step < kStepsPerBar; ++step) {
      const std::size_t when = At(bar, step);
      if (step % 4 == 0) hit(kKick, when, 0.95f, kick);
      if (song.pushedKicks && bar % 2 == 1 && step == 14) hit(kKick, when, 0.7f, kick);
      if (step == 4 || step == 12) hit(kClap, when, 0.5f, clap);
      if (step % 4 == 2) hit(kOpenHat, when, 0.28f, openHat);
      const bool sixteenths = bar >= song.sixteenthHatsFromBar || step % 2 == 0;
      if (sixteenths && step % 4 != 2) hit(kClosedHat, when, step % 2 == 0 ? 0.26f : 0.16f, closedHat);
      const bool fill = bar == kBars - 1 && step >= 8;
      if (fill && step != 12) hit(kClap, when, 0.15f + 0.06f * static_cast<float>(step - 8), clap);
    }
  }
}

void Bass(StereoBuffer& bass, const KickDucking& ducking, const Song& song) {
  // Rolling off-beat bass: every beat rests on the kick, then root, octave, root.
  constexpr std::array<float, 4> kOffsets = {-1, 0, 12, 0};
  constexpr std::size_t kLength = kStep - 600;
  NoteCache cache;
  for (std::size_t bar = 0; bar < kBars; ++bar) {
    const Chord& chord = song.chords[bar % song.chords.size()];
    for (std::size_t step = 0; step < kStepsPerBar; ++step) {
      const float offset = kOffsets[step % 4];
      if (offset < 0) continue;
      const float pitch = chord.bass + offset;
      const StereoBuffer& note =
          cache.Get({kBassNote, pitch, 0.0f, kLength}, kLength + FramesOf(0.05f), [&](StereoBuffer& n) { AddBass(n, 0, kLength, pitch, 1.0f); });
      ducking.Overlay(bass, note, At(bar, step), step % 4 == 1 ? 0.55f : 0.45f, 0.5f);
    }
  }
}

void FilterPad(StereoBuffer& chord) {
  for (std::vector<float>* channel : {&chord.left, &chord.right}) {
    StateVariableFilter filter;
    filter.SetCutoff(1500.0f, kRateF, 0.8f);
    for (float& s : *channel) s = filter.ProcessLowPass(s);
  }
}

void Pad(StereoBuffer& pad, const KickDucking& ducking, const Song& song) {
  NoteCache cache;
  for (std::size_t bar = 0; bar < kBars; ++bar) {
    const std::size_t chord = bar % song.chords.size();
    const StereoBuffer& sound =
        cache.Get({kPadChord, static_cast<float>(chord), 0.0f, kBar}, kBar + FramesOf(0.6f), [&](StereoBuffer& n) {
          AddPadChord(n, 0, kBar, song.chords[chord].pad, 1.0f);
          FilterPad(n);
        });
    ducking.Overlay(pad, sound, At(bar, 0), 0.1f, 1.0f);
  }
}

void Arpeggio(StereoBuffer& keys, const Song& song) {
  NoteCache cache;
  for (std::size_t bar = 0; bar < kBars; ++bar) {
    const Chord& chord = song.chords[bar % song.chords.size()];
    const bool second = bar >= kLeadFromBar;
    // The first half opens up bar by bar; the second stays bright.
    const float brightness = second ? 0.75f : 0.15f + 0.06f * static_cast<float>(bar);
    for (std::size_t step = 0; step < kStepsPerBar; ++step) {
      const float pitch = chord.arpeggio[static_cast<std::size_t>(song.arpeggioOrder[step])];
      const float pan = step % 2 == 0 ? -0.35f : 0.35f;
      // Rendered centred; the pan goes on as the note is laid in.
      const StereoBuffer& note = cache.Get({kPluckNote, pitch, brightness, kStep}, kStep + FramesOf(0.3f), [&](StereoBuffer& n) {
        AddPluck(n, 0, kStep, pitch, 1.0f, brightness, 0.0f);
      });
      const PanGains gains(pan);
      const float velocity = (step % 4 == 0 ? 0.2f : 0.14f) * static_cast<float>(std::sqrt(2.0));
      Overlay(keys, note, At(bar, step), velocity * gains.left, velocity * gains.right);
    }
  }
}

void Lead(StereoBuffer& lead, const Song& song) {
  NoteCache cache;
  for (std::size_t bar = kLeadFromBar; bar < kBars; ++bar) {
    const Phrase& phrase = bar == kBars - 1 ? song.turnaround : song.hook[bar % song.hook.size()];
    for (const Note& note : phrase) {
      if (note.steps == 0) break;
      const std::size_t length = note.steps * kStep - 900;
      const StereoBuffer& sound = cache.Get({kLeadNote, note.pitch, 0.0f, length}, length + FramesOf(0.15f),
                                            [&](StereoBuffer& n) { AddLead(n, 0, length, note.pitch, 1.0f); });
      Overlay(lead, sound, At(bar, note.step), 0.14f);
    }
  }
}

// Lays the ringing tails past the end over the start of the loop.
void Fold(StereoBuffer& bus) {
  WrapTail(bus.left, 1, kLoopFrames);
  WrapTail(bus.right, 1, kLoopFrames);
}

AudioClip Render(const Song& song) {
  // The parts are rendered with room to ring out past the end, then folded into the loop.
  StereoBuffer dry(kLoopFrames + kTailFrames);
  StereoBuffer echoed(kLoopFrames + kTailFrames);
  const KickDucking ducking(4 * kStep);
  Drums(dry, song);
  Bass(dry, ducking, song);
  Pad(dry, ducking, song);
  Arpeggio(echoed, song);
  Lead(echoed, song);
  Fold(dry);
  Fold(echoed);
  PingPongLoop(echoed, 3 * kStep, 0.38f, 0.32f);

  std::vector<float> samples(2 * kLoopFrames);
  for (std::size_t i = 0; i < kLoopFrames; ++i) {
    samples[2 * i] = dry.left[i] + echoed.left[i];
    samples[2 * i + 1] = dry.right[i] + echoed.right[i];
  }
  // Only the loudest peaks (the kicks) reach the knee of the soft clipper.
  NormalizePeak(samples, 1.3f);
  for (float& s : samples) s = SoftClip(s);
  return MakeClip(song.name, std::move(samples), 0.85f, 2, true);
}

}  // namespace

AudioClip ClipSynthesizer::Music() { return Render(kMenuSong); }

AudioClip ClipSynthesizer::MatchMusic() { return Render(kMatchSong); }

}  // namespace engine
