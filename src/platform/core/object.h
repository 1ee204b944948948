#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// Base of everything that lives in a scene (game objects and components): a unique,
// increasing integer identity, and a life token that weak handles watch.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int64_t GetInstanceID() const { return id_; }

  // Handles hold a weak reference to this token; it dies when the object is destroyed.
  std::weak_ptr<const void> lifeToken() const { return life_; }

 protected:
  // Called once the engine really destroys the object, so handles read as none from then on,
  // even while the memory is still being torn down.
  void EndLife() { life_.reset(); }

 private:
  int64_t id_;
  std::shared_ptr<const void> life_;
};

}  // namespace engine
