#pragma once

namespace engine {

class ComponentRegistry;

// Lets scene and template files use "AudioSource" and "AudioListener" and name mixer groups.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace engine
