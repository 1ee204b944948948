/*
 * Keeps matches in memory under one mutex, with two further maps that tie each id to a sequence
 * number so that visits follow creation order. Insert and Erase must change all three maps under
 * the same lock. Callbacks run with that non-recursive mutex held, so they must not call back into
 * the store.
 */
#include "memory_match_store.h"

#include <utility>

namespace lobby {

bool MemoryMatchStore::Insert(MatchRecord match) {
  const std::lock_guard lock(mutex_);
  // Copied out first, because the record is moved in the next call.
  const uint64_t id = match.networkId;
  // A duplicate id leaves the existing match as it was and uses no sequence number.
  if (!matches_.emplace(id, std::move(match)).second) return false;
  creationOrder_[nextSequence_] = id;
  sequenceOf_[id] = nextSequence_++;
  return true;
}

bool MemoryMatchStore::Update(uint64_t networkId, const std::function<void(MatchRecord& match)>& change) {
  const std::lock_guard lock(mutex_);
  const auto found = matches_.find(networkId);
  if (found == matches_.end()) return false;
  change(found->second);
  return true;
}

bool MemoryMatchStore::Erase(uint64_t networkId) {
  const std::lock_guard lock(mutex_);
  if (matches_.erase(networkId) == 0) return false;
  const auto sequence = sequenceOf_.find(networkId);
  creationOrder_.erase(sequence->second);
  sequenceOf_.erase(sequence);
  return true;
}

std::optional<MatchRecord> MemoryMatchStore::Find(uint64_t networkId) const {
  const std::lock_guard lock(mutex_);
  const auto found = matches_.find(networkId);
  if (found == matches_.end()) return std::nullopt;
  return found->second;
}

void MemoryMatchStore::ForEach(const std::function<void(const MatchRecord& match)>& visit) const {
  const std::lock_guard lock(mutex_);
  // Sequence numbers only grow, so the map's key order is creation order.
  for (const auto& [sequence, id] : creationOrder_) visit(matches_.at(id));
}

size_t MemoryMatchStore::Count() const {
  const std::lock_guard lock(mutex_);
  return matches_.size();
}

}  // namespace lobby
