#pragma once

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace testsupport {

// Moves the calling process, and every program it starts from now on, into a network
// namespace of its own whose only interface is a loopback that is up: announcements to
// 127.255.255.255 reach every listener in it and nothing outside. Each test runs in a
// process of its own, so the namespace ends with the test. Empty when it worked, otherwise
// why not (namespaces are not permitted everywhere), for a GTEST_SKIP.
inline std::string EnterPrivateNetwork() {
  if (unshare(CLONE_NEWNET) != 0) {
    // Without the right to make one directly, a user namespace of our own gives it.
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
      return std::string("network namespaces are not permitted here: ") + std::strerror(errno);
    }
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  }
  const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (control < 0) return std::string("no socket in the new namespace: ") + std::strerror(errno);
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  const bool up = ioctl(control, SIOCGIFFLAGS, &request) == 0 &&
                  (request.ifr_flags |= IFF_UP, ioctl(control, SIOCSIFFLAGS, &request) == 0);
  const std::string why = up ? "" : std::string("the loopback of the new namespace stays down: ") + std::strerror(errno);
  close(control);
  return why;
}

}  // namespace testsupport
