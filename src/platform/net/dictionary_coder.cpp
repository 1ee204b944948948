/*
 * Compresses short messages by replacing stretches that also occur in a preset dictionary with
 * references to it. The constructor indexes the dictionary by hashes of four bytes, LongestMatch
 * walks that index, and Encode alternates references with runs of literal bytes. Decode needs only
 * the dictionary itself, which must be identical on both sides.
 */
#include "platform/net/dictionary_coder.h"

#include <algorithm>

namespace engine::net {
namespace {

// A reference costs three bytes, so four is the shortest match that saves anything.
constexpr size_t kMinMatch = 4;
// The low seven bits of the control byte hold the length minus 4, giving 4 to 131.
constexpr size_t kMaxMatch = 0x7F + kMinMatch;
constexpr size_t kMaxLiterals = 0x80;
// Zeros appended to the dictionary, so that a run of up to 131 zeros fits one reference.
constexpr size_t kZeroRun = kMaxMatch;
constexpr int kHashBits = 12;
// How many places with the same four bytes are tried; the dictionary is small.
constexpr int kMaxChain = 64;

// Each run starts with its count minus one, below 0x80: 300 bytes become runs of 128, 128 and 44.
// An empty range writes nothing.
void FlushLiterals(std::span<const uint8_t> input, size_t from, size_t to, std::vector<uint8_t>& out) {
  while (from < to) {
    const size_t count = std::min(to - from, kMaxLiterals);
    out.push_back(static_cast<uint8_t>(count - 1));
    out.insert(out.end(), input.begin() + from, input.begin() + from + count);
    from += count;
  }
}

}  // namespace

DictionaryCoder::DictionaryCoder(std::span<const uint8_t> dictionary)
    : dictionary_(dictionary.begin(), dictionary.begin() + std::min(dictionary.size(), kMaxDictionarySize - kZeroRun)),
      head_(size_t{1} << kHashBits, -1) {
  dictionary_.insert(dictionary_.end(), kZeroRun, 0);
  previous_.assign(dictionary_.size(), -1);
  // Chains run from the earliest place on, so a run of zeros is found where it is longest.
  for (size_t i = dictionary_.size() - kMinMatch + 1; i-- > 0;) {
    const uint32_t hash = Hash(&dictionary_[i]);
    // Despite its name, the link leads to the next later place with the same hash, because the
    // loop runs backwards.
    previous_[i] = head_[hash];
    head_[hash] = static_cast<int32_t>(i);
  }
  uint32_t fnv = 2166136261u;
  for (const uint8_t byte : dictionary_) fnv = (fnv ^ byte) * 16777619u;
  tag_ = static_cast<uint8_t>(fnv ^ (fnv >> 8) ^ (fnv >> 16) ^ (fnv >> 24));
  // Keeps 0 from ever being a dictionary's tag.
  if (tag_ == 0) tag_ = 1;
}

uint32_t DictionaryCoder::Hash(const uint8_t* bytes) {
  const uint32_t word = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  // The product wraps at 32 bits and its top 12 bits choose one of 4096 chains.
  return (word * 2654435761u) >> (32 - kHashBits);
}

DictionaryCoder::Match DictionaryCoder::LongestMatch(std::span<const uint8_t> input, size_t at) const {
  Match best;
  if (at + kMinMatch > input.size()) return best;
  const size_t limit = std::min(kMaxMatch, input.size() - at);
  int chain = 0;
  for (int32_t candidate = head_[Hash(&input[at])]; candidate >= 0 && chain < kMaxChain;
       candidate = previous_[candidate], ++chain) {
    const size_t start = static_cast<size_t>(candidate);
    const size_t reach = std::min(limit, dictionary_.size() - start);
    size_t length = 0;
    while (length < reach && dictionary_[start + length] == input[at + length]) ++length;
    // Different bytes can share a hash, so only this comparison proves a match; on a tie the
    // earlier place stays.
    if (length > best.length) best = {start, length};
    if (length == limit) break;
  }
  if (best.length < kMinMatch) return {};
  return best;
}

void DictionaryCoder::Encode(std::span<const uint8_t> input, std::vector<uint8_t>& out) const {
  size_t literalsFrom = 0;
  size_t at = 0;
  while (at < input.size()) {
    const Match match = LongestMatch(input, at);
    if (match.length == 0) {
      ++at;
      continue;
    }
    FlushLiterals(input, literalsFrom, at, out);
    // With an empty dictionary, ten zeros match at offset 0 and become 0x86 0x00 0x00.
    out.push_back(static_cast<uint8_t>(0x80 | (match.length - kMinMatch)));
    out.push_back(static_cast<uint8_t>(match.offset));
    out.push_back(static_cast<uint8_t>(match.offset >> 8));
    at += match.length;
    literalsFrom = at;
  }
  FlushLiterals(input, literalsFrom, input.size(), out);
}

std::optional<size_t> DictionaryCoder::Decode(std::span<const uint8_t> coded, std::span<uint8_t> out) const {
  size_t written = 0;
  size_t at = 0;
  while (at < coded.size()) {
    const uint8_t control = coded[at++];
    if (control < 0x80) {
      const size_t count = size_t{control} + 1;
      // Checked before copying, against both the input left and the room in out. On failure out
      // may already hold earlier runs.
      if (at + count > coded.size() || written + count > out.size()) return std::nullopt;
      std::copy_n(coded.begin() + at, count, out.begin() + written);
      at += count;
      written += count;
      continue;
    }
    if (at + 2 > coded.size()) return std::nullopt;
    const size_t length = size_t{control & 0x7Fu} + kMinMatch;
    const size_t offset = coded[at] | (size_t{coded[at + 1]} << 8);
    at += 2;
    // The reference must lie wholly inside the dictionary, including its appended zeros.
    if (offset + length > dictionary_.size() || written + length > out.size()) return std::nullopt;
    std::copy_n(dictionary_.begin() + offset, length, out.begin() + written);
    written += length;
  }
  return written;
}

}  // namespace engine::net
