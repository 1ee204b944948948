#pragma once

#include <string>

#include "platform/audio/audio_clip.h"

namespace engine {

// Writes the clip as 16-bit PCM WAV, so that a person can listen to it in any player.
// False, with a log line, when the file cannot be written.
bool WriteWavFile(const AudioClip& clip, const std::string& path);

}  // namespace engine
