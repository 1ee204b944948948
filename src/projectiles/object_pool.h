#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/content/field_codec.h"
#include "platform/core/handle.h"

namespace game {

// The match's pooled spawner: every short-lived object is made once at the start and reused in
// turn, so play never creates or destroys scene objects.
class ObjectPool : public engine::Component {
 public:
  struct Pool {
    std::string Tag;
    engine::Template template_;
    int Size = 0;
  };

  std::vector<Pool> pools;
  std::map<std::string, std::deque<engine::Handle<engine::GameObject>>> pool;

  // The next object of the tag, activated where it last was; nothing (and a log line) for a
  // tag without a queue.
  engine::GameObject* Spawn(const std::string& tag);
  // The same, placed and turned before it is activated.
  engine::GameObject* Spawn(const std::string& tag, const engine::Vector3& position, const engine::Quaternion& rotation);

 protected:
  void Start() override;

 private:
  engine::GameObject* Next(const std::string& tag);
  void BuildQueues();
};

}  // namespace game
