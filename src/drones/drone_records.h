#pragma once

#include "platform/math/vector3.h"

namespace game {

// A drone's combat values, given by its template.
struct Stats {
  float MaxHP = 100.0f;
  float CurrentHP = 100.0f;
  float SpreadX = 1.0f;
  float SpreadY = 1.0f;
  float Range = 32.0f;

  // Not clamped: a template may start a drone above its maximum.
  float HPRatio() const { return CurrentHP / MaxHP; }
};

// A drone's match statistics; never reset during a match, respawns included.
struct ScoreData {
  int Kills = 0;
  int Deaths = 0;
  float DamageDone = 0.0f;
  float DamageReceived = 0.0f;
  float SelfDamage = 0.0f;
  float SelfKillingDamage = 0.0f;
  float KillingDamage = 0.0f;
  float HealthRecovered = 0.0f;
  float TimeAlive = 0.0f;
};

// The computer pilot's working state.
struct AIData {
  engine::Vector3 targetPosition;
  float TimeToNextSearch = 0.0f;
  float SearchRate = 1.618f;
};

}  // namespace game
