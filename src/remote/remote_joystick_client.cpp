/*
 * Runs the phone's side of the controller: find or dial a host, wait to be let in, then send the
 * state of the controls at a steady rate. Start either dials the given address or listens for
 * hosts; the link later calls LoggedIn, which sets index. While index is -1, Update still computes
 * the input but sends nothing. Buttons and a script change the same flags, and Update turns these
 * into the message.
 */
#include "remote/remote_joystick_client.h"

#include "frontend/translation_manager.h"
#include "net/wire/messages.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/log/log.h"
#include "platform/ui/animator.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/virtual_joystick.h"
#include "remote/remote_joystick_discovery.h"
#include "remote/remote_joystick_server.h"

namespace game {

RemoteJoystickClient* RemoteJoystickClient::Instance = nullptr;
bool RemoteJoystickClient::JoinFirstHost = false;
std::optional<std::string> RemoteJoystickClient::JoinAddress;
std::optional<PhoneInputScript> RemoteJoystickClient::Script;

namespace {

constexpr float kDefaultSendRate = 10.0f;

std::string Translate(const std::string& id, const std::vector<std::string>& values = {}) {
  // Without a translation manager the text id itself is shown, and the values are dropped.
  return TranslationManager::Instance ? TranslationManager::Instance->GetString(id, values) : id;
}

}  // namespace

RemoteJoystickLogIn RemoteJoystickClient::LogInMessage() {
  RemoteJoystickLogIn msg;
  // Sending the index already held lets the host give a reconnecting phone its old seat back; -1
  // asks for a new one.
  msg.index = Instance ? Instance->index : -1;
  return msg;
}

void RemoteJoystickClient::Awake() { Instance = this; }

void RemoteJoystickClient::OnDestroy() {
  if (index != -1) {
    engine::Log::Info("Sent " + std::to_string(sent_) + " data messages as controller " + std::to_string(index));
  }
  // Clears the pointer only if it is still this object, so a newer client that has taken over
  // stays reachable.
  if (Instance == this) Instance = nullptr;
}

void RemoteJoystickClient::Start() {
  if (JoinAddress) {
    JoinDirectly(*JoinAddress);
    return;
  }
  StartListening();
}

void RemoteJoystickClient::StartListening() {
  RemoteJoystickDiscovery* discovery = Discovery.get();
  if (!discovery) {
    engine::Log::Error("The controller app has no discovery: it cannot find a game to steer");
    return;
  }
  discovery->Initialize();
  discovery->StartAsClient();
  SetStatus("controller_searching");
}

void RemoteJoystickClient::JoinDirectly(const std::string& address) {
  RemoteJoystickServer* link = RemoteJoystickServer::Instance;
  if (!link) {
    engine::Log::Error("This program has no controller link; the phone cannot join " + address);
    return;
  }
  engine::Log::Info("Joining the game at " + address + " as a controller");
  ShowJoining(address);
  link->SetupHost(false);
  link->Connect(address);
}

void RemoteJoystickClient::Update() {
  // Runs first, so that the flags the script sets count in this same frame's lift and send.
  if (Script && index != -1) PlayScript();
  const engine::Vector2 stick = StickDirection();
  Input = {stick.x, 0.0f, -stick.y};
  // Gives 1 with no lift button held, 1.5 with up, 0.382 with down, and 0.882 with both.
  Lift = 1.0f;
  if (LiftUp) Lift = 1.5f;
  if (LiftDown) Lift -= 0.618f;
  if (index == -1) return;
  SendWhenDue();
}

engine::Vector2 RemoteJoystickClient::StickDirection() const {
  // Counted from the log-in in unscaled time, the same clock as PlayScript, so stick and buttons
  // come from the same step.
  if (Script && index != -1) return Script->At(static_cast<float>(time().unscaledTimeAsDouble() - loggedInAt_)).stick;
  const engine::VirtualJoystick* stick = Joystick.get();
  return stick ? stick->direction() : engine::Vector2{0.0f, 0.0f};
}

// The script works the controls as fingers would, through the same handlers.
void RemoteJoystickClient::PlayScript() {
  const PhoneControls controls = Script->At(static_cast<float>(time().unscaledTimeAsDouble() - loggedInAt_));
  LiftUp = controls.liftUp;
  LiftDown = controls.liftDown;
  // Acts on a change only. The toggle is then updated without notifying its listeners, since
  // SwitchFire has already been called.
  if (controls.secondary != ShootSecondary) {
    SwitchFire(controls.secondary);
    if (engine::Toggle* fireSwitch = SecondarySwitch.get()) fireSwitch->SetIsOnWithoutNotify(controls.secondary);
  }
  // Fire works on its edges: the start of a hold shoots once and its end calls Recover. Two fire
  // steps in a row are one hold, so a second shot needs a step without fire in between.
  if (controls.fire && !scriptedFireHeld_) ShootPrimaryButton();
  if (!controls.fire && scriptedFireHeld_) Recover();
  scriptedFireHeld_ = controls.fire;
}

// On a schedule of its own, not one interval after the last send: a send comes in the first
// frame at or after its time, and waiting a whole interval from there would lose a little of
// every interval to the frame rate.
void RemoteJoystickClient::SendWhenDue() {
  const float now = time().time();
  if (now < TimeToNextSend) return;
  const float interval = 1.0f / (SendRate > 0.0f ? SendRate : kDefaultSendRate);
  // At 10 sends a second, one due at 2.0 but made at 2.03 is followed by one due at 2.1, not 2.13.
  // After a stall until 2.5 the time 2.1 is already past, so the next is due at 2.6 and the missed
  // sends are skipped instead of sent in a burst.
  TimeToNextSend = TimeToNextSend + interval > now ? TimeToNextSend + interval : now + interval;
  if (RemoteJoystickServer* link = RemoteJoystickServer::Instance) {
    link->SendToAll(RemoteJoystickDataMsg::Create(index, Input, Lift, ShootPrimary, ShootSecondary),
                    RemoteJoystickServer::unreliableChannel);
    ++sent_;
  }
  // The flag stays up until a send is due, so a tap between two sends is not lost; clearing it
  // here puts each press in one message only.
  ShootPrimary = false;
}

void RemoteJoystickClient::ShootPrimaryButton() {
  // Further presses are ignored until Recover, so holding the button does not repeat the shot.
  if (!CanUsePrimary) return;
  ShootPrimary = true;
  CanUsePrimary = false;
}

void RemoteJoystickClient::Disconnect() {
  // Cleared first, so no more data is sent and a later log-in asks for a new seat.
  index = -1;
  if (RemoteJoystickDiscovery* discovery = Discovery.get(); discovery && discovery->running())
    discovery->StopBroadcast();
  if (RemoteJoystickServer* link = RemoteJoystickServer::Instance) link->Shutdown();
  engine().scenes().LoadScene(0);
}

void RemoteJoystickClient::LoggedIn(int32_t granted) {
  // Only the first log-in starts the clock; when a phone that still holds its index is let in
  // again, its script carries on where it was.
  if (index == -1) {
    loggedInAt_ = time().unscaledTimeAsDouble();
    engine::Log::Info("Logged in as controller " + std::to_string(granted));
  }
  index = granted;
  if (engine::Animator* screens = anim.get()) screens->SetTrigger("Controls");
  if (engine::Text* label = ControllerLabel.get())
    label->text = Translate("controller_number", {std::to_string(granted)});
}

void RemoteJoystickClient::ShowJoining(const std::string& hostName) { SetStatus("controller_joining", hostName); }

void RemoteJoystickClient::ShowHostListed() {
  if (engine::GameObject* note = EmptyListNote.get()) note->SetActive(false);
  SetStatus("controller_tap");
}

void RemoteJoystickClient::SetStatus(const std::string& stringId, const std::string& value) {
  if (engine::Text* status = Status.get()) status->text = Translate(stringId, {value});
}

}  // namespace game
