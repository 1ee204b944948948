#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/content/field_codec.h"
#include "platform/core/handle.h"
#include "platform/math/vector3.h"
#include "remote/phone_input_script.h"

namespace engine {
class Animator;
class Text;
class Toggle;
class VirtualJoystick;
}  // namespace engine

namespace game {

class RemoteJoystickDiscovery;
class RemoteJoystickLogIn;

// The controller app: a phone becomes a gamepad for a game on another screen. It lists the
// hosts its discovery hears; once one is picked and has let the phone in, it shows the
// controls (a stick, lift up and down, primary fire, the secondary fire switch) and sends
// their state SendRate times a second over the controller link.
class RemoteJoystickClient : public engine::Component {
 public:
  static RemoteJoystickClient* Instance;
  // Settings for a phone without a person (the command line): join the first host heard
  // (--join lan) or the one at an address (--join ADDRESS), and play this input once in.
  static bool JoinFirstHost;
  static std::optional<std::string> JoinAddress;
  static std::optional<PhoneInputScript> Script;

  engine::Handle<engine::VirtualJoystick> Joystick;
  float SendRate = 10.0f;
  engine::Handle<engine::Animator> anim;
  engine::Template ListItemTemplate;
  engine::Handle<engine::GameObject> List;
  int32_t index = -1;
  engine::Vector3 Input{0.0f, 0.0f, 0.0f};
  float Lift = 1.0f;
  bool CanUsePrimary = true;
  bool ShootSecondary = false;
  bool ShootPrimary = false;
  float TimeToNextSend = 0.0f;
  bool LiftUp = false;
  bool LiftDown = false;
  // The scene's discovery, and where the app says what it is doing; each may be left out.
  engine::Handle<RemoteJoystickDiscovery> Discovery;
  engine::Handle<engine::Text> Status, ControllerLabel;
  engine::Handle<engine::Toggle> SecondarySwitch;
  // Shown while no host has been heard yet.
  engine::Handle<engine::GameObject> EmptyListNote;

  // The log-in a phone sends when its link comes up: the index it holds (−1: none yet).
  static RemoteJoystickLogIn LogInMessage();

  // Bound to the controls.
  void LiftUpDown() { LiftUp = true; }
  void LiftUpUp() { LiftUp = false; }
  void LiftDownDown() { LiftDown = true; }
  void LiftDownUp() { LiftDown = false; }
  void SwitchFire(bool value) { ShootSecondary = value; }
  void ShootPrimaryButton();
  void Recover() { CanUsePrimary = true; }
  void Disconnect();

  // The link's side: the host let this phone in as controller `granted`.
  void LoggedIn(int32_t granted);
  // A host-list entry was picked.
  void ShowJoining(const std::string& hostName);
  // A host-list entry was added.
  void ShowHostListed();

  int sentMessages() const { return sent_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void StartListening();
  void JoinDirectly(const std::string& address);
  void PlayScript();
  engine::Vector2 StickDirection() const;
  void SendWhenDue();
  void SetStatus(const std::string& stringId, const std::string& value = {});

  double loggedInAt_ = 0.0;
  bool scriptedFireHeld_ = false;
  int sent_ = 0;
};

}  // namespace game
