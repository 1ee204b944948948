#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "match/enums.h"
#include "platform/base/result.h"
#include "platform/log/log.h"

#include "platform/render/quality.h"

namespace app {

struct ProgramOptions {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::optional<uint64_t> seed;
  std::optional<std::filesystem::path> configDirectory;
  std::optional<int> frames;
  std::optional<std::string> scene;

  // A local match, as a menu would set it up.
  std::optional<std::string> map;
  int players = 1;
  std::vector<game::Owner> owners;  // from slot 1 on
  std::optional<game::AIDifficulty> difficulty;
  std::optional<game::Gametype> gametype;
  std::optional<float> timeLimit;
  float maxSeconds = 3600.0f;
  bool json = false;
  bool listMaps = false;

  // A network game, reached directly: host one, or join the one at an address.
  bool host = false;
  std::optional<std::string> join;
  std::optional<int> startWhen;  // the host starts once this many players are in
  uint16_t netPort = 25240;
  std::optional<std::string> netBind;
  bool computerPilot = false;  // --pilot cpu
  std::optional<game::Drone> drone;
  std::optional<std::string> name;
  // An online game, as the menu's button starts it, through the matchmaking service at
  // `matchmaker` (saved; else the one saved before).
  bool online = false;
  std::optional<std::string> matchmaker;
  // The local network: a host that announces its lobby, a client that joins the first host
  // it hears (--join lan), where announcements go and on which port.
  bool announce = false;
  std::vector<std::string> lanBroadcast;
  uint16_t lanPort = 47777;
  std::optional<engine::LogLevel> logLevel;
  // Phones as controllers: the port of the link between them and this machine, what a phone
  // without a person sends once it is in (the controller app's --phone-input), and a menu run
  // that ends with the first match started from it.
  uint16_t remotePort = 25242;
  // The controller page for phones' browsers.
  uint16_t webPort = 25243;
  std::optional<std::string> phoneInput;
  bool oneMatch = false;

  bool joinsLocalNetwork() const { return join == "lan"; }
  // The controller app was asked for: --join then picks the game it steers, not one it plays.
  bool controllerApp() const;

  // The window.
  std::optional<std::filesystem::path> screenshot;
  // Mixes the run's sound into this WAV file instead of the sound card (headless too).
  std::optional<std::filesystem::path> recordAudio;
  std::optional<bool> fullscreen;
  // Starts at this graphics quality; the saved one and the first seconds' measuring are left alone.
  std::optional<engine::QualityLevel> quality;
  // Runs as the phone build: touch controls, with the mouse standing in for a finger.
  bool mobile = false;
  int windowWidth = 1280;
  int windowHeight = 720;
  bool windowSizeGiven = false;

  bool networkRequested() const { return host || (join.has_value() && !controllerApp()) || online; }
  // The run talks to other programs (a network game, or phones and the machine they steer),
  // so its frames follow the wall clock.
  bool talksToOthers() const { return networkRequested() || oneMatch || (controllerApp() && join.has_value()); }
  // A local match (with --host, --map only chooses the network match's map).
  bool matchRequested() const { return map.has_value() && !networkRequested(); }
  // Frames a screenshot run renders before it writes the picture.
  int screenshotFrames() const { return frames.value_or(60); }
};

engine::Result<ProgramOptions> ParseCommandLine(const std::vector<std::string>& arguments);
std::string UsageText();

}  // namespace app
