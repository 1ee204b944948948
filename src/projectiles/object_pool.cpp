/*
 * Builds a queue of inactive copies for each tag at the start, then hands them out in rotation.
 * Both Spawn overloads take their object from Next and activate it; users give it back just by
 * deactivating it.
 */
#include "projectiles/object_pool.h"

#include "platform/core/content/instantiate.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"
#include "platform/log/log_text.h"

namespace game {

void ObjectPool::Start() { BuildQueues(); }

void ObjectPool::BuildQueues() {
  for (const Pool& definition : pools) {
    if (pool.count(definition.Tag)) {
      engine::Log::Error("The pool tag \"" + engine::EscapeForLog(definition.Tag) + "\" is defined twice; the remaining pools are not built");
      break;
    }
    std::deque<engine::Handle<engine::GameObject>> queue;
    for (int i = 0; i < definition.Size; ++i) {
      engine::GameObject* copy = engine::Instantiate(definition.template_, scene());
      if (!copy) {
        engine::Log::Error("The pool \"" + engine::EscapeForLog(definition.Tag) + "\" has no template");
        // The queue keeps the copies made so far. If it is empty, Next treats the tag as unknown.
        break;
      }
      copy->SetActive(false);
      queue.emplace_back(copy);
    }
    pool.emplace(definition.Tag, std::move(queue));
  }
  // The definitions are used up, so another BuildQueues call would add nothing.
  pools.clear();
}

engine::GameObject* ObjectPool::Next(const std::string& tag) {
  const auto found = pool.find(tag);
  if (found == pool.end() || found->second.empty()) {
    engine::Log::Warning(engine::EscapeForLog(tag) + " not found in pool");
    return nullptr;
  }
  auto& queue = found->second;
  // The head goes straight to the back, whether or not it is still in use. With two copies, the
  // third spawn reuses the first.
  engine::Handle<engine::GameObject> head = queue.front();
  queue.pop_front();
  queue.push_back(head);
  return head.get();
}

engine::GameObject* ObjectPool::Spawn(const std::string& tag) {
  engine::GameObject* object = Next(tag);
  if (object) object->SetActive(true);
  return object;
}

engine::GameObject* ObjectPool::Spawn(const std::string& tag, const engine::Vector3& position,
                                      const engine::Quaternion& rotation) {
  engine::GameObject* object = Next(tag);
  if (!object) return nullptr;
  // The pose is set before activation, so OnEnable handlers already see the final place.
  object->transform().SetPosition(position);
  object->transform().SetRotation(rotation);
  object->SetActive(true);
  return object;
}

}  // namespace game
