#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/enums.h"

namespace engine {
class Engine;
}  // namespace engine

namespace game {

class RemoteJoystickDataMsg;

// One way phones reach this machine (the controller link, or any other kind of phone
// connection). Its connections are named by ids of its own.
class ControllerLink {
 public:
  virtual ~ControllerLink() = default;
  // A new visit of the console menu took the phone's seat away: tell it to give up.
  virtual void Refuse(int64_t connection) = 0;
};

// One phone's connection, as its link names it.
struct ControllerConnection {
  ControllerLink* link = nullptr;
  int64_t id = 0;
  bool operator==(const ControllerConnection&) const = default;
};

// Where a phone's connection comes from.
struct PhoneOrigin {
  std::string address;
  uint16_t port = 0;
};

// The answer to a phone's log-in: the controller index it holds from now on, or a refusal
// (index −1).
struct SeatAnswer {
  int32_t index = -1;
  bool success = false;
};

// The four controller seats of this machine: which phone connection holds controller index
// 1 … 4, whose drone is flown by owner Mobile1 … Mobile4 and reads input slot Remote1 …
// Remote4. Every kind of phone connection seats its phones here, so they all follow the same
// rules:
// - a new phone gets the lowest index not yet given out in this visit of the menu, and the
//   menu seats it as a player; it is refused once four players are in or every index is out;
// - a phone that lost its link and logs in again from the same address gets its own index
//   back, in the menu's seat it already has; while the old link still seems up, only the very
//   socket that holds it may (another program at that address is another phone);
// - data changes only the slot of the index that its connection holds, so one phone cannot
//   steer another's drone; a phone's primary press and lift also work the menus;
// - a phone whose link drops leaves its slot at rest (hover: lift 1, stick centred, no fire).
class ControllerSeats {
 public:
  static constexpr int kSeats = 4;

  // Mobile1 … Mobile4 for the indexes 1 … 4.
  static Owner OwnerOf(int32_t index);
  static bool IsSeatIndex(int32_t index) { return index >= 1 && index <= kSeats; }

  // A phone at `origin` logs in on `connection`, naming the index it held before (−1: a phone
  // that holds none).
  SeatAnswer LogIn(const ControllerConnection& connection, int32_t claimedIndex, const PhoneOrigin& origin);
  // The connection ended. Its index stays reserved for the phone until the next visit of the
  // menu; its drone hovers.
  void Drop(const ControllerConnection& connection);
  // One data record from `connection`: kept as its controller's newest input when the
  // connection holds the record's index, and passed to the menus when it holds any.
  void TakeData(engine::Engine& engine, const ControllerConnection& connection, const RemoteJoystickDataMsg& msg);

  // The index `connection` holds, if any.
  std::optional<int32_t> IndexOf(const ControllerConnection& connection) const;
  // Phones that hold a seat or may come back to one.
  int SeatsGivenOut() const;

  // A new visit of the console menu: every phone seated before is refused (its link tells
  // it) and every seat is free again, its slot at rest.
  void StartVisit();
  // A link that goes away: its phones' connections end.
  void ForgetLink(const ControllerLink& link);

 private:
  struct Seat {
    bool givenOut = false;
    std::optional<ControllerConnection> holder;
    PhoneOrigin origin;
  };

  std::optional<int32_t> ReclaimedIndex(const ControllerConnection& connection, int32_t claimedIndex,
                                        const PhoneOrigin& origin);
  std::optional<int32_t> NewIndex(const std::string& address);
  void Release(int32_t index);
  void WarnOnce(const ControllerConnection& connection, const std::string& why);

  std::array<Seat, kSeats> seats_{};
  // Connections whose stray data has been logged already (a phone sends ten records a second).
  std::vector<ControllerConnection> warned_;
};

}  // namespace game
