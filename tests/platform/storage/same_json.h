#pragma once

#include <cstring>

#include "platform/storage/json.h"

namespace testsupport {

// Whether two values are the same down to the kind of every number and the bits of every
// double, which == does not look at (it takes 1, 1u and 1.0 for equal, and 0.0 for -0.0).
inline bool IsSameJson(const engine::Json& a, const engine::Json& b) {
  using engine::Json;
  if (a.type() != b.type() || a.size() != b.size()) return false;
  switch (a.type()) {
    case Json::value_t::object:
      for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i.key() != j.key() || !IsSameJson(*i, *j)) return false;
      }
      return true;
    case Json::value_t::array:
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (!IsSameJson(a[i], b[i])) return false;
      }
      return true;
    case Json::value_t::number_float: {
      const double x = a.get<double>();
      const double y = b.get<double>();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default:
      return a == b;
  }
}

}  // namespace testsupport
