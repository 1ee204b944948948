/*
 * Tests a compressor that can refer to a dictionary known to both ends. Round trips cover plain,
 * random, repetitive and empty input, a size bound shows that the dictionary and zero runs pay
 * off, and damaged streams must be refused. Tags identify a dictionary by its contents.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/net/dictionary_coder.h"

namespace {

using engine::net::DictionaryCoder;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Encodes and decodes with one coder. `codedSize`, if given, receives the compressed length; a
// failed decode is reported here and returns an empty vector.
std::vector<uint8_t> RoundTrip(const DictionaryCoder& coder, const std::vector<uint8_t>& input, size_t* codedSize = nullptr) {
  std::vector<uint8_t> coded;
  coder.Encode(input, coded);
  if (codedSize) *codedSize = coded.size();
  // The 16 spare bytes let a decoder that produces too much show up as a wrong size instead of
  // stopping at the buffer's end.
  std::vector<uint8_t> out(input.size() + 16);
  const std::optional<size_t> size = coder.Decode(coded, out);
  EXPECT_TRUE(size);
  out.resize(size.value_or(0));
  return out;
}

TEST(DictionaryCoder, WhatGoesInComesOut) {
  const DictionaryCoder coder(Bytes("DroneSyncMsg ID Active X Y Z qX qY qZ qW hp BouncyBullet weapon Lives"));
  // A fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<std::vector<uint8_t>> inputs = {
      {}, {0}, Bytes("abc"), Bytes("DroneSyncMsg"), std::vector<uint8_t>(1024, 0), std::vector<uint8_t>(300, 0xAB),
  };
  std::vector<uint8_t> noise(1400);
  for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
  inputs.push_back(noise);
  std::vector<uint8_t> mixed = Bytes("xxDroneSyncMsg ID Active X Y Z qX qY");
  mixed.insert(mixed.end(), noise.begin(), noise.begin() + 200);
  mixed.insert(mixed.end(), 700, 0);
  inputs.push_back(mixed);
  for (const auto& input : inputs) EXPECT_EQ(RoundTrip(coder, input), input) << input.size() << " bytes";
}

TEST(DictionaryCoder, RepeatedTextAndZeroPaddingCostLittle) {
  const DictionaryCoder coder(Bytes("DroneSyncMsg ID Active X Y Z qX qY qZ qW hp BouncyBullet weapon Lives"));
  std::vector<uint8_t> input = Bytes("DroneSyncMsg ID Active X Y Z qX qY qZ qW hp BouncyBullet weapon Lives");
  input.insert(input.end(), 1024 - input.size(), 0);
  size_t coded = 0;
  EXPECT_EQ(RoundTrip(coder, input, &coded), input);
  // The text equals the dictionary and the rest is zeros, so 1024 bytes must shrink below 40.
  EXPECT_LT(coded, 40u);
}

TEST(DictionaryCoder, BrokenStreamsAreRefused) {
  const DictionaryCoder coder(Bytes("0123456789"));
  std::vector<uint8_t> out(64);
  const std::vector<std::vector<uint8_t>> broken = {
      {0x05, 'a', 'b'},        // fewer literals than announced
      {0x80, 0x00},            // a reference without its offset's second byte
      {0x80, 0xFF, 0xFF},      // a reference past the dictionary's end
      {0xFF, 0x00, 0x00},      // longer than the output
  };
  for (const auto& coded : broken) EXPECT_FALSE(coder.Decode(coded, out));
  std::vector<uint8_t> tiny(2);
  // Three letters do not fit into two bytes: the decoder must refuse and not write past the output
  // or return a shortened result.
  EXPECT_FALSE(coder.Decode(std::vector<uint8_t>{0x02, 'a', 'b', 'c'}, tiny));
}

TEST(DictionaryCoder, DifferentDictionariesHaveDifferentTags) {
  const DictionaryCoder first(Bytes("first dictionary"));
  const DictionaryCoder second(Bytes("second dictionary"));
  EXPECT_NE(first.tag(), 0);
  EXPECT_NE(first.tag(), second.tag());
  // Equal bytes give equal tags, so two separately built coders can recognise each other's
  // dictionary.
  EXPECT_EQ(first.tag(), DictionaryCoder(Bytes("first dictionary")).tag());
}

}  // namespace
