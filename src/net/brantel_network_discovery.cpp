/*
 * Announces a host on the local network, or listens for such announcements, through the engine's
 * broadcast service. Initialize encodes the text and sizes the receive buffer, and then
 * StartAsServer or StartAsClient opens the one host this component may hold. While listening,
 * Update empties the queue each frame, decodes every payload, records it by sender address and
 * passes it to OnReceivedBroadcast. Text travels as UTF-16 and is UTF-8 everywhere else, so the
 * helpers at the top convert both ways and replace malformed input with U+FFFD.
 */
#include "net/brantel_network_discovery.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/net/broadcast_service.h"

namespace game {

BrantelNetworkDiscovery* BrantelNetworkDiscovery::Instance = nullptr;
int32_t BrantelNetworkDiscovery::BroadcastPortSetting = BrantelNetworkDiscovery::kDefaultBroadcastPort;

namespace {

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// One code point of well-formed UTF-8 at `at`, which moves past it; U+FFFD for a malformed
// byte, which is skipped alone.
uint32_t NextCodepoint(std::string_view text, size_t& at) {
  // The cast matters where char is signed: a byte such as 0xE2 would otherwise be negative and
  // pass the ASCII test below.
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  int length = 0;
  uint32_t codepoint = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  // The number of leading one bits gives the length of the sequence, and the remaining low bits
  // start the code point.
  if ((lead & 0xE0) == 0xC0) { length = 2; codepoint = lead & 0x1F; }
  else if ((lead & 0xF0) == 0xE0) { length = 3; codepoint = lead & 0x0F; }
  else if ((lead & 0xF8) == 0xF0) { length = 4; codepoint = lead & 0x07; }
  // A length of zero means a stray continuation byte or an impossible lead. The size test keeps
  // the loop below from reading past the end of a cut-off sequence.
  if (length == 0 || at + length > text.size()) {
    ++at;
    return kReplacementCharacter;
  }
  // Each continuation byte adds six bits. For E2 82 AC the lead gives 0x2, the next byte makes
  // 0x82 and the last makes 0x20AC, the euro sign.
  for (int i = 1; i < length; ++i) {
    // Only the lead is skipped, so the byte that broke the sequence is read afresh: C3 41 gives
    // U+FFFD and then "A".
    if ((byte(at + i) & 0xC0) != 0x80) {
      ++at;
      return kReplacementCharacter;
    }
    codepoint = (codepoint << 6) | (byte(at + i) & 0x3F);
  }
  // Indexed by length, this is the smallest code point that needs that many bytes. It rejects
  // overlong forms: C0 80 decodes to 0, which is below 0x80. Surrogates and values above 0x10FFFF
  // are refused as well, because UTF-16 could not carry them as characters.
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codepoint < kSmallest[length] || codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF)) {
    ++at;
    return kReplacementCharacter;
  }
  at += length;
  return codepoint;
}

// The unit must be below 0x10000, or its upper bits are lost. StringToBytes splits larger code
// points before calling this.
void AppendCodeUnit(std::vector<uint8_t>& out, uint32_t unit) {
  out.push_back(static_cast<uint8_t>(unit & 0xFF));
  out.push_back(static_cast<uint8_t>(unit >> 8));
}

// Does not check for surrogates; BytesToString replaces lone ones before it calls this.
void AppendUtf8(std::string& out, uint32_t codepoint) {
  if (codepoint < 0x80) {
    out += static_cast<char>(codepoint);
  } else if (codepoint < 0x800) {
    out += static_cast<char>(0xC0 | (codepoint >> 6));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  } else if (codepoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codepoint >> 12));
    out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codepoint >> 18));
    out += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  }
}

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A port from a scene file or the command line that no socket can have.
bool IsPort(int32_t port, const char* starting) {
  // Checked while the value is still 32 bits wide, because the later cast to uint16_t would
  // silently turn 65537 into port 1.
  if (port >= 1 && port <= 65535) return true;
  engine::Log::Error(std::string("BrantelNetworkDiscovery ") + starting + " - " + std::to_string(port) + " is no port");
  return false;
}

}  // namespace

std::vector<uint8_t> BrantelNetworkDiscovery::StringToBytes(std::string_view text) {
  std::vector<uint8_t> bytes;
  // Two output bytes per input byte is the upper limit: ASCII and malformed bytes give two for
  // one, and a four-byte sequence gives four. The vector therefore never has to grow.
  bytes.reserve(text.size() * 2);
  for (size_t at = 0; at < text.size();) {
    const uint32_t codepoint = NextCodepoint(text, at);
    if (codepoint < 0x10000) {
      AppendCodeUnit(bytes, codepoint);
    } else {
      // Code points above 0xFFFF become a surrogate pair. For U+1F600 the offset is 0xF600, whose
      // upper ten bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
      const uint32_t offset = codepoint - 0x10000;
      AppendCodeUnit(bytes, 0xD800 | (offset >> 10));
      AppendCodeUnit(bytes, 0xDC00 | (offset & 0x3FF));
    }
  }
  return bytes;
}

std::string BrantelNetworkDiscovery::BytesToString(const std::vector<uint8_t>& bytes) {
  std::string text;
  const size_t units = bytes.size() / 2;
  const auto unitAt = [&bytes](size_t i) { return static_cast<uint32_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
  for (size_t i = 0; i < units; ++i) {
    const uint32_t unit = unitAt(i);
    // Joins a pair back together: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The bounds
    // test comes before the look at the next unit, and the extra increment keeps the low half from
    // being read again as a lone surrogate.
    if (IsHighSurrogate(unit) && i + 1 < units && IsLowSurrogate(unitAt(i + 1))) {
      AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
      ++i;
    } else {
      AppendUtf8(text, IsHighSurrogate(unit) || IsLowSurrogate(unit) ? kReplacementCharacter : unit);
    }
  }
  return text;
}

// StartAsServer sends m_MsgOutBuffer and not the text, so the two have to change together.
void BrantelNetworkDiscovery::broadcastData(std::string data) {
  m_BroadcastData = std::move(data);
  m_MsgOutBuffer = StringToBytes(m_BroadcastData);
}

// The component that woke last is the current one; OnDestroy clears the pointer only if it still
// refers to the component being destroyed.
void BrantelNetworkDiscovery::Awake() { Instance = this; }

engine::net::LanBroadcast* BrantelNetworkDiscovery::Broadcast() const {
  auto* service = engine().GetService<engine::BroadcastService>();
  return service ? &service->broadcast() : nullptr;
}

// The buffers must be ready before either start. The results of the starts are not passed on, so a
// caller who needs to know checks running().
bool BrantelNetworkDiscovery::Initialize() {
  m_MsgOutBuffer = StringToBytes(m_BroadcastData);
  m_MsgInBuffer.assign(k_MaxBroadcastMsgSize, 0);
  m_BroadcastsReceived.clear();
  if (m_IsServer) StartAsServer();
  if (m_IsClient) StartAsClient();
  return true;
}

bool BrantelNetworkDiscovery::StartAsServer() {
  // A valid host ID without m_Running is left by a start that failed at StartBroadcast, and it
  // blocks a new start too.
  if (m_HostId != engine::net::kNoHost || m_Running) {
    engine::Log::Warning("BrantelNetworkDiscovery StartAsServer already started");
    return false;
  }
  if (!IsPort(m_BroadcastPort, "StartAsServer")) return false;
  engine::net::LanBroadcast* broadcast = Broadcast();
  // The announcer asks for no particular port, whereas a listener must be bound to the broadcast
  // port. A missing service also ends as kNoHost, so the check below covers it and broadcast is
  // not null after it.
  m_HostId = broadcast ? broadcast->AddHost() : engine::net::kNoHost;
  if (m_HostId == engine::net::kNoHost) {
    engine::Log::Error("BrantelNetworkDiscovery StartAsServer - addHost failed");
    return false;
  }
  // A negative interval is raised to 0 first, since as an unsigned number -1 would be over four
  // billion milliseconds.
  const engine::net::NetError error =
      broadcast->StartBroadcast(m_HostId, static_cast<uint16_t>(m_BroadcastPort),
                                {m_BroadcastKey, m_BroadcastVersion, m_BroadcastSubVersion}, m_MsgOutBuffer,
                                static_cast<uint32_t>(std::max(m_BroadcastInterval, 0)));
  if (error != engine::net::NetError::Ok) {
    engine::Log::Error("BrantelNetworkDiscovery StartBroadcast failed err: " + std::to_string(static_cast<int>(error)));
    return false;
  }
  m_Running = true;
  m_IsServer = true;
  engine::Log::Debug("StartAsServer Discovery broadcasting");
  return true;
}

bool BrantelNetworkDiscovery::StartAsClient() {
  if (m_HostId != engine::net::kNoHost || m_Running) {
    engine::Log::Warning("BrantelNetworkDiscovery StartAsClient already started");
    return false;
  }
  if (!IsPort(m_BroadcastPort, "StartAsClient")) return false;
  engine::net::LanBroadcast* broadcast = Broadcast();
  m_HostId = broadcast ? broadcast->AddHost(static_cast<uint16_t>(m_BroadcastPort)) : engine::net::kNoHost;
  if (m_HostId == engine::net::kNoHost) {
    engine::Log::Error("BrantelNetworkDiscovery StartAsClient - addHost failed");
    return false;
  }
  // The key, version and sub-version must equal those the announcer passes to StartBroadcast, or
  // its announcements are not heard.
  broadcast->SetBroadcastCredentials(m_HostId, {m_BroadcastKey, m_BroadcastVersion, m_BroadcastSubVersion});
  if (m_MsgInBuffer.size() < static_cast<size_t>(k_MaxBroadcastMsgSize)) {
    engine::Log::Warning("BrantelNetworkDiscovery StartAsClient before Initialize: nothing will be heard");
  }
  m_IsClient = true;
  m_Running = true;
  engine::Log::Debug("StartAsClient Discovery listening");
  return true;
}

void BrantelNetworkDiscovery::StopBroadcast() {
  if (m_HostId == engine::net::kNoHost) {
    engine::Log::Error("BrantelNetworkDiscovery StopBroadcast not initialized");
    return;
  }
  if (!m_Running) {
    engine::Log::WriteAlways(engine::LogLevel::Warning, "BrantelNetworkDiscovery StopBroadcast not started");
    return;
  }
  if (engine::net::LanBroadcast* broadcast = Broadcast()) {
    // The announcement is ended while its host still exists; removing the host comes second.
    if (m_IsServer) broadcast->StopBroadcast(m_HostId);
    broadcast->RemoveHost(m_HostId);
  }
  m_HostId = engine::net::kNoHost;
  m_Running = m_IsServer = m_IsClient = false;
  m_MsgInBuffer.clear();
  m_MsgInBuffer.shrink_to_fit();
  m_BroadcastsReceived.clear();
  engine::Log::Debug("Stopped Discovery broadcasting");
}

void BrantelNetworkDiscovery::OnReceivedBroadcast(const std::string& /*fromAddress*/, const std::string& /*data*/) {}

void BrantelNetworkDiscovery::Update() {
  // A component that announces does not listen, so it never reports its own broadcast.
  if (m_HostId == engine::net::kNoHost || m_IsServer) return;
  if (engine::net::LanBroadcast* broadcast = Broadcast()) ReceiveAnnouncements(*broadcast);
}

void BrantelNetworkDiscovery::ReceiveAnnouncements(engine::net::LanBroadcast& broadcast) {
  // A listener that StopBroadcast dropped the buffer of hears nothing until it is
  // initialised again.
  if (m_MsgInBuffer.size() < static_cast<size_t>(k_MaxBroadcastMsgSize)) return;
  const engine::net::HostId listening = m_HostId;
  // A handler may stop listening (a game client joins the first host it hears); what is
  // still queued then stays unheard.
  while (m_HostId == listening) {
    const engine::net::BroadcastEvent event = broadcast.Receive(m_HostId, m_MsgInBuffer);
    if (event.type == engine::net::NetEventType::Nothing) return;
    if (event.type != engine::net::NetEventType::Broadcast) continue;
    // Takes only the bytes of this event, as a copy: the buffer is reused by the next Receive, and
    // a handler that calls StopBroadcast empties it.
    std::vector<uint8_t> payload(m_MsgInBuffer.begin(), m_MsgInBuffer.begin() + static_cast<long>(event.size));
    const std::string address = event.sender.address;
    const std::string text = BytesToString(payload);
    // The text was decoded above because the payload is moved away here. A repeated announcement
    // from the same address replaces the earlier entry, so the map holds one per sender.
    m_BroadcastsReceived[address] = NetworkBroadcastResult{address, std::move(payload)};
    OnReceivedBroadcast(address, text);
  }
}

// The host of a start that failed halfway goes too: nothing else would ever close it.
void BrantelNetworkDiscovery::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  if (m_HostId == engine::net::kNoHost) return;
  if (engine::net::LanBroadcast* broadcast = Broadcast()) {
    if (m_IsServer && m_Running) broadcast->StopBroadcast(m_HostId);
    broadcast->RemoveHost(m_HostId);
  }
  m_HostId = engine::net::kNoHost;
}

}  // namespace game
