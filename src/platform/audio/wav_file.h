#pragma once

#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/base/result.h"

namespace engine {

// Writes the clip as 16-bit PCM WAV, so that a person can listen to it in any player.
Result<void> WriteWavFile(const AudioClip& clip, const std::string& path);

}  // namespace engine
