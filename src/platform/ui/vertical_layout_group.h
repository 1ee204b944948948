#pragma once

#include "platform/core/component.h"

namespace engine {

struct RectOffset {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

// Stacks the active children that have a rect transform from the top down, in child order,
// each keeping its own height and pivot; with `childControlWidth` they span the container's
// width inside the padding. Rows made from a template under a list (a results table) line up
// this way. It arranges late in every frame, and at once when asked.
class VerticalLayoutGroup : public Component {
 public:
  RectOffset padding;
  float spacing = 0.0f;
  bool childControlWidth = true;

  void Arrange();
  // The height the stacked children take, padding included.
  float preferredHeight() const { return preferredHeight_; }

 protected:
  void Start() override { Arrange(); }
  void LateUpdate() override { Arrange(); }

 private:
  float preferredHeight_ = 0.0f;
};

}  // namespace engine
