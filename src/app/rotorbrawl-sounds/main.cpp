// Writes every synthesised sound of the game to WAV files, so they can be listened to.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/synth/clip_synthesizer.h"
#include "platform/audio/wav_file.h"
#include "platform/log/log.h"

namespace {

// Three copies in a row put two joins in the file, so the step from the last sample back to the
// first is heard twice.
constexpr int kLoopRepeats = 3;

void PrintUsage() {
  std::fprintf(stderr,
               "usage: rotorbrawl-sounds DIRECTORY\n"
               "Writes each sound clip as DIRECTORY/<name>.wav; looping clips also as <name>-looped.wav,\n"
               "repeated %d times, so the loop point can be heard.\n",
               kLoopRepeats);
}

// Builds a new clip and leaves the given one alone. The suffix added to the name also becomes part
// of the file name in Write, so the looped version doesn't overwrite the plain one.
engine::AudioClip Repeated(const engine::AudioClip& clip, int times) {
  std::vector<float> samples;
  // Reserving the final size first, 3000 for 1000 samples and three repeats, keeps the insertions
  // below from reallocating.
  samples.reserve(clip.samples().size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) samples.insert(samples.end(), clip.samples().begin(), clip.samples().end());
  return engine::AudioClip(clip.name() + "-looped", clip.channels(), std::move(samples), true, clip.sampleRate());
}

bool Write(const engine::AudioClip& clip, const std::filesystem::path& directory) {
  const std::filesystem::path path = directory / (clip.name() + ".wav");
  if (const engine::Result<void> written = engine::WriteWavFile(clip, path.string()); !written) {
    engine::Log::Error(written.error().message());
    return false;
  }
  std::printf("%-28s %6.2f s  %s\n", path.filename().string().c_str(), clip.length(),
              clip.channels() == 2 ? "stereo" : "mono");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The count is tested first, so argv[1] is read only when there is exactly one argument.
  if (argc != 2 || std::string_view(argv[1]) == "--help" || std::string_view(argv[1]).empty()) {
    PrintUsage();
    // Help that was asked for counts as success; a wrong call shows the same text but exits with
    // 2.
    return argc == 2 && std::string_view(argv[1]) == "--help" ? 0 : 2;
  }
  const std::filesystem::path directory(argv[1]);
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) {
    std::fprintf(stderr, "cannot create %s: %s\n", directory.string().c_str(), error.message().c_str());
    return 1;
  }

  const auto start = std::chrono::steady_clock::now();
  const std::vector<engine::AudioClip> clips = engine::ClipSynthesizer::SynthesizeAll();
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  std::printf("synthesised %zu clips in %.1f ms\n", clips.size(), took.count());

  bool ok = true;
  for (const engine::AudioClip& clip : clips) {
    // Write stands to the left of && so that it runs even after an earlier failure. One bad file
    // makes the exit code 1 but doesn't stop the rest.
    ok = Write(clip, directory) && ok;
    if (clip.loopable()) ok = Write(Repeated(clip, kLoopRepeats), directory) && ok;
  }
  // Standard output is buffered, so a full disk may show only at the flush; ferror also reports an
  // error from an earlier printf.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "rotorbrawl-sounds: cannot write the list of clips to standard output\n");
    return 1;
  }
  return ok ? 0 : 1;
}
