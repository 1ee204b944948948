/*
 * Builds a compression dictionary by encoding sample records and joining their streams. The order
 * of the Append calls is part of the result, so changing it changes the bytes that all peers must
 * share.
 */
#include "net/wire_dictionary.h"

#include "net/wire/messages.h"
#include "net/wire/wire_format.h"

namespace game {
namespace {

void Append(std::vector<uint8_t>& dictionary, const NetMessage& record) {
  const engine::Result<EncodedMessage> encoded = EncodeMessage(record);
  // A record that cannot be encoded adds nothing, and no error is reported.
  if (!encoded) return;
  // Only the stream itself is taken; the buffer's zero padding would fill the dictionary with
  // useless bytes.
  dictionary.insert(dictionary.end(), encoded->bytes.begin(), encoded->bytes.begin() + encoded->length);
}

}  // namespace

std::vector<uint8_t> WireCompressionDictionary() {
  std::vector<uint8_t> dictionary;
  // The most frequent first: where runs of bytes repeat, the coder tries the earliest place first.
  Append(dictionary, DroneSyncMsg{});
  Append(dictionary, SpawnFromPoolMsg{});
  Append(dictionary, GamestateMsg{});
  Append(dictionary, EmtpyWithIdMsg::Create("", MsgType::TeslaCoil));
  Append(dictionary, SpawnDronesMsg{});
  Append(dictionary, SelectedDroneMsg{});
  Append(dictionary, UpdatePlayersListMsg{});
  Append(dictionary, LogInMsg{});
  Append(dictionary, LogInResponseMsg{});
  Append(dictionary, LoadMapMsg{});
  Append(dictionary, EmptyMsg{});
  Append(dictionary, RemoteJoystickDataMsg{});
  Append(dictionary, RemoteJoystickLogIn{});
  Append(dictionary, JoystickLogInResponseMsg{});
  return dictionary;
}

}  // namespace game
