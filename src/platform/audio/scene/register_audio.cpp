/*
 * Describes the sound components to the registry, tying each field name used in content files to a
 * member, so renaming a string here breaks the files that use it.
 */
#include "platform/audio/scene/register_audio.h"

#include "platform/audio/scene/audio_source.h"
#include "platform/core/content/component_registry.h"

namespace engine {

void RegisterAudioComponents(ComponentRegistry& registry) {
  // These numbers must equal the values of MixerGroup, or a file naming one group would route its
  // sound to another.
  registry.RegisterEnum<MixerGroup>({{{"Master", 0}, {"Music", 1}, {"Effects", 2}}});
  // The lower distance bound, 0.01, equals the shortest minimum distance that the spatial code
  // works with.
  registry.Register<AudioSource>("AudioSource", [](RecordFields<AudioSource>& f) {
    f.Add("clip", &AudioSource::clip)
        .Add("output", &AudioSource::output)
        .Add("volume", &AudioSource::volume)
        .Add("pitch", &AudioSource::pitch)
        .Add("loop", &AudioSource::loop)
        .Add("playOnAwake", &AudioSource::playOnAwake)
        .Add("spatialBlend", &AudioSource::spatialBlend, Range<float>{0.0f, 1.0f})
        .Add("minDistance", &AudioSource::minDistance, Range<float>{0.01f, 1.0e5f})
        .Add("maxDistance", &AudioSource::maxDistance, Range<float>{0.01f, 1.0e5f});
  });
  registry.Register<AudioListener>("AudioListener", [](RecordFields<AudioListener>& f) { f.Add("priority", &AudioListener::priority); });
}

}  // namespace engine
