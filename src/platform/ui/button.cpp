/*
 * Submit and pointer clicks both arrive at Press, which checks interactability each time.
 */
#include "platform/ui/button.h"

namespace engine {

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
