#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/net/net_types.h"

namespace engine::net {
class LanBroadcast;
}  // namespace engine::net

namespace game {

// The keys our announcements carry. They are fixed, the same in every copy of the game, so
// that its hosts and listeners accept each other and nothing else. A game host and a machine
// waiting for phone controllers announce under different keys: a phone looking for a game
// must not dial a desktop that only sits in its menu, nor the controller app list a game.
inline constexpr int32_t kGameBroadcastKey = 0x52424731;        // "RBG1"
inline constexpr int32_t kControllerBroadcastKey = 0x52424331;  // "RBC1"

// The newest announcement heard from one address.
struct NetworkBroadcastResult {
  std::string serverAddress;
  // Exactly the payload received.
  std::vector<uint8_t> broadcastData;
};

// Finds hosts on the local network without an address being typed in: an announcing
// component broadcasts its text (the host player's name) every interval; a listening one
// hears every announcement with its own key, version and sub-version and hands it, with the
// sender's address, to OnReceivedBroadcast.
class BrantelNetworkDiscovery : public engine::Component {
 public:
  static constexpr int k_MaxBroadcastMsgSize = 1024;
  static constexpr int32_t kDefaultBroadcastPort = 47777;

  static BrantelNetworkDiscovery* Instance;
  // The port of every discovery created from now on (the command line's --lan-port).
  static int32_t BroadcastPortSetting;

  int32_t m_BroadcastPort = BroadcastPortSetting;
  int32_t m_BroadcastKey = kGameBroadcastKey;
  int32_t m_BroadcastVersion = 1;
  int32_t m_BroadcastSubVersion = 1;
  int32_t m_BroadcastInterval = 1000;
  std::string m_BroadcastData = "Player";
  engine::net::HostId m_HostId = engine::net::kNoHost;
  bool m_Running = false;
  bool m_IsServer = false;
  bool m_IsClient = false;
  std::vector<uint8_t> m_MsgOutBuffer;
  std::vector<uint8_t> m_MsgInBuffer;
  std::map<std::string, NetworkBroadcastResult> m_BroadcastsReceived;

  int32_t broadcastPort() const { return m_BroadcastPort; }
  void broadcastPort(int32_t port) { m_BroadcastPort = port; }
  int32_t broadcastKey() const { return m_BroadcastKey; }
  void broadcastKey(int32_t key) { m_BroadcastKey = key; }
  int32_t broadcastVersion() const { return m_BroadcastVersion; }
  void broadcastVersion(int32_t version) { m_BroadcastVersion = version; }
  int32_t broadcastSubVersion() const { return m_BroadcastSubVersion; }
  void broadcastSubVersion(int32_t subVersion) { m_BroadcastSubVersion = subVersion; }
  int32_t broadcastInterval() const { return m_BroadcastInterval; }
  void broadcastInterval(int32_t milliseconds) { m_BroadcastInterval = milliseconds; }
  const std::string& broadcastData() const { return m_BroadcastData; }
  // Also re-encodes the announcement.
  void broadcastData(std::string data);
  engine::net::HostId hostId() const { return m_HostId; }
  bool running() const { return m_Running; }
  bool isServer() const { return m_IsServer; }
  void isServer(bool value) { m_IsServer = value; }
  bool isClient() const { return m_IsClient; }
  void isClient(bool value) { m_IsClient = value; }
  const std::map<std::string, NetworkBroadcastResult>& broadcastsReceived() const { return m_BroadcastsReceived; }

  // The announcement text as UTF-16 code units, two bytes each, low byte first, with no
  // length and no terminator; and back. Bytes that make no UTF-16 text (a lone surrogate)
  // read as U+FFFD, and a last odd byte, which no copy of the game sends, is left out.
  static std::vector<uint8_t> StringToBytes(std::string_view text);
  static std::string BytesToString(const std::vector<uint8_t>& bytes);

  // Prepares the buffers (and starts announcing or listening when isServer or isClient is
  // set beforehand). Always true.
  bool Initialize();
  bool StartAsServer();
  bool StartAsClient();
  void StopBroadcast();

  // One announcement heard; `data` is the sender's text as it came (well-formed UTF-8, but
  // anything else the sender chose: clean it before showing it).
  virtual void OnReceivedBroadcast(const std::string& fromAddress, const std::string& data);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::net::LanBroadcast* Broadcast() const;
  void ReceiveAnnouncements(engine::net::LanBroadcast& broadcast);
};

}  // namespace game
