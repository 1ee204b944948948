/*
 * Deactivates its object Duration after each enable, ready for reuse.
 */
#include "projectiles/effect_lifetime.h"

#include "platform/core/game_object.h"

namespace game {

void EffectLifetime::OnEnable() {
  After(Duration, [this] { gameObject().SetActive(false); });
}

}  // namespace game
