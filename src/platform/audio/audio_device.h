#pragma once

#include <string>

namespace engine {

class AudioRenderer;

// Where mixed sound goes. A device pulls frames from the renderer, on its own thread or when
// told to; Lock keeps the renderer still while the game thread hands commands over.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // False, with a log line, when there is no output to open.
  virtual bool Open(AudioRenderer& renderer) = 0;
  virtual void Close() = 0;
  virtual bool isOpen() const = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  // Called once per frame after the commands are handed over, with the real time that passed.
  virtual void Advance(float realDeltaSeconds) = 0;
  virtual std::string name() const = 0;
};

}  // namespace engine
