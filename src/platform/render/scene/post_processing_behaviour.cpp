#include "platform/render/scene/post_processing_behaviour.h"


namespace engine {

}  // namespace engine
