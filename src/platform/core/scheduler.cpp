/*
 * Holds functions to run later for a component, each due at a time on one clock. RunDue moves the
 * due entries from entries_ to ready_, then sorts and runs them; cancelling marks entries in
 * either list, and a later RunDue sweeps them out. The owner's count of open entries lets
 * CancelAllOf return early, so Release lowers it just once per entry.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace engine {

ContinuationId Scheduler::Schedule(Component& owner, ContinuationClock clock, double due, std::function<void()> run) {
  const ContinuationId id = nextId_++;
  entries_.push_back(Entry{id, Handle<Component>(&owner), clock, due, std::move(run)});
  ++owner.scheduledContinuations_;
  return id;
}

void Scheduler::Release(Entry& entry) {
  if (entry.cancelled) return;
  entry.cancelled = true;
  if (Component* owner = entry.owner.get()) --owner->scheduledContinuations_;
}

void Scheduler::Cancel(ContinuationId id) {
  for (auto* list : {&entries_, &ready_}) {
    for (Entry& entry : *list) {
      if (entry.id == id) Release(entry);
    }
  }
}

void Scheduler::CancelAllOf(Component& owner) {
  if (owner.scheduledContinuations_ == 0) return;
  for (auto* list : {&entries_, &ready_}) {
    for (Entry& entry : *list) {
      if (entry.owner.get() == &owner) Release(entry);
    }
  }
}

size_t Scheduler::pendingCount() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) {
    return !e.cancelled && e.owner.get() != nullptr;
  }));
}

void Scheduler::RunDue(ContinuationClock clock, double now) {
  // A nested call would clear ready_ under the loop below.
  if (running_) return;
  running_ = true;
  auto isDue = [clock, now](const Entry& e) { return !e.cancelled && e.clock == clock && e.due <= now; };
  // Take the due ones out first: running them may schedule new ones and grow entries_.
  ready_.clear();
  for (Entry& entry : entries_) {
    if (isDue(entry)) ready_.push_back(std::move(entry));
  }
  // Moving an entry out empties its handle, so it counts as ownerless here and is erased too.
  auto isGone = [](const Entry& e) { return e.cancelled || e.owner.get() == nullptr; };
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), isGone), entries_.end());
  // Stable, so entries due at the same time run in the order they were scheduled.
  std::stable_sort(ready_.begin(), ready_.end(), [](const Entry& a, const Entry& b) { return a.due < b.due; });

  for (size_t i = 0; i < ready_.size(); ++i) {
    Entry& entry = ready_[i];
    Component* owner = entry.owner.get();
    if (entry.cancelled || !owner) continue;
    // Released before the checks below, so an entry whose object is inactive is dropped, not
    // retried.
    Release(entry);
    const GameObject& object = owner->gameObject();
    if (owner->destroyPending() || object.destroyPending() || !object.activeInHierarchy()) continue;
    std::function<void()> run = std::move(entry.run);
    run();
  }
  ready_.clear();
  running_ = false;
}

}  // namespace engine
