#include "platform/audio/wav_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/full_disk.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

AudioClip Tone(size_t frames) {
  std::vector<float> samples(frames * 2);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i % 40 < 20) ? 0.5f : -0.5f;
  return AudioClip("tone", 2, std::move(samples), false, 48000);
}

TEST(WavFile, HoldsTheHeaderAndEverySample) {
  const testsupport::TempDir dir;
  ASSERT_TRUE(WriteWavFile(Tone(1000), (dir / "tone.wav").string()));
  std::ifstream in(dir / "tone.wav", std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  ASSERT_EQ(bytes.size(), 44u + 1000 * 2 * 2);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(bytes.substr(36, 4), "data");
}

TEST(WavFile, AFullDiskIsAnErrorAndLeavesNoFile) {
  const testsupport::TempDir dir;
  const std::string path = (dir / "full.wav").string();
  const auto writeIntoAFullDisk = [&path] {
    testsupport::CapFilesAsAFullDisk();
    testsupport::ExitWithFailedWrite(WriteWavFile(Tone(48000), path));
  };
  EXPECT_EXIT(writeIntoAFullDisk(), testing::ExitedWithCode(0), "Could not write sound file .*full.wav.*File too large");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace engine
