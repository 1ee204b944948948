/*
 * Builds a whole WAV file in memory, a 44-byte header and then the samples, and hands it to
 * storage in one write. The Put helpers append, so the order of the calls is the layout of the
 * file, with numbers low byte first as RIFF wants. Sizes are 32-bit fields, so the sample data
 * must stay under 4 GiB.
 */
#include "platform/audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/storage/atomic_file.h"

namespace engine {
namespace {

void PutU16(std::vector<char>& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xff));
  out.push_back(static_cast<char>(value >> 8));
}

void PutU32(std::vector<char>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

void PutTag(std::vector<char>& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

}  // namespace

Result<void> WriteWavFile(const AudioClip& clip, const std::string& path) {
  const auto channels = static_cast<std::uint16_t>(clip.channels());
  const auto rate = static_cast<std::uint32_t>(clip.sampleRate());
  const auto dataBytes = static_cast<std::uint32_t>(clip.samples().size() * 2);
  std::vector<char> bytes;
  bytes.reserve(44 + dataBytes);
  PutTag(bytes, "RIFF");
  // Counts what follows this field: 36 header bytes and the data. Six samples make 12 data bytes,
  // so 48 here and 56 in the file.
  PutU32(bytes, 36 + dataBytes);
  PutTag(bytes, "WAVE");
  PutTag(bytes, "fmt ");
  PutU32(bytes, 16);
  PutU16(bytes, 1);  // integer PCM
  PutU16(bytes, channels);
  PutU32(bytes, rate);
  PutU32(bytes, rate * channels * 2);
  PutU16(bytes, static_cast<std::uint16_t>(channels * 2));
  PutU16(bytes, 16);
  PutTag(bytes, "data");
  PutU32(bytes, dataBytes);
  for (const float sample : clip.samples()) {
    // Clamping comes first because louder samples would not fit 16 bits. 0.5 becomes 16384 and −1
    // becomes −32767.
    const auto value = static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    PutU16(bytes, static_cast<std::uint16_t>(value));
  }
  if (const Result<void> written = WriteFileAtomically(path, std::string_view(bytes.data(), bytes.size())); !written) {
    return Error("Could not write sound file " + path + ": " + written.error().message());
  }
  return {};
}

}  // namespace engine
