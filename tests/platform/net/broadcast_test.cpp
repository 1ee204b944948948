/*
 * Exercises local-network announcements at three levels: real UDP sockets on loopback, the packet
 * format alone, and the listing of interface broadcast addresses. Receivers do not block, so the
 * socket tests poll with a deadline. The interface test builds its own network in a child process
 * and reports back through the exit status.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/net/broadcast_packet.h"
#include "platform/net/broadcast_socket.h"

namespace {

using namespace engine::net;
using namespace std::chrono_literals;

// Retries Receive, which returns at once when nothing waits, with a 1 ms pause between tries. An
// empty result means that the limit passed.
std::optional<Datagram> ReceiveWithin(BroadcastReceiver& receiver, std::chrono::milliseconds limit = 2s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::optional<Datagram> datagram = receiver.Receive()) return datagram;
    std::this_thread::sleep_for(1ms);
  }
  return std::nullopt;
}

TEST(Broadcast, EveryListenerOnThePortHearsAnAnnouncement) {
  BroadcastReceiver first;
  // The system picks the first port, and the second receiver then shares it. This avoids a clash
  // with whatever else runs on the machine.
  ASSERT_TRUE(first.Open(kAnyPort));
  BroadcastReceiver second;
  ASSERT_TRUE(second.Open(first.port())) << "a second copy on the same machine listens too";
  EXPECT_EQ(first.Receive(), std::nullopt) << "nothing waits, and nothing blocks";

  BroadcastSender sender;
  ASSERT_TRUE(sender.isOpen());
  const std::vector<std::string> addresses = {"127.255.255.255", "not an address"};
  // The zero bytes show that the payload travels by length and is not cut like a C string.
  const std::vector<uint8_t> payload = {'A', 0, 'n', 0, 'n', 0};
  // The result counts the addresses that were sent to: the malformed one is passed over and does
  // not stop the other.
  EXPECT_EQ(sender.SendTo(addresses, first.port(), payload), 1);

  for (BroadcastReceiver* receiver : {&first, &second}) {
    const std::optional<Datagram> heard = ReceiveWithin(*receiver);
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->bytes, payload);
    EXPECT_EQ(heard->source.address, "127.0.0.1");
    EXPECT_NE(heard->source.port, 0);
  }
}

TEST(Broadcast, AClosedListenerHearsNothing) {
  BroadcastReceiver receiver;
  ASSERT_TRUE(receiver.Open(kAnyPort));
  receiver.Close();
  EXPECT_FALSE(receiver.isOpen());
  EXPECT_EQ(receiver.Receive(), std::nullopt);
}

TEST(BroadcastPacket, AnnouncementsReadBackAndStrangersAreRefused) {
  const BroadcastCredentials credentials{.key = 0x5EED, .version = 1, .subVersion = 1};
  const std::vector<uint8_t> payload = {'B', 0, 'o', 0, 'b', 0};
  const std::vector<uint8_t> datagram = EncodeAnnouncement(credentials, payload);
  ASSERT_EQ(datagram.size(), kAnnouncementHeaderSize + payload.size());
  const std::optional<Announcement> read = DecodeAnnouncement(datagram);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->credentials, credentials);
  EXPECT_EQ(read->payload, payload);

  std::vector<uint8_t> wrongMagic = datagram;
  wrongMagic[0] = 'X';
  std::vector<uint8_t> longer = datagram;
  // A datagram's length must match its contents exactly, so one byte too many is refused just like
  // one too few.
  longer.push_back(0);
  const std::vector<uint8_t> shorter(datagram.begin(), datagram.end() - 1);
  for (const auto& bytes : {wrongMagic, longer, shorter, std::vector<uint8_t>(10, 0)}) {
    EXPECT_FALSE(DecodeAnnouncement(bytes));
  }
  // A payload of kMaxMessageSize leaves no room for the header, and the encoder answers with an
  // empty vector.
  EXPECT_TRUE(EncodeAnnouncement(credentials, std::vector<uint8_t>(kMaxMessageSize)).empty());
}

// In a network namespace of the test's own: an interface with a known broadcast address.
TEST(Broadcast, InterfacesThatAreUpListTheirBroadcastAddresses) {
  // The child takes the namespace change, so the test process and the tests after it keep the
  // normal network.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Status 77 means that the setup was not possible, which the parent turns into a skip. _exit
    // leaves without running the exit handlers inherited from the test program.
    if (unshare(CLONE_NEWNET) != 0) _exit(77);
    const int made = std::system(
        "ip link add rbtest0 type veth peer name rbtest1 && "
        "ip addr add 198.18.7.1/24 broadcast 198.18.7.255 dev rbtest0 && "
        "ip link set rbtest0 up && ip link set rbtest1 up && ip link set lo up");
    if (made != 0) _exit(77);
    const std::vector<std::string> addresses = InterfaceBroadcastAddresses();
    const bool listed = std::find(addresses.begin(), addresses.end(), "198.18.7.255") != addresses.end();
    const bool loopbackLeftOut = std::find(addresses.begin(), addresses.end(), "127.255.255.255") == addresses.end();
    // An expectation that fails in the child would not reach the parent's results, so the verdict
    // travels as 0 or 1. The peer link is up but has no address, hence exactly one entry.
    _exit(listed && loopbackLeftOut && addresses.size() == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "network namespaces or veth links are not permitted here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
