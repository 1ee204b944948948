/*
 * Turns the program's arguments into a ProgramOptions, or into an error for the first problem
 * found. One table drives both the parsing and the help text: each entry holds an option's name,
 * its argument, its help and a function that checks the value and stores it. ParseCommandLine
 * applies the entries from left to right, and judges which options go together once the whole line
 * is known. Handlers and checks report trouble as text, an empty string meaning success, and
 * ParseCommandLine wraps that text in an engine::Error.
 */
#include "command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <type_traits>

#include "match/enum_names.h"
#include "platform/http/url.h"
#include "remote/phone_input_script.h"
#include "remote/remote_joystick_server.h"

namespace app {
namespace {

// The items of a comma-separated list, empty ones included: "cpu," is two items.
std::vector<std::string> SplitList(const std::string& text) {
  // There is one item more than there are commas: "cpu,,keyboard" gives "cpu", "" and "keyboard".
  // Callers decide whether an empty item is an error.
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
    items.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  // What follows the last comma, or the whole text if there is none, so the result has at least
  // one item even for an empty text.
  items.push_back(text.substr(start));
  return items;
}

// Accepts the text only if all of it is one number within the bounds, both included. The output is
// written on success alone, so a caller can pass a field that holds a default and a refused value
// leaves it as it was.
template <class Number>
bool ParseNumber(const std::string& text, Number& out, Number minimum, Number maximum) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [rest, problem] = std::from_chars(text.data(), end, value);
  // A number too large for the type comes back as an error from from_chars, so it never wraps
  // round. Comparing rest with end refuses trailing text, such as the "s" of "60s"; an empty text
  // fails as well, since it holds no digits.
  if (problem != std::errc() || rest != end) return false;
  // "nan" parses, and compares neither below nor above any bound.
  if constexpr (std::is_floating_point_v<Number>) {
    if (!std::isfinite(value)) return false;
  }
  if (value < minimum || value > maximum) return false;
  out = value;
  return true;
}

// Four numbers from 0 to 255 and nothing else: announcements go to addresses, never to names.
bool IsDottedIPv4(const std::string& text) {
  int parts = 0;
  size_t at = 0;
  // The position may equal the length, which happens after a trailing dot: "1.2.3." then yields an
  // empty fourth part, and that is refused below.
  while (at <= text.size() && parts < 4) {
    // The last part has no dot after it; min turns the npos of find into the end of the text.
    const size_t dot = std::min(text.find('.', at), text.size());
    int part = -1;
    // The length limit refuses parts such as "0001", which ParseNumber alone would accept as 1.
    if (dot == at || dot - at > 3 || !ParseNumber(text.substr(at, dot - at), part, 0, 255)) return false;
    ++parts;
    at = dot + 1;
  }
  // One past the length means that the fourth part ran to the end of the text. In "1.2.3.4.5" the
  // loop stops after four parts at position 8, not at 10, so the address is refused.
  return parts == 4 && at == text.size() + 1;
}

// Compares with the names that LogLevelName gives, so the option follows the logger's own
// spelling. The match is exact, letter case included.
std::optional<engine::LogLevel> LogLevelFromName(const std::string& name) {
  for (const engine::LogLevel level :
       {engine::LogLevel::Debug, engine::LogLevel::Info, engine::LogLevel::Warning, engine::LogLevel::Error}) {
    if (name == engine::LogLevelName(level)) return level;
  }
  return std::nullopt;
}

// One command line option. Its apply function gets the options to change and the value, which is
// empty for a flag, and returns an empty string on success or the message to show the user. The
// help is a std::string because some entries build it from the lists of enum names.
struct OptionSpec {
  const char* name;
  const char* argument;  // nullptr for a flag
  std::string help;
  std::function<std::string(ProgramOptions&, const std::string&)> apply;
};

// The table is built on the first call and stays unchanged until the program ends, so pointers to
// its entries stay valid. Its order is the order of the help text. A new option needs an entry
// here, a field in ProgramOptions and, if it clashes with others, a test in ControllerProblem or
// NetworkProblem.
const std::vector<OptionSpec>& Specs() {
  static const std::vector<OptionSpec> specs = {
      {"--help", nullptr, "show this help and exit",
       [](ProgramOptions& o, const std::string&) { return o.help = true, std::string(); }},
      {"--version", nullptr, "show the version and exit",
       [](ProgramOptions& o, const std::string&) { return o.version = true, std::string(); }},
      {"--headless", nullptr, "run without a window or sound, with a fixed frame time",
       [](ProgramOptions& o, const std::string&) { return o.headless = true, std::string(); }},
      {"--frames", "N", "run N frames, then exit (a headless match is cut short there and its results printed)",
       [](ProgramOptions& o, const std::string& v) {
         // Read into a local first because the field is an optional: it must stay empty unless a
         // valid number was given. Zero is valid and differs from leaving the option out.
         int frames = 0;
         if (!ParseNumber(v, frames, 0, std::numeric_limits<int>::max())) return "--frames needs a whole number of frames, got \"" + v + "\"";
         o.frames = frames;
         return std::string();
       }},
      {"--scene", "NAME", "start in this scene of the scene list instead of the first",
       [](ProgramOptions& o, const std::string& v) { return o.scene = v, std::string(); }},
      {"--seed", "N", "seed the random generator (otherwise it is seeded from the clock)",
       [](ProgramOptions& o, const std::string& v) {
         // The whole 64-bit range is allowed. A minus sign is refused by from_chars itself for an
         // unsigned type, so "-1" doesn't become a huge seed.
         uint64_t seed = 0;
         if (!ParseNumber(v, seed, uint64_t{0}, std::numeric_limits<uint64_t>::max())) return "--seed needs a non-negative whole number, got \"" + v + "\"";
         o.seed = seed;
         return std::string();
       }},
      {"--map", "NAME", "play a local match on this map",
       [](ProgramOptions& o, const std::string& v) { return o.map = v, std::string(); }},
      {"--list-maps", nullptr, "print the names of the maps and exit",
       [](ProgramOptions& o, const std::string&) { return o.listMaps = true, std::string(); }},
      {"--players", "1..4", "local players sharing the screen (default 1)",
       [](ProgramOptions& o, const std::string& v) {
         // Written straight into the field, which keeps its default of 1 if the number is refused.
         if (!ParseNumber(v, o.players, 1, 4)) return "--players needs a number from 1 to 4, got \"" + v + "\"";
         return std::string();
       }},
      {"--owners", "LIST", "who flies slots 1, 2, ...: cpu, keyboard-and-joystick, keyboard, joystick1 ... joystick4",
       [](ProgramOptions& o, const std::string& v) {
         // A second --owners replaces the first list rather than adding to it.
         o.owners.clear();
         for (const std::string& owner : SplitList(v)) {
           // Tested before the lookup, so that "cpu," is reported as an empty item and not as an
           // unknown owner with no name.
           if (owner.empty()) return "--owners has an empty item in \"" + v + "\"";
           const auto slot = game::FromOption<game::Owner>(owner);
           if (!slot) return "--owners: unknown owner \"" + owner + "\"";
           o.owners.push_back(*slot);
         }
         // Only the upper bound needs a test: SplitList returns at least one item, and an empty
         // one has been refused above.
         if (o.owners.size() > 4) return std::string("--owners needs one to four owners");
         return std::string();
       }},
      {"--difficulty", "LEVEL", "computer pilots: " + game::OptionList<game::AIDifficulty>(),
       [](ProgramOptions& o, const std::string& v) {
         // An unknown name leaves the optional empty, which is what the next line tests. The
         // lookup by option name and OptionList in the message both take the enum as their type,
         // so no list of levels is kept here.
         o.difficulty = game::FromOption<game::AIDifficulty>(v);
         if (!o.difficulty) return "--difficulty needs " + game::OptionList<game::AIDifficulty>() + ", got \"" + v + "\"";
         return std::string();
       }},
      {"--gametype", "TYPE", "time (the clock runs down) or lives",
       [](ProgramOptions& o, const std::string& v) {
         o.gametype = game::FromOption<game::Gametype>(v);
         if (!o.gametype) return "--gametype needs " + game::OptionList<game::Gametype>() + ", got \"" + v + "\"";
         return std::string();
       }},
      {"--time-limit", "SECONDS", "length of a timed match",
       [](ProgramOptions& o, const std::string& v) {
         // Fractions are allowed, so "90.5" is a valid limit. The upper bound is one day.
         float seconds = 0;
         if (!ParseNumber(v, seconds, 1.0f, 86400.0f)) return "--time-limit needs seconds from 1 to 86400, got \"" + v + "\"";
         o.timeLimit = seconds;
         return std::string();
       }},
      {"--max-seconds", "SECONDS", "end a headless run (a match, a phone, the menus) that has not ended after this much game time (default 3600)",
       [](ProgramOptions& o, const std::string& v) {
         if (!ParseNumber(v, o.maxSeconds, 1.0f, 1e7f)) return "--max-seconds needs a positive number of seconds, got \"" + v + "\"";
         return std::string();
       }},
      {"--json", nullptr, "print the results as JSON",
       [](ProgramOptions& o, const std::string&) { return o.json = true, std::string(); }},
      {"--screenshot", "FILE", "render --frames N frames (default 60) with a fixed frame time, write the last as a PNG, exit (in a network game: the last frame, at --frames N or once the results have shown)",
       [](ProgramOptions& o, const std::string& v) {
         // An empty value can arrive as "--screenshot=" or as an empty quoted argument.
         if (v.empty()) return std::string("--screenshot needs a file name");
         o.screenshot = v;
         return std::string();
       }},
      {"--record-audio", "FILE", "mix the sound into a WAV file instead of the sound card, written at exit (headless too; the first 10 minutes)",
       [](ProgramOptions& o, const std::string& v) {
         if (v.empty()) return std::string("--record-audio needs a file name");
         o.recordAudio = v;
         return std::string();
       }},
      {"--size", "WIDTHxHEIGHT", "size of the window (default 1280x720)",
       [](ProgramOptions& o, const std::string& v) {
         // The first x splits the text: "1920x1080" gives 1920 and 1080. In "1920x1080x2" the
         // second half is "1080x2", which ParseNumber refuses.
         const size_t x = v.find('x');
         // Both halves go into locals, so the size is stored as a pair or not at all.
         int width = 0, height = 0;
         if (x == std::string::npos || !ParseNumber(v.substr(0, x), width, 64, 16384) ||
             !ParseNumber(v.substr(x + 1), height, 64, 16384)) {
           return "--size needs WIDTHxHEIGHT from 64 to 16384 pixels, got \"" + v + "\"";
         }
         o.windowWidth = width;
         o.windowHeight = height;
         // Lets later code tell a size that was asked for from the default, even if someone types
         // 1280x720.
         o.windowSizeGiven = true;
         return std::string();
       }},
      {"--fullscreen", nullptr, "open the window full screen",
       [](ProgramOptions& o, const std::string&) { return o.fullscreen = true, std::string(); }},
      {"--mobile", nullptr, "run as the phone build: touch controls, the mouse standing in for a finger",
       [](ProgramOptions& o, const std::string&) { return o.mobile = true, std::string(); }},
      {"--quality", "NAME", "start at this graphics quality: low, medium, high or ultra",
       [](ProgramOptions& o, const std::string& v) {
         o.quality = engine::QualityLevelFromName(v);
         if (!o.quality) return "--quality needs low, medium, high or ultra, got \"" + v + "\"";
         return std::string();
       }},
      {"--windowed", nullptr, "open a window, not full screen",
       [](ProgramOptions& o, const std::string&) { return o.fullscreen = false, std::string(); }},
      {"--host", nullptr, "host a network game: a lobby that others join; the match starts on Enter or with --start-when",
       [](ProgramOptions& o, const std::string&) { return o.host = true, std::string(); }},
      {"--join", "ADDRESS", "join the network game hosted at ADDRESS; lan: the first game heard on the local network (with --scene RemoteJoystickClient: the game the phone steers)",
       [](ProgramOptions& o, const std::string& v) {
         if (v.empty()) return std::string("--join needs the address of the host");
         return o.join = v, std::string();
       }},
      {"--online", nullptr, "go online as the menu's Online game button does: the matchmaking service finds a match",
       [](ProgramOptions& o, const std::string&) { return o.online = true, std::string(); }},
      {"--matchmaker", "URL", "the matchmaking service of online games (saved; default http://127.0.0.1:25250)",
       [](ProgramOptions& o, const std::string& v) {
         // Parsed just to find mistakes at startup; what is kept is the text as it was typed.
         const engine::Result<engine::http::Url> url = engine::http::ParseUrl(v);
         if (!url) return "--matchmaker needs an http:// address: " + url.error().message();
         return o.matchmaker = v, std::string();
       }},
      {"--start-when", "N", "with --host: start the match once N players (2 to 8, the host included) are in",
       [](ProgramOptions& o, const std::string& v) {
         int players = 0;
         if (!ParseNumber(v, players, 2, 8)) return "--start-when needs a number of players from 2 to 8, got \"" + v + "\"";
         o.startWhen = players;
         return std::string();
       }},
      {"--net-port", "PORT", "the port a host listens on and a client dials (default 25240)",
       [](ProgramOptions& o, const std::string& v) {
         // ParseNumber takes one type for the field and both bounds, hence the uint16_t braces.
         // "70000" doesn't fit that type, so from_chars already reports it as out of range. Port 0
         // is refused here, unlike for --remote-port and --web-port.
         if (!ParseNumber(v, o.netPort, uint16_t{1}, uint16_t{65535})) return "--net-port needs a port from 1 to 65535, got \"" + v + "\"";
         return std::string();
       }},
      {"--net-bind", "ADDRESS", "the local address this machine's network host and the phones' controller page use (default: every address)",
       [](ProgramOptions& o, const std::string& v) {
         if (v.empty()) return std::string("--net-bind needs an address");
         return o.netBind = v, std::string();
       }},
      {"--pilot", "WHO", "who flies this machine's drone in a network match: human (default) or cpu",
       [](ProgramOptions& o, const std::string& v) {
         if (v != "human" && v != "cpu") return "--pilot needs human or cpu, got \"" + v + "\"";
         // Assigns in both cases, so a later "--pilot human" undoes an earlier "--pilot cpu".
         return o.computerPilot = v == "cpu", std::string();
       }},
      {"--drone", "MODEL", "this player's drone in a network match: " + game::OptionList<game::Drone>() + " (balanced by default)",
       [](ProgramOptions& o, const std::string& v) {
         o.drone = game::FromOption<game::Drone>(v);
         if (!o.drone) return "--drone needs " + game::OptionList<game::Drone>() + ", got \"" + v + "\"";
         return std::string();
       }},
      {"--name", "NAME", "play under this name (it is saved, as the menu's name field does)",
       [](ProgramOptions& o, const std::string& v) {
         if (v.empty()) return std::string("--name needs a name");
         return o.name = v, std::string();
       }},
      {"--announce", nullptr, "with --host: announce the game on the local network, for --join lan and the phone menu",
       [](ProgramOptions& o, const std::string&) { return o.announce = true, std::string(); }},
      {"--lan-broadcast", "ADDRESS", "send announcements to this IPv4 address instead of 255.255.255.255 and every network's broadcast address (repeatable)",
       [](ProgramOptions& o, const std::string& v) {
         if (!IsDottedIPv4(v)) return "--lan-broadcast needs a dotted IPv4 address, got \"" + v + "\"";
         // Adds to the list instead of replacing it, which is what makes the option repeatable.
         o.lanBroadcast.push_back(v);
         return std::string();
       }},
      {"--lan-port", "PORT", "the port of local-network announcements (default 47777)",
       [](ProgramOptions& o, const std::string& v) {
         if (!ParseNumber(v, o.lanPort, uint16_t{1}, uint16_t{65535})) return "--lan-port needs a port from 1 to 65535, got \"" + v + "\"";
         return std::string();
       }},
      {"--remote-port", "PORT", "the port phones running the controller app dial, and the desktop's menu listens on (default 25242; 0: the desktop takes any free port)",
       [](ProgramOptions& o, const std::string& v) {
         if (!ParseNumber(v, o.remotePort, uint16_t{0}, uint16_t{65535})) return "--remote-port needs a port from 0 to 65535, got \"" + v + "\"";
         return std::string();
       }},
      {"--web-port", "PORT", "the port of the controller page that phones open in their browser, served while the console menu or a match from it runs (default 25243; 0: any free port)",
       [](ProgramOptions& o, const std::string& v) {
         if (!ParseNumber(v, o.webPort, uint16_t{0}, uint16_t{65535})) return "--web-port needs a port from 0 to 65535, got \"" + v + "\"";
         return std::string();
       }},
      {"--phone-input", "STEPS", "with --scene RemoteJoystickClient: what the phone sends once a game has let it in, for a phone without a person: SECONDS:CONTROLS steps joined by commas, the last one held, CONTROLS joined by + from stick=X/Y, up, down, fire, secondary, or idle (\"1:idle,0.3:fire,5:stick=0.3/1+secondary\")",
       [](ProgramOptions& o, const std::string& v) {
         // The script is parsed here so that a mistake stops the program at startup. Only its text
         // is stored, and ApplyControllerOptions parses it again when it hands it to the phone
         // client.
         const auto script = game::PhoneInputScript::Parse(v);
         if (!script) return "--phone-input: " + script.error().message();
         return o.phoneInput = v, std::string();
       }},
      {"--one-match", nullptr, "run the menus until a match started from them (by phones, say) has ended, print its results and exit; frames follow the wall clock, headless too",
       [](ProgramOptions& o, const std::string&) { return o.oneMatch = true, std::string(); }},
      {"--log-level", "LEVEL", "the least important log lines written: debug, info (default), warning or error",
       [](ProgramOptions& o, const std::string& v) {
         o.logLevel = LogLevelFromName(v);
         if (!o.logLevel) return "--log-level needs debug, info, warning or error, got \"" + v + "\"";
         return std::string();
       }},
      {"--config-dir", "DIR", "keep settings in DIR (also: ROTORBRAWL_CONFIG_DIR)",
       [](ProgramOptions& o, const std::string& v) {
         if (v.empty()) return std::string("--config-dir needs a directory");
         o.configDirectory = v;
         return std::string();
       }},
  };
  return specs;
}

// Finds the entry with exactly this name, or returns nullptr; abbreviations aren't matched. The
// pointer leads into the static table, so the caller doesn't own it.
const OptionSpec* FindSpec(const std::string& name) {
  for (const OptionSpec& spec : Specs()) {
    if (name == spec.name) return &spec;
  }
  return nullptr;
}

// What does not go with the phone controllers' options.
std::string ControllerProblem(const ProgramOptions& o) {
  // Whether the controller app runs depends on --scene, which may come after --phone-input on the
  // line. That is why this is tested here and not in the option's handler.
  if (o.phoneInput && !o.controllerApp()) return "--phone-input is for the controller app (--scene RemoteJoystickClient)";
  if (o.controllerApp() && o.host) return "the controller app steers another machine's game; leave out --host";
  // The player count has no "not given" state, so an explicit "--players 1" passes like the
  // default.
  if (o.oneMatch && (o.players != 1 || !o.owners.empty())) return "with --one-match the menu seats the players; leave out --players and --owners";
  if (o.oneMatch && (o.networkRequested() || o.controllerApp() || o.map)) {
    return "--one-match runs the console menu; leave out --host, --join, --map and the controller app";
  }
  return {};
}

// What does not go with a network game.
std::string NetworkProblem(const ProgramOptions& o) {
  // The tests run from top to bottom and the first match is reported, so these clashes are named
  // before any rule that assumes a single way into a network game.
  if (o.host && o.join) return "--host and --join do not go together";
  if (o.online && (o.host || o.join)) return "--online finds its match by itself; leave out --host and --join";
  if (o.online && o.map) return "an online match's map is drawn by its host; leave out --map";
  if (o.startWhen && !o.host) return "--start-when needs --host";
  if (o.announce && !o.host) return "--announce needs --host";
  // Runs without a network game leave here. So does the controller app with --join, because
  // networkRequested doesn't count that as joining a game.
  if (!o.networkRequested()) {
    // An explicit "--pilot human" isn't noticed, since it leaves the flag at its default.
    if (o.computerPilot || o.drone) return "--pilot and --drone are for network games (--host or --join)";
    return {};
  }
  if (o.join && o.map) return "--map is the host's choice; leave it out with --join";
  if (o.join && o.timeLimit) return "--time-limit is the host's choice; leave it out with --join";
  // A windowed host can do without the number, as someone can start the match with Enter.
  if (o.headless && o.host && !o.startWhen) return "--headless --host needs --start-when N: nobody can press Enter";
  if (o.players != 1 || !o.owners.empty()) return "a network game has one player on each machine; leave out --players and --owners";
  // Naming the time type explicitly is allowed, as it changes nothing.
  if (o.gametype && *o.gametype != game::Gametype::Time) return "a network match is a timed match";
  return {};
}

}  // namespace

// Expects the arguments without the program name, which would be refused as an unknown option. For
// most options that take a value, a repeat overrides the earlier one. On an error the partly
// filled options are dropped, so handlers needn't undo what they stored.
engine::Result<ProgramOptions> ParseCommandLine(const std::vector<std::string>& arguments) {
  ProgramOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::string value;
    bool hasValue = false;
    // Splits at the first equals sign, so later ones stay in the value:
    // "--phone-input=5:stick=0.3/1" gives "5:stick=0.3/1".
    if (const size_t equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
      // The value must be copied out before the next line cuts the name short.
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      hasValue = true;
    }
    const OptionSpec* spec = FindSpec(name);
    if (!spec) return engine::Error("unknown option \"" + arguments[i] + "\"");
    // "--seed=" counts as having a value, an empty one. It goes to the handler to be judged, and
    // the next argument isn't taken in its place.
    if (spec->argument && !hasValue) {
      if (i + 1 >= arguments.size()) return engine::Error(name + " needs " + spec->argument);
      // The next argument is the value whatever it looks like; advancing the index keeps the loop
      // from reading it as an option too.
      value = arguments[++i];
    } else if (!spec->argument && hasValue) {
      return engine::Error(name + " takes no value");
    }
    if (std::string problem = spec->apply(options, value); !problem.empty()) return engine::Error(problem);
  }
  // Rules between options wait until the whole line is read, so the order in which they were typed
  // makes no difference.
  if (std::string problem = ControllerProblem(options); !problem.empty()) return engine::Error(problem);
  if (std::string problem = NetworkProblem(options); !problem.empty()) return engine::Error(problem);
  // Tests whether a frame count was given, not its value, so "--frames 0" counts as an end.
  // Without a window nobody can close the program, so a headless run has to have one of these.
  const bool endsByItself = options.frames || options.matchRequested() || options.talksToOthers() || options.listMaps;
  if (options.headless && !endsByItself) {
    return engine::Error("--headless needs --frames N, a match (--map NAME), --host, --join, --online or --one-match");
  }
  if (options.headless && options.screenshot) return engine::Error("--screenshot needs a window; leave out --headless");
  // The count is 60 unless --frames is given, so this catches "--frames 0" with a screenshot.
  if (options.screenshot && options.screenshotFrames() < 1) return engine::Error("--screenshot needs at least one frame");
  return options;
}

// With no --scene the optional is empty and compares unequal, so the answer is false.
bool ProgramOptions::controllerApp() const { return scene == game::kControllerAppScene; }

// Reads the same table as the parser, so an option added there shows up here without further work.
std::string UsageText() {
  std::ostringstream out;
  out << "Usage: rotorbrawl [options]\n\nRotorbrawl, an arena combat game for small flying drones.\n\nOptions:\n";
  for (const OptionSpec& spec : Specs()) {
    std::string left = std::string("  ") + spec.name + (spec.argument ? std::string(" ") + spec.argument : "");
    // Help starts in column 22, or two spaces after a longer left part. "  --seed N" has 10
    // characters and is padded to 22; "  --time-limit SECONDS" has 22 and grows to 24.
    left.resize(std::max<size_t>(left.size() + 2, 22), ' ');
    out << left << spec.help << '\n';
  }
  return out.str();
}

}  // namespace app
