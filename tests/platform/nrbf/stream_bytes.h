#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

// Builds expected streams byte by byte, the way the format lays them out, independently of
// the writer under test.
class StreamBytes {
 public:
  StreamBytes& Byte(uint8_t value) {
    bytes.push_back(value);
    return *this;
  }
  StreamBytes& Bytes(std::initializer_list<uint8_t> values) {
    bytes.insert(bytes.end(), values);
    return *this;
  }
  StreamBytes& Int32(int32_t value) {
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    return *this;
  }
  StreamBytes& Single(float value) { return Int32(std::bit_cast<int32_t>(value)); }
  // A length-prefixed string: 7-bit groups of the byte count, low first, then the bytes.
  StreamBytes& Text(std::string_view text) {
    size_t length = text.size();
    while (length >= 0x80) {
      Byte(static_cast<uint8_t>(length | 0x80));
      length >>= 7;
    }
    Byte(static_cast<uint8_t>(length));
    for (const char c : text) Byte(static_cast<uint8_t>(c));
    return *this;
  }

  StreamBytes& Header(int32_t rootId = 1) { return Byte(0).Int32(rootId).Int32(-1).Int32(1).Int32(0); }
  StreamBytes& Library(int32_t id, std::string_view name) { return Byte(12).Int32(id).Text(name); }
  StreamBytes& ObjectString(int32_t id, std::string_view text) { return Byte(6).Int32(id).Text(text); }
  StreamBytes& Reference(int32_t id) { return Byte(9).Int32(id); }
  StreamBytes& Null() { return Byte(10); }
  StreamBytes& End() { return Byte(11); }
  // A boxed enumeration value: a class of its own with the one Int32 member "value__".
  StreamBytes& Enum(int32_t id, std::string_view enumName, int32_t libraryId, int32_t value) {
    return Byte(5).Int32(id).Text(enumName).Int32(1).Text("value__").Byte(0).Byte(8).Int32(libraryId).Int32(value);
  }

  std::vector<uint8_t> bytes;
};
