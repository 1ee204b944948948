// GameEngine: the match loop, the pause menu and the timed continuations.
#include <algorithm>
#include <cmath>

#include "drones/drone_controller.h"
#include "frontend/options_manager.h"
#include "input/multi_input.h"
#include "match/game_engine.h"
#include "match/spawn_point.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/random/random.h"
#include "platform/render/scene/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "presentation/in_game_ui_manager.h"

namespace game {
namespace {

constexpr engine::Color kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
constexpr engine::Color kOrange{1.0f, 0.5f * 235.0f / 255.0f, 0.5f * 4.0f / 255.0f, 1.0f};
constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kPauseTransition = 0.382f;
constexpr float kResumeTransition = 0.01f;

}  // namespace

void GameEngine::Update() {
  if (MultiInput::IsUp("Pause") && !HasEnded && !OptionsPanelIsOpen()) TooglePause();
  if (Gamemode == Gamemode::Network && !RunNetworkFrame()) return;
  if (Gametype == Gametype::Lives) {
    RunLivesRule();
  } else {
    RunClock();
  }
  SortRegistries();
}

void GameEngine::RunLivesRule() {
  if (Clock) Clock->text = "";
  int withLives = 0;
  int humansWithLives = 0;
  for (const auto& handle : DroneController::allDrones) {
    const DroneController* drone = handle.get();
    if (!drone || drone->Lives() < 1) continue;
    ++withLives;
    if (drone->owner != Owner::CPU) ++humansWithLives;
  }
  if ((humansWithLives == 0 || withLives <= 1) && !HasEnded) EndGame();
}

void GameEngine::RunClock() {
  CountDown(time().deltaTime());
  ShowClock(Timer);
  // A clock that is no number any more has run out as well.
  if (!(Timer > 0.0f) && !HasEnded) EndGame();
}

// Subtracting each frame's time from a float loses a little every frame, enough to end a
// day-long match 3 % late. The count runs in double; Timer holds it as the float it is.
void GameEngine::CountDown(float seconds) {
  if (Timer != timerCounted_) secondsLeft_ = Timer;
  secondsLeft_ -= seconds;
  Timer = static_cast<float>(secondsLeft_);
  timerCounted_ = Timer;
}

std::string GameEngine::ClockText(float timer) {
  if (!(timer > 0.0f)) return "0:00";  // NaN included
  // Beyond this the minutes would not fit the integer they are counted in; no match lasts
  // that long.
  constexpr double kLongestShown = 1e12;
  const double left = std::min(static_cast<double>(timer), kLongestShown);
  long long minutes = static_cast<long long>(std::floor(left / 60.0));
  long long seconds = static_cast<long long>(std::nearbyint(left - 60.0 * static_cast<double>(minutes)));
  if (seconds >= 60) {
    minutes += 1 + (seconds - 60) / 60;
    seconds = (seconds - 60) % 60;
  }
  return std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

void GameEngine::ShowClock(float timer) {
  engine::Text* clock = Clock.get();
  if (clock) clock->text = ClockText(timer);
  if (!(timer > 0.0f)) {
    if (clock) clock->color = kRed;
    return;
  }
  if (timer <= 10.0f) {
    if (clock) clock->color = kOrange;
    DamageMultiplier = 2.0f;
  } else if (timer <= 30.0f) {
    if (clock) clock->color = kYellow;
    DamageMultiplier = 1.5f;
  }
}

void GameEngine::SortRegistries() {
  auto& drones = DroneController::drones;
  auto& all = DroneController::allDrones;
  auto ranksAbove = [](const engine::Handle<DroneController>& a, const engine::Handle<DroneController>& b) {
    return a->CompareTo(b.get()) < 0;
  };
  // Ranks change only now and then; a list already in order is left as the sort would leave it.
  auto rank = [&ranksAbove](std::vector<engine::Handle<DroneController>>& list) {
    if (!std::is_sorted(list.begin(), list.end(), ranksAbove)) std::stable_sort(list.begin(), list.end(), ranksAbove);
  };
  std::erase_if(drones, [](const auto& d) { return !d; });
  rank(drones);
  // A drone whose object no longer exists cannot be ranked: the list is then rebuilt from the
  // flying drones, as it is when it holds more drones than a match has slots.
  const bool broken = std::any_of(all.begin(), all.end(), [](const auto& d) { return !d; });
  if (broken) {
    all = drones;
  } else {
    rank(all);
  }
  if (all.size() > static_cast<size_t>(DroneCount)) all = drones;
}

void GameEngine::LateUpdate() {
  if (!HasEnded) PlaceListener();
}

void GameEngine::PlaceListener() {
  engine::GameObject* listener = Listener.get();
  if (!listener) return;
  const engine::Handle<engine::Camera> cameras[4] = {pcamera1, pcamera2, pcamera3, pcamera4};
  int count = 0;
  switch (Gamemode) {
    case Gamemode::FourPlayers: count = 4; break;
    case Gamemode::ThreePlayers: count = 3; break;
    case Gamemode::TwoPlayers: count = 2; break;
    default:
      if (engine::Camera* first = pcamera1.get()) {
        listener->transform().SetPositionAndRotation(first->transform().position(), first->transform().rotation());
      }
      return;
  }
  engine::Vector3 low, high;  // an empty box at the origin, grown to take in the cameras
  for (int i = 0; i < count; ++i) {
    if (const engine::Camera* camera = cameras[i].get()) {
      low = engine::Min(low, camera->transform().position());
      high = engine::Max(high, camera->transform().position());
    }
  }
  listener->transform().SetPosition((low + high) * 0.5f);
}

void GameEngine::TooglePause() {
  IsPaused = !IsPaused;
  if (Gamemode != Gamemode::Network) engine().time().SetTimeScale(IsPaused ? 0.0f : 1.0f);
  if (IsPaused) {
    PausedSnapshot.TransitionTo(engine(), kPauseTransition);
    engine::EventSystem::Select(engine(), FirstSelected.get());
  } else {
    DefaultSnapshot.TransitionTo(engine(), kResumeTransition);
  }
  if (PauseMenu) PauseMenu->SetActive(IsPaused);
}

void GameEngine::PauseGame() {
  IsPaused = true;
  if (Gamemode != Gamemode::Network) engine().time().SetTimeScale(0.0f);
  PausedSnapshot.TransitionTo(engine(), kPauseTransition);
  if (PauseMenu) PauseMenu->SetActive(true);
  engine::EventSystem::Select(engine(), FirstSelected.get());
}

void GameEngine::ResumeGame() {
  IsPaused = false;
  if (Gamemode != Gamemode::Network) engine().time().SetTimeScale(1.0f);
  DefaultSnapshot.TransitionTo(engine(), kResumeTransition);
  if (PauseMenu) PauseMenu->SetActive(false);
}

void GameEngine::ReturnToMainMenu() {
  engine().time().SetTimeScale(1.0f);
  DefaultSnapshot.TransitionTo(engine(), kResumeTransition);
  DroneController::allDrones.clear();
  ResetMatchSettings();
  engine().scenes().LoadScene(0);
}

void GameEngine::OpenOptions() { OpenOptionsFor(OptionsButton.get()); }

void GameEngine::ExitGame() { engine().Quit(); }

void GameEngine::Respawn(float seconds, DroneController& drone) {
  engine::Handle<DroneController> handle(&drone);
  After(seconds, [handle] {
    DroneController* d = handle.get();
    // A drone flown elsewhere may be back already, where its own machine respawned it.
    if (!d || d->gameObject().activeSelf()) return;
    d->gameObject().SetActive(true);
    d->transform().SetPosition(SpawnPoint::RandomPoint());
    d->transform().SetRotation(RandomYaw());
    d->stats.CurrentHP = d->stats.MaxHP;
    d->weapon = Weapon::None;
    if (d->Flyswatter) d->Flyswatter->SetActive(false);
    d->CanUsePrimary = true;
    d->BouncyBullets = 0;
    if (InGameUIManager* hud = d->gui.get()) {
      hud->UpdateHPBar();
      hud->UpdateWeaponSlot();
    }
  });
}

void GameEngine::Reactivate(engine::GameObject& object, float when) {
  engine::Handle<engine::GameObject> handle(&object);
  After(when, [handle] {
    if (engine::GameObject* o = handle.get()) o->SetActive(true);
  });
}

void GameEngine::TurnOffFlyswatter(DroneController& drone) {
  engine::Handle<DroneController> handle(&drone);
  After(FlyswatterDuration, [handle] {
    DroneController* d = handle.get();
    if (!d) return;
    if (d->Flyswatter) d->Flyswatter->SetActive(false);
    d->CanUsePrimary = true;
  });
}

}  // namespace game
