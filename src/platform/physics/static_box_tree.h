#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/ray_lanes.h"

namespace engine {

// Boxes that seldom change, grouped four to a node by where they are, so that a ray tests the
// few groups it passes rather than every box. A box that goes leaves its lane empty; one that
// comes takes an empty lane of a node whose bounds hold it (a box that comes back where it
// was finds its old lane); where none has, the tree must be built again.
class StaticBoxTree {
 public:
  struct Box {
    float low[3];
    float high[3];
  };

  // The boxes are known by their place in `boxes` from here on.
  void Build(const std::vector<Box>& boxes);
  // Takes out the box at `place`, if the tree holds one there.
  void Remove(uint32_t place);
  // The box known by `from` is known by `to` from here on; `to` holds none.
  void Rename(uint32_t from, uint32_t to);
  // Puts in `box` at `place`, which holds none. False if no node has room for it, and the
  // tree must be built again before it finds that box.
  bool Insert(uint32_t place, const Box& box);
  // Puts into `found` the places of the boxes that `ray` meets, in ascending order: exactly
  // those that testing each box on its own would give.
  void Collect(const RayLanes& ray, std::vector<uint32_t>& found) const;

 private:
  // Four lanes, each a box or a node holding boxes within the lane's bounds.
  struct Node {
    FourBoxes bounds;
    // A node's index, or the complement of a box's place; unused lanes hold kNoChild.
    int32_t children[4];
    // The lanes that hold a box, as bits.
    unsigned boxLanes = 0;
  };
  static constexpr int32_t kNoChild = INT32_MIN;

  struct Range {
    uint32_t begin;
    uint32_t end;
    uint32_t size() const { return end - begin; }
  };

  static constexpr int32_t kNoLane = -1;

  int32_t AddNode(Range range, const Box& bounds);
  uint32_t Split(Range range);

  std::vector<Node> nodes_;
  // Per node, the bounds its parent's lane holds for it (everywhere, for the root).
  std::vector<Box> nodeBounds_;
  // Per place, the node and lane that hold its box (node * 4 + lane), or kNoLane.
  std::vector<int32_t> laneOf_;
  // Used while building: the boxes, and their places in the order the nodes take them.
  const std::vector<Box>* boxes_ = nullptr;
  std::vector<uint32_t> places_;
  // The walk's stack; each node is on it at most once.
  mutable std::vector<int32_t> stack_;
};

}  // namespace engine
