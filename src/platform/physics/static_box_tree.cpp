/*
 * Builds and edits a four-way tree of boxes and walks it with a ray. Build sorts places into ever
 * smaller groups through AddNode and Split; Remove, Rename and Insert then change single lanes
 * without adding nodes or altering the bounds of inner ones. `children` and `laneOf_` mirror each
 * other, so every edit must update both. Collect is const but writes the shared `stack_`, so two
 * calls on one tree must not run at the same time.
 */
#include "platform/physics/static_box_tree.h"

#include <algorithm>
#include <array>
#include <limits>

namespace engine {
namespace {

struct Bounds {
  // Starts inside out, low above high, so that the first box added sets every side.
  float low[3] = {kNowhere, kNowhere, kNowhere};
  float high[3] = {-kNowhere, -kNowhere, -kNowhere};

  void Add(const float (&otherLow)[3], const float (&otherHigh)[3]) {
    for (int axis = 0; axis < 3; ++axis) {
      low[axis] = std::min(low[axis], otherLow[axis]);
      high[axis] = std::max(high[axis], otherHigh[axis]);
    }
  }
  void Add(const StaticBoxTree::Box& box) { Add(box.low, box.high); }
  void Add(const Bounds& other) { Add(other.low, other.high); }
  StaticBoxTree::Box AsBox() const { return {{low[0], low[1], low[2]}, {high[0], high[1], high[2]}}; }
  // Half the surface: how likely a ray from anywhere is to pass the box.
  float Area() const {
    const float x = high[0] - low[0], y = high[1] - low[1], z = high[2] - low[2];
    return x * y + y * z + z * x;
  }
};

// Shared faces count as held; the negated test makes a NaN bound count as not held.
bool Holds(const StaticBoxTree::Box& outer, const StaticBoxTree::Box& inner) {
  for (int axis = 0; axis < 3; ++axis) {
    if (!(outer.low[axis] <= inner.low[axis] && inner.high[axis] <= outer.high[axis])) return false;
  }
  return true;
}

float AreaOf(const StaticBoxTree::Box& box) {
  Bounds bounds;
  bounds.Add(box);
  return bounds.Area();
}

}  // namespace

void StaticBoxTree::Build(const std::vector<Box>& boxes) {
  nodes_.clear();
  nodeBounds_.clear();
  laneOf_.assign(boxes.size(), kNoLane);
  // Borrowed from the caller for the length of the build and reset below, so the tree never keeps
  // a pointer to a vector that may go away.
  boxes_ = &boxes;
  places_.resize(boxes.size());
  for (uint32_t i = 0; i < places_.size(); ++i) places_[i] = i;
  constexpr float kAll = std::numeric_limits<float>::infinity();
  // Without boxes there is no root, so Insert returns false and Collect finds nothing.
  if (!boxes.empty()) AddNode({0, static_cast<uint32_t>(boxes.size())}, {{-kAll, -kAll, -kAll}, {kAll, kAll, kAll}});
  boxes_ = nullptr;
  // One slot per node is enough for Collect to push without checking the size, and later edits add
  // no nodes.
  stack_.assign(std::max<size_t>(nodes_.size(), 1), 0);
}

void StaticBoxTree::Remove(uint32_t place) {
  if (place >= laneOf_.size() || laneOf_[place] == kNoLane) return;
  // Undoes node * 4 + lane: 14 means node 3, lane 2.
  const auto node = static_cast<size_t>(laneOf_[place] / 4);
  const auto lane = static_cast<unsigned>(laneOf_[place] % 4);
  // The child, its bounds, its bit and its `laneOf_` entry go together. Bounds further up stay as
  // they were, which leaves room for a box to return.
  nodes_[node].children[lane] = kNoChild;
  nodes_[node].bounds.Clear(lane);
  nodes_[node].boxLanes &= ~(1u << lane);
  laneOf_[place] = kNoLane;
}

void StaticBoxTree::Rename(uint32_t from, uint32_t to) {
  if (from >= laneOf_.size()) return;
  if (to >= laneOf_.size()) laneOf_.resize(to + 1, kNoLane);
  const int32_t at = laneOf_[from];
  // Cleared before `to` is written, so renaming a place to itself keeps its lane.
  laneOf_[from] = kNoLane;
  laneOf_[to] = at;
  if (at != kNoLane) nodes_[static_cast<size_t>(at / 4)].children[at % 4] = ~static_cast<int32_t>(to);
}

// Scans every node, so the cost grows with the tree. On success the box fits within bounds that
// the nodes above already cover, so nothing above needs to change.
bool StaticBoxTree::Insert(uint32_t place, const Box& box) {
  // The smallest node that holds the box and has room; the root holds every box.
  size_t best = nodes_.size();
  float bestArea = 0.0f;
  for (size_t node = 0; node < nodes_.size(); ++node) {
    const int32_t* children = nodes_[node].children;
    const bool room = children[0] == kNoChild || children[1] == kNoChild || children[2] == kNoChild ||
                      children[3] == kNoChild;
    if (!room || !Holds(nodeBounds_[node], box)) continue;
    // An infinite area makes the root the last choice, kept only when no smaller node fits.
    const float area = node == 0 ? std::numeric_limits<float>::infinity() : AreaOf(nodeBounds_[node]);
    if (best == nodes_.size() || area < bestArea) {
      best = node;
      bestArea = area;
    }
  }
  if (best == nodes_.size()) return false;
  Node& node = nodes_[best];
  const auto lane = static_cast<unsigned>(std::find(node.children, node.children + 4, kNoChild) - node.children);
  // The complement makes every box negative (place 0 is -1, place 5 is -6) while node indices are
  // zero or more, so one integer tells them apart.
  node.children[lane] = ~static_cast<int32_t>(place);
  node.bounds.Put(lane, box.low, box.high);
  node.boxLanes |= 1u << lane;
  if (place >= laneOf_.size()) laneOf_.resize(place + 1, kNoLane);
  laneOf_[place] = static_cast<int32_t>(best * 4 + lane);
  return true;
}

// Returns the index of the node made for `range`, after adding the nodes below it. Groups are
// neighbouring slices of `places_`; a group of one becomes a box lane, a larger one a child node.
// Five boxes may end up as groups of 2, 1, 1 and 1: one child node and three boxes.
int32_t StaticBoxTree::AddNode(Range range, const Box& nodeBounds) {
  const auto boundsOf = [this](Range group) {
    Bounds bounds;
    for (uint32_t i = group.begin; i < group.end; ++i) bounds.Add((*boxes_)[places_[i]]);
    return bounds;
  };
  // Up to four groups: the widest of those that hold more than one box is split in two.
  std::array<Range, 4> groups{};
  std::array<Bounds, 4> bounds{};
  size_t groupCount = 1;
  groups[0] = range;
  bounds[0] = boundsOf(range);
  while (groupCount < groups.size()) {
    // groupCount stands for "none found yet".
    size_t widest = groupCount;
    for (size_t g = 0; g < groupCount; ++g) {
      if (groups[g].size() > 1 && (widest == groupCount || bounds[g].Area() > bounds[widest].Area())) widest = g;
    }
    // Every group is down to one box; three boxes, for instance, leave the fourth lane empty.
    if (widest == groupCount) break;
    const uint32_t middle = Split(groups[widest]);
    groups[groupCount] = {middle, groups[widest].end};
    groups[widest].end = middle;
    bounds[widest] = boundsOf(groups[widest]);
    bounds[groupCount] = boundsOf(groups[groupCount]);
    ++groupCount;
  }

  // The index is taken before any child is added, so the root is node 0, where Collect starts.
  const auto index = static_cast<int32_t>(nodes_.size());
  nodes_.emplace_back();
  nodeBounds_.push_back(nodeBounds);
  // Lanes beyond groupCount keep these values, which mark them as empty for Insert and Collect.
  for (unsigned lane = 0; lane < 4; ++lane) {
    nodes_[index].bounds.Clear(lane);
    nodes_[index].children[lane] = kNoChild;
  }
  for (size_t g = 0; g < groupCount; ++g) {
    int32_t child;
    if (groups[g].size() == 1) {
      const uint32_t place = places_[groups[g].begin];
      child = ~static_cast<int32_t>(place);
      laneOf_[place] = index * 4 + static_cast<int32_t>(g);
      nodes_[static_cast<size_t>(index)].boxLanes |= 1u << g;
    } else {
      // The child is given the same bounds as this lane, so what Insert checks agrees with what a
      // ray is tested against.
      child = AddNode(groups[g], bounds[g].AsBox());
    }
    Node& node = nodes_[static_cast<size_t>(index)];  // the vector may have grown
    node.bounds.Put(static_cast<unsigned>(g), bounds[g].low, bounds[g].high);
    node.children[g] = child;
  }
  return index;
}

// Splits a range of at least two boxes where the two halves are least likely to be passed,
// each weighed by its count. The boxes are sorted into bins by their centre along each axis
// and the cuts between bins are tried; boxes whose centres all coincide are halved.
uint32_t StaticBoxTree::Split(Range range) {
  constexpr int kBins = 12;
  const std::vector<Box>& boxes = *boxes_;
  // Twice the centre; the factor does not matter because only order and ratios are used.
  const auto centre = [&boxes](uint32_t place, int axis) { return boxes[place].low[axis] + boxes[place].high[axis]; };
  float least[3] = {kNowhere, kNowhere, kNowhere};
  float most[3] = {-kNowhere, -kNowhere, -kNowhere};
  for (uint32_t i = range.begin; i < range.end; ++i) {
    for (int axis = 0; axis < 3; ++axis) {
      least[axis] = std::min(least[axis], centre(places_[i], axis));
      most[axis] = std::max(most[axis], centre(places_[i], axis));
    }
  }
  // Call only for an axis whose centres differ, or the scale divides by zero. With centres from 0
  // to 24 the scale is 0.5: 9 falls in bin 4, and 24 would give 12, so it is held to bin 11.
  const auto binOf = [&](uint32_t place, int axis) {
    const float scale = kBins / (most[axis] - least[axis]);
    return std::min(kBins - 1, static_cast<int>((centre(place, axis) - least[axis]) * scale));
  };

  float bestCost = std::numeric_limits<float>::infinity();
  int bestAxis = -1;
  int bestCut = 0;  // bins below it go left
  for (int axis = 0; axis < 3; ++axis) {
    if (!(most[axis] > least[axis])) continue;
    std::array<Bounds, kBins> binBounds{};
    std::array<uint32_t, kBins> binCount{};
    for (uint32_t i = range.begin; i < range.end; ++i) {
      const int bin = binOf(places_[i], axis);
      binBounds[bin].Add(boxes[places_[i]]);
      ++binCount[bin];
    }
    // Entry b holds the cost of bins b to 11, summed from the right, so that the sweep from the
    // left can price each cut without going over the boxes again.
    std::array<float, kBins> rightCost{};
    Bounds right;
    uint32_t rightCount = 0;
    for (int bin = kBins - 1; bin > 0; --bin) {
      right.Add(binBounds[bin]);
      rightCount += binCount[bin];
      // An empty side costs 0, since the area of inside-out bounds has no meaning.
      rightCost[bin] = rightCount ? right.Area() * static_cast<float>(rightCount) : 0.0f;
    }
    Bounds left;
    uint32_t leftCount = 0;
    for (int cut = 1; cut < kBins; ++cut) {
      left.Add(binBounds[cut - 1]);
      leftCount += binCount[cut - 1];
      // Cuts that leave one side empty are skipped; otherwise AddNode would recurse on the same
      // range without end.
      if (leftCount == 0 || leftCount == range.size()) continue;
      const float cost = left.Area() * static_cast<float>(leftCount) + rightCost[cut];
      if (cost < bestCost) {
        bestCost = cost;
        bestAxis = axis;
        bestCut = cut;
      }
    }
  }
  const auto first = places_.begin() + range.begin;
  const auto last = places_.begin() + range.end;
  // With at least two boxes, both halves still get one.
  if (bestAxis < 0) return range.begin + range.size() / 2;
  // Uses the same bins as the counting above, so the left part holds exactly the boxes that were
  // priced there and the result is a proper middle.
  return static_cast<uint32_t>(
      std::partition(first, last, [&](uint32_t place) { return binOf(place, bestAxis) < bestCut; }) -
      places_.begin());
}

// Goes depth first with an explicit stack, pushing nodes whose lanes pass the test and collecting
// boxes. The cheaper MayMeet rules out whole nodes first.
void StaticBoxTree::Collect(const RayLanes& ray, std::vector<uint32_t>& found) const {
  found.clear();
  if (nodes_.empty()) return;
  int32_t* const stack = stack_.data();
  size_t depth = 0;
  stack[depth++] = 0;
  while (depth > 0) {
    const Node& node = nodes_[static_cast<size_t>(stack[--depth])];
    // Lanes that hold nodes need only be near; those that hold boxes must be met.
    const unsigned near = ray.MayMeet(node.bounds);
    if (near == 0) continue;
    // Once a near lane holds a box, the exact test is applied to the node lanes as well. Each
    // round takes the lowest set bit and clears it: 1010 in binary visits lane 1, then lane 3.
    for (unsigned met = (near & node.boxLanes) != 0 ? ray.Meets(node.bounds) : near; met != 0; met &= met - 1) {
      const int32_t child = node.children[__builtin_ctz(met)];
      if (child >= 0) {
        stack[depth++] = child;
      } else if (child != kNoChild) {
        // A second complement gives back the place.
        found.push_back(static_cast<uint32_t>(~child));
      }
    }
  }
  // The walk finds boxes in tree order, which changes with each build, so sorting is what makes
  // the order ascending.
  if (found.size() > 1) std::sort(found.begin(), found.end());
}

}  // namespace engine
