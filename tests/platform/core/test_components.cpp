/*
 * Holds the one definition of the shared KeptSingleton pointer, null until claimed.
 */
#include "test_components.h"

namespace engine::testing {

KeptSingleton* KeptSingleton::Instance = nullptr;

}  // namespace engine::testing
