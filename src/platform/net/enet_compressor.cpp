/*
 * Feeds ENet's per-host compression callbacks through two stages. Outgoing datagrams are joined,
 * turned into dictionary tokens, range coded and prefixed with the dictionary's tag byte; incoming
 * ones have the tag checked and then take the same path backwards. The coders and their reused
 * scratch buffers sit in one heap object that ENet carries as an opaque context. An empty
 * dictionary skips all this and installs ENet's own range coder alone.
 */
#include "platform/net/enet_compressor.h"

#include <vector>

#include "platform/log/log.h"
#include "platform/net/dictionary_coder.h"

namespace engine::net {
namespace {

// Room for what the dictionary stage makes of the largest datagram.
constexpr size_t kTokenCapacity = 2 * ENET_PROTOCOL_MAXIMUM_MTU;

struct DictionaryCompressor {
  explicit DictionaryCompressor(std::span<const uint8_t> dictionary)
      : coder(dictionary), rangeCoder(enet_range_coder_create()) {
    tokens.reserve(kTokenCapacity);
  }
  ~DictionaryCompressor() { enet_range_coder_destroy(rangeCoder); }

  DictionaryCoder coder;
  void* rangeCoder;
  std::vector<uint8_t> input;
  std::vector<uint8_t> tokens;
  bool warned = false;
};

size_t ENET_CALLBACK Compress(void* context, const ENetBuffer* inBuffers, size_t inBufferCount, size_t /*inLimit*/,
                              enet_uint8* outData, size_t outLimit) {
  auto& compressor = *static_cast<DictionaryCompressor*>(context);
  compressor.input.clear();
  for (size_t i = 0; i < inBufferCount; ++i) {
    // ENet passes a datagram as separate buffers; joining them lets a dictionary match run across
    // their boundaries.
    const auto* data = static_cast<const uint8_t*>(inBuffers[i].data);
    compressor.input.insert(compressor.input.end(), data, data + inBuffers[i].dataLength);
  }
  compressor.tokens.clear();
  compressor.coder.Encode(compressor.input, compressor.tokens);
  // The tag takes one byte and coded data needs at least one more. Returning 0 makes ENet send the
  // datagram uncompressed.
  if (outLimit < 2) return 0;
  const ENetBuffer tokens{compressor.tokens.data(), compressor.tokens.size()};
  const size_t coded =
      enet_range_coder_compress(compressor.rangeCoder, &tokens, 1, tokens.dataLength, outData + 1, outLimit - 1);
  if (coded == 0) return 0;
  outData[0] = compressor.coder.tag();
  return coded + 1;
}

size_t ENET_CALLBACK Decompress(void* context, const enet_uint8* inData, size_t inLimit, enet_uint8* outData,
                                size_t outLimit) {
  auto& compressor = *static_cast<DictionaryCompressor*>(context);
  if (inLimit < 2) return 0;
  if (inData[0] != compressor.coder.tag()) {
    if (!compressor.warned) {
      Log::Warning("Dropped a datagram compressed with another dictionary: the peer runs another version");
      compressor.warned = true;
    }
    return 0;
  }
  // The range decoder writes through a raw pointer, so the vector needs real size here, not just
  // the reserved capacity.
  compressor.tokens.resize(kTokenCapacity);
  const size_t tokens = enet_range_coder_decompress(compressor.rangeCoder, inData + 1, inLimit - 1,
                                                    compressor.tokens.data(), compressor.tokens.size());
  if (tokens == 0) return 0;
  // A broken token stream becomes 0, which makes ENet discard the datagram.
  return compressor.coder.Decode(std::span(compressor.tokens).first(tokens), std::span(outData, outLimit)).value_or(0);
}

void ENET_CALLBACK Destroy(void* context) { delete static_cast<DictionaryCompressor*>(context); }

}  // namespace

bool InstallCompressor(ENetHost* host, std::span<const uint8_t> dictionary) {
  if (dictionary.empty()) return enet_host_compress_with_range_coder(host) == 0;
  auto* context = new DictionaryCompressor(dictionary);
  if (!context->rangeCoder) {
    delete context;
    return false;
  }
  // ENet copies this struct, so it may be a local; from here on the host owns the context and
  // frees it through Destroy.
  const ENetCompressor compressor{context, Compress, Decompress, Destroy};
  enet_host_compress(host, &compressor);
  return true;
}

}  // namespace engine::net
