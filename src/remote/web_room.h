#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace game {

// The room code that lets a browser in: shown on the screen while the console menu is, so only
// someone who can see the screen joins. Each visit of the menu draws a new one. Guessing is
// bounded: an address that gave too many wrong codes is refused for the rest of the visit, and
// after too many wrong codes from anyone the code itself is drawn again.
class WebRoom {
 public:
  static constexpr int kDigits = 4;
  static constexpr int kTriesPerAddress = 5;
  static constexpr int kWrongCodesPerCode = 20;

  enum class Check { Admitted, Wrong, TooManyTries, Closed };

  // A new visit: a new code, every try forgotten. False when no code could be drawn.
  bool Open();
  void Close();
  bool isOpen() const { return !code_.empty(); }
  const std::string& code() const { return code_; }
  // Changes whenever the code does, so that whatever shows it knows to draw it again.
  uint32_t generation() const { return generation_; }

  Check Try(std::string_view code, const std::string& address);

 private:
  bool DrawCode();

  std::string code_;
  // The code of the last visit, which a new one never repeats.
  std::string lastCode_;
  uint32_t generation_ = 0;
  std::map<std::string, int> wrongFrom_;
  int wrongForCode_ = 0;
};

}  // namespace game
