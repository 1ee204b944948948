/*
 * Checks sound files on disk byte by byte: the header and size WriteWavFile produces, its
 * behaviour when the disk is full, and the recorder device that writes what an AudioService
 * played. Each test works in a temporary folder of its own.
 */
#include "platform/audio/wav_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio_test_support.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/wav_recorder_device.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

// Makes a stereo square wave. The index counts interleaved samples, so 40 of them are 20 frames
// and both channels carry the same signal.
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
  // A 44-byte header, then 1000 frames of two channels at two bytes each: 4044 bytes.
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
  // EXPECT_EXIT runs the statement in a child process, so the file size cap ends with it and does
  // not reach later tests. The folder is then inspected from the parent.
  EXPECT_EXIT(writeIntoAFullDisk(), testing::ExitedWithCode(0), "Could not write sound file .*full.wav.*File too large");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(WavRecorder, WritesWhatWasPlayedForAsLongAsTheFramesRanWhenItCloses) {
  const testsupport::TempDir dir;
  const std::filesystem::path path = dir / "run.wav";
  {
    // The inner scope destroys the service and its device before the file is read, since the
    // recording is only written then.
    AudioService audio(std::make_unique<WavRecorderDevice>(path.string()));
    ASSERT_TRUE(audio.Start());
    AudioVoice voice = audio.CreateVoice(testing_audio::ConstantClip(0.5f, kAudioSampleRate), MixerGroup::Effects);
    voice.Play();
    for (int frame = 0; frame < 30; ++frame) audio.Update(1.0f / 60.0f);
    EXPECT_FALSE(std::filesystem::exists(path)) << "written at the end";
  }
  std::ifstream in(path, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  // Four bytes make a frame, two channels of 16 bits. Thirty updates of 1/60 s should give about
  // 24000 frames.
  const std::size_t frames = (bytes.size() - 44) / 4;
  EXPECT_NEAR(static_cast<double>(frames), 0.5 * kAudioSampleRate, 2.0);
  const auto sampleAt = [&bytes](std::size_t frame) {
    // The low byte comes first. Going through uint8_t keeps a byte of 0x80 or more from being
    // sign-extended over the high byte.
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[44 + 4 * frame]) |
                                     (static_cast<std::uint8_t>(bytes[45 + 4 * frame]) << 8));
  };
  EXPECT_GT(sampleAt(frames / 2), 1000) << "the sound is in it";
}

}  // namespace
}  // namespace engine
