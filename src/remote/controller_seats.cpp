/*
 * Hands out the four controller indexes to phone connections and decides whose data may reach
 * which input slot. LogIn tries three ways in order: the index the connection already holds, the
 * index the phone claims back, then a new one. A seat's givenOut flag and its holder are separate
 * state: a dropped link clears only the holder, so the seat stays reserved until StartVisit or a
 * matching claim. Seat indexes run from 1 to 4 while the array starts at 0, hence the index - 1
 * throughout.
 */
#include "remote/controller_seats.h"

#include <algorithm>

#include "frontend/main_menu_engine.h"
#include "input/input_manager.h"
#include "match/enum_names.h"
#include "match/game_engine.h"
#include "net/wire/messages.h"
#include "platform/log/log.h"
#include "platform/log/log_text.h"
#include "remote/phone_menu_control.h"

namespace game {
namespace {

constexpr int kMenuPlayers = 4;

std::string Controller(int32_t index) {
  return "phone controller " + std::to_string(index) + " (" + std::string(NameOf(ControllerSeats::OwnerOf(index))) +
         ")";
}

std::string From(const std::string& address) { return " from " + engine::EscapeForLog(address); }

// Overwrites the slot with a default-built message, so the last input received does not go on
// steering the drone.
void Rest(int32_t index) {
  RemoteJoystickDataMsg rest;
  rest.index = index;
  InputManager::StoreRemote(rest);
}

}  // namespace

Owner ControllerSeats::OwnerOf(int32_t index) {
  // Relies on Mobile1 to Mobile4 being consecutive enumerators: index 3 gives Mobile1 + 3 - 1,
  // which is Mobile3. An index outside 1 to 4 falls back to the local player's owner.
  return IsSeatIndex(index) ? static_cast<Owner>(static_cast<int32_t>(Owner::Mobile1) + index - 1)
                            : Owner::KeyboardAndJoystick;
}

SeatAnswer ControllerSeats::LogIn(const ControllerConnection& connection, int32_t claimedIndex,
                                  const PhoneOrigin& origin) {
  // A repeated log-in on the same connection gets the same answer again and changes nothing.
  if (const std::optional<int32_t> held = IndexOf(connection)) return {*held, true};
  // Returns before the menu is told, because the phone's player already sits there; calling
  // SeatPhone again would ask for a second seat.
  if (const std::optional<int32_t> reclaimed = ReclaimedIndex(connection, claimedIndex, origin))
    return {*reclaimed, true};
  const std::optional<int32_t> index = NewIndex(origin.address);
  if (!index) return {-1, false};
  seats_[*index - 1] = Seat{true, connection, origin};
  engine::Log::Info("Seated " + Controller(*index) + From(origin.address));
  if (MainMenuEngine* menu = MainMenuEngine::Instance) menu->SeatPhone(OwnerOf(*index));
  return {*index, true};
}

// Only the phone that had the seat comes back to it: the same address, and a seat given out
// in this visit of the menu. A seat whose link still seems up goes over only to the socket that
// holds it, a phone that dialled again before this machine noticed its link was gone.
std::optional<int32_t> ControllerSeats::ReclaimedIndex(const ControllerConnection& connection, int32_t claimedIndex,
                                                       const PhoneOrigin& origin) {
  if (claimedIndex == -1) return std::nullopt;
  Seat* seat = IsSeatIndex(claimedIndex) ? &seats_[claimedIndex - 1] : nullptr;
  // The null test must come first, since a claimed index out of range leaves no seat to look at.
  // The port counts only while a holder is set; after Drop the address alone is enough, as a new
  // connection usually comes from another port.
  const bool own = seat && seat->givenOut && seat->origin.address == origin.address &&
                   (!seat->holder || seat->origin.port == origin.port);
  if (!own) {
    engine::Log::Warning("The phone" + From(origin.address) + " claims controller " + std::to_string(claimedIndex) +
                         ", which is not its own here; it logs in as a new phone");
    return std::nullopt;
  }
  // Replacing the holder also cuts off the old connection: when its Drop arrives later, IndexOf
  // finds nothing for it and the returning phone keeps its seat.
  seat->holder = connection;
  seat->origin = origin;
  engine::Log::Info("Back: " + Controller(claimedIndex) + From(origin.address));
  return claimedIndex;
}

std::optional<int32_t> ControllerSeats::NewIndex(const std::string& address) {
  const auto refuse = [&address](const std::string& why) {
    engine::Log::Info("Refused the phone" + From(address) + ": " + why);
    return std::nullopt;
  };
  if (GameEngine::Gamemode == Gamemode::FourPlayers) return refuse("four players are seated");
  // Phones still waiting for their menu seat count too: three current players and one waiting make
  // four, so the next phone is refused. With no menu present this test is skipped and only the
  // free seats limit the phones.
  if (const MainMenuEngine* menu = MainMenuEngine::Instance;
      menu && menu->CurrentPlayers + menu->WaitingPhoneSeats() >= kMenuPlayers) {
    return refuse("four players have joined");
  }
  // Looks at givenOut and not at the holder, otherwise a new phone could take the seat of one that
  // is about to reconnect.
  const auto free = std::ranges::find_if(seats_, [](const Seat& seat) { return !seat.givenOut; });
  if (free == seats_.end()) return refuse("all four controllers are given out");
  return static_cast<int32_t>(free - seats_.begin()) + 1;
}

void ControllerSeats::Drop(const ControllerConnection& connection) {
  // Done before the seat lookup, because connections without a seat can be on the warned list as
  // well.
  std::erase(warned_, connection);
  const std::optional<int32_t> index = IndexOf(connection);
  if (!index) return;
  // givenOut and origin stay as they are; ReclaimedIndex compares both when the phone returns.
  seats_[*index - 1].holder.reset();
  Rest(*index);
  engine::Log::Info("Lost the link of " + Controller(*index) + "; its drone hovers until the phone is back");
}

void ControllerSeats::TakeData(engine::Engine& engine, const ControllerConnection& connection,
                               const RemoteJoystickDataMsg& msg) {
  const std::optional<int32_t> index = IndexOf(connection);
  if (!index) {
    WarnOnce(connection, "Ignored controller data from a phone connection that holds no controller");
    return;
  }
  if (msg.index == *index) {
    InputManager::StoreRemote(msg);
  } else {
    WarnOnce(connection,
             "Ignored controller data for index " + std::to_string(msg.index) + " from " + Controller(*index));
  }
  // Reached even when the record names another index: the mismatch keeps it out of the input
  // slots, but a seated phone may still work the menus.
  PhoneMenuControl::Apply(engine, msg);
}

std::optional<int32_t> ControllerSeats::IndexOf(const ControllerConnection& connection) const {
  for (int32_t i = 0; i < kSeats; ++i) {
    // An empty holder compares unequal to every connection, so free and dropped seats are passed
    // over.
    if (seats_[i].holder == connection) return i + 1;
  }
  return std::nullopt;
}

int ControllerSeats::SeatsGivenOut() const {
  return static_cast<int>(std::ranges::count_if(seats_, [](const Seat& seat) { return seat.givenOut; }));
}

void ControllerSeats::StartVisit() {
  for (int32_t index = 1; index <= kSeats; ++index) {
    // A copy, because Release wipes the seat and the holder is still needed afterwards. Releasing
    // first means that a Drop made during Refuse finds no seat to change.
    const Seat seat = seats_[index - 1];
    if (!seat.givenOut) continue;
    Release(index);
    if (seat.holder && seat.holder->link) seat.holder->link->Refuse(seat.holder->id);
  }
  warned_.clear();
}

void ControllerSeats::ForgetLink(const ControllerLink& link) {
  for (Seat& seat : seats_) {
    // Compares the link's address, since connection ids are only unique within one link.
    if (seat.holder && seat.holder->link == &link) seat.holder.reset();
  }
  std::erase_if(warned_, [&link](const ControllerConnection& c) { return c.link == &link; });
}

void ControllerSeats::Release(int32_t index) {
  seats_[index - 1] = Seat{};
  Rest(index);
}

void ControllerSeats::WarnOnce(const ControllerConnection& connection, const std::string& why) {
  // One entry covers both kinds of stray data, so a connection is logged once, whichever kind came
  // first.
  if (std::ranges::find(warned_, connection) != warned_.end()) return;
  warned_.push_back(connection);
  engine::Log::Warning(why + " (connection " + std::to_string(connection.id) + "; later ones are not logged)");
}

}  // namespace game
