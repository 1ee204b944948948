#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "frontend/main_menu_engine.h"
#include "input/input_manager.h"
#include "net/wire/messages.h"
#include "platform/net/transport.h"
#include "platform/ui/animator.h"
#include "remote/remote_joystick_server.h"
#include "support/game_fixture.h"
#include "support/wire_peer.h"

namespace testsupport {

// The desktop side of the controller link on the real content: the console menu is shown,
// which opens the link on a port of the system's choosing, and phones are WirePeers, each on
// its own loopback address as separate phones would be.
class ControllerHost : public GameFixture {
 public:
  ControllerHost() {
    if (!engine().scenes().LoadSceneNow("MainMenu")) throw std::runtime_error("no console menu");
    Frames(2);
  }

  game::RemoteJoystickServer& link() { return *game::RemoteJoystickServer::Instance; }
  game::MainMenuEngine& menu() { return *game::MainMenuEngine::Instance; }
  uint16_t port() { return link().transport()->BoundPort(link().hostId).value_or(0); }

  // A phone at 127.0.0.`n` whose link to this machine is up (not logged in yet).
  WirePeer& Phone(int n) {
    phones_.push_back(std::make_unique<WirePeer>("127.0.0." + std::to_string(n)));
    WirePeer& phone = *phones_.back();
    phone.Dial(port());
    if (!Until([&phone] { return phone.connected(); })) throw std::runtime_error("a phone did not connect");
    return phone;
  }
  // The phone logs in claiming `index` (−1: a new phone); the host's answer.
  game::JoystickLogInResponseMsg LogIn(WirePeer& phone, int32_t index = -1) {
    const size_t before = phone.All<game::JoystickLogInResponseMsg>().size();
    game::RemoteJoystickLogIn login;
    login.index = index;
    phone.Send(login);
    Until([&] { return phone.All<game::JoystickLogInResponseMsg>().size() > before; });
    const auto answers = phone.All<game::JoystickLogInResponseMsg>();
    return answers.size() > before ? *answers.back() : game::JoystickLogInResponseMsg::Create(-99, false);
  }
  WirePeer& SeatedPhone(int n) {
    WirePeer& phone = Phone(n);
    LogIn(phone);
    return phone;
  }
  // `msg` from `phone`, and the host's frames while it arrives.
  void Send(WirePeer& phone, const game::NetMessage& msg) {
    phone.Send(msg);
    Run(0.1f);
  }
  void Hangup(WirePeer& phone) {
    phone.Hangup();
    Run(0.2f);
  }

  // The console menu's player selection, as Local game opens it.
  void ShowPlayerSelection() {
    menu().anim->SetTrigger("Players");
    Run(0.4f);
  }

  // Frames of the host, with the phones polled after each, until `done` holds (false after
  // five seconds of real time).
  bool Until(const std::function<bool()>& done) {
    return PumpUntil([this] { Frames(1); }, Phones(), done);
  }
  // Frames of the host for about `seconds` of real time, the phones polled after each.
  void Run(float seconds) {
    PumpUntil([this] { Frames(1); }, Phones(), [] { return false; },
              std::chrono::milliseconds(static_cast<int>(seconds * 1000.0f)));
  }

  std::vector<WirePeer*> Phones() const {
    std::vector<WirePeer*> all;
    for (const auto& phone : phones_) all.push_back(phone.get());
    return all;
  }

 private:
  std::vector<std::unique_ptr<WirePeer>> phones_;
};

// A data record as the controller app builds it.
inline game::RemoteJoystickDataMsg PhoneInput(int32_t index, const engine::Vector3& stick, float lift = 1.0f,
                                              bool primary = false, bool secondary = false) {
  return game::RemoteJoystickDataMsg::Create(index, stick, lift, primary, secondary);
}

}  // namespace testsupport
