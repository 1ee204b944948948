#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/audio/mixer_group.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {
class AudioSource;
}

namespace game {

// The named sounds of the whole run, played by name.
class AudioManager : public engine::Component {
 public:
  struct Sound {
    std::string Name;
    std::string Clip;
    engine::MixerGroup mixer = engine::MixerGroup::Effects;
  };

  static AudioManager* Instance;

  std::vector<Sound> sounds;
  std::map<std::string, engine::Handle<engine::AudioSource>> sources;

  void Play(const std::string& name);
  engine::AudioSource* GetAudioSource(const std::string& name) const;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

// The menus' sounds, on the object of a scene's event system: a tick when the selection moves
// and a confirm when a control is used. They go through the run's sound registry, so the
// sounds of the first scene serve every later one.
class MenuSounds : public engine::Component {
 public:
  std::string moveSound = "menu_move";
  std::string submitSound = "menu_click";

 protected:
  void Start() override;
};

}  // namespace game
