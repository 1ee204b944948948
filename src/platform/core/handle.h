#pragma once

#include <memory>
#include <type_traits>

#include "platform/core/object.h"

namespace engine {

// A non-owning reference to a game object or component. It reads as none (nullptr) once the
// target has been destroyed; it never dangles.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT: a handle is naturally assigned from nullptr
  Handle(T* target)          // NOLINT: and from a raw pointer
      : target_(target) {
    if (target) life_ = static_cast<const Object*>(target)->lifeToken();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other)  // NOLINT: upcasts are implicit, like pointers
      : Handle(other.get()) {}

  T* get() const { return life_.expired() ? nullptr : target_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  bool operator==(const Handle& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  void Reset() { *this = Handle(); }

 private:
  T* target_ = nullptr;
  std::weak_ptr<const void> life_;
};

}  // namespace engine
