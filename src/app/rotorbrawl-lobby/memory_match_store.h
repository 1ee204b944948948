#pragma once

#include <map>
#include <mutex>

#include "match_store.h"

namespace lobby {

// The match table of one process: in memory, guarded for the HTTP and relay threads.
class MemoryMatchStore final : public MatchStore {
 public:
  bool Insert(MatchRecord match) override;
  bool Update(uint64_t networkId, const std::function<void(MatchRecord& match)>& change) override;
  bool Erase(uint64_t networkId) override;
  std::optional<MatchRecord> Find(uint64_t networkId) const override;
  void ForEach(const std::function<void(const MatchRecord& match)>& visit) const override;
  size_t Count() const override;

 private:
  mutable std::mutex mutex_;
  std::map<uint64_t, MatchRecord> matches_;
  std::map<uint64_t, uint64_t> creationOrder_;  // sequence number -> network id
  std::map<uint64_t, uint64_t> sequenceOf_;     // network id -> sequence number
  uint64_t nextSequence_ = 0;
};

}  // namespace lobby
