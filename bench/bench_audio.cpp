// Cost of the audio mix: one 10 ms block (480 frames at 48 kHz) with many voices playing, as
// SDL's audio thread asks for it; and the start-up synthesis of every clip.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_command.h"
#include "platform/audio/audio_renderer.h"
#include "platform/audio/mixer_snapshot.h"
#include "platform/audio/synth/clip_synthesizer.h"

namespace {

constexpr int kBlockFrames = 480;

const std::vector<std::shared_ptr<const engine::AudioClip>>& Clips() {
  static const auto clips = [] {
    std::vector<std::shared_ptr<const engine::AudioClip>> made;
    for (engine::AudioClip& clip : engine::ClipSynthesizer::SynthesizeAll()) {
      made.push_back(std::make_shared<const engine::AudioClip>(std::move(clip)));
    }
    return made;
  }();
  return clips;
}

// Every voice loops, at a pitch off 1 so that every frame is interpolated, the way drone
// engines play.
void BM_MixBlock(benchmark::State& state) {
  const int voiceCount = static_cast<int>(state.range(0));
  const bool paused = state.range(1) != 0;
  engine::AudioRenderer renderer;
  std::vector<engine::AudioCommand> commands;
  std::vector<std::shared_ptr<engine::VoiceStatus>> voices;
  for (int i = 0; i < voiceCount; ++i) {
    const auto& clip = Clips()[static_cast<std::size_t>(i) % Clips().size()];
    engine::VoiceControls controls;
    controls.group = clip->name() == "music" ? engine::MixerGroup::Music : engine::MixerGroup::Effects;
    controls.pitch = 0.9f + 0.2f * static_cast<float>(i) / static_cast<float>(voiceCount);
    controls.pan = static_cast<float>(i % 3) - 1.0f;
    controls.volume = 0.5f;
    controls.loop = true;
    voices.push_back(std::make_shared<engine::VoiceStatus>());
    commands.push_back(engine::audio_command::Play{voices.back(), clip, controls, 1});
  }
  // The paused mix filters the effects group.
  commands.push_back(engine::audio_command::SetGroup{engine::MixerGroup::Effects, paused ? 0.25f : 1.0f,
                                                     paused ? 600.0f : engine::kOpenLowPassHz});
  renderer.Accept(std::move(commands));

  std::vector<float> block(2 * kBlockFrames);
  for (auto _ : state) {
    renderer.Render(block.data(), kBlockFrames);
    benchmark::DoNotOptimize(block.data());
  }
  state.counters["voices"] = static_cast<double>(renderer.activeVoiceCount());
  // How many times faster than real time the mix runs on one core.
  state.counters["x_realtime"] = benchmark::Counter(0.010 * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixBlock)
    ->ArgNames({"voices", "paused"})
    ->Args({8, 0})
    ->Args({32, 0})
    ->Args({32, 1})
    ->Args({128, 0})
    ->Unit(benchmark::kMicrosecond);

void BM_SynthesizeAllClips(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<engine::AudioClip> clips = engine::ClipSynthesizer::SynthesizeAll();
    benchmark::DoNotOptimize(clips.data());
  }
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
