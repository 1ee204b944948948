/*
 * Reads the command line into LobbySettings and holds the help text. Options that take a value are
 * looked up in a table of setters, each of which checks its text, stores the result and returns an
 * empty string, or returns a phrase saying what it would accept. ParseLobbyCommandLine walks the
 * arguments, builds the error message from that phrase and stops at the first problem. Count and
 * Seconds make the setters for numbers, so range checks and wording are shared.
 */
#include "lobby_settings.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace lobby {
namespace {

// The whole text must be a number, without leading spaces or a plus sign. from_chars also reads
// "inf" and "nan", which is why isfinite is tested.
std::optional<double> Number(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Goes through double, so "8.0" and "1e3" count as whole numbers while "8.5" differs from its
// floor and is refused. The range test comes before the cast, as converting a double that does not
// fit into long is undefined.
std::optional<long> Whole(const std::string& text, long min, long max) {
  const std::optional<double> value = Number(text);
  if (!value || *value != std::floor(*value) || *value < min || *value > max) return std::nullopt;
  return static_cast<long>(*value);
}

// Rounds to the nearest millisecond instead of cutting off: 0.0506 seconds become 51 ms, not 50.
std::chrono::milliseconds Milliseconds(double seconds) {
  return std::chrono::milliseconds(static_cast<long>(std::llround(seconds * 1000.0)));
}

// Each option that takes a value: what it sets, or an error text for a bad value.
using Setter = std::function<std::string(LobbySettings&, const std::string&)>;

// Wraps a function that stores a number into a Setter that checks the range first, so a bad value
// leaves the field as it was. It is a template because each lambda in the table has its own type.
// The phrase returned completes a sentence: --http-port with 70000 gives "--http-port takes a
// whole number from 0 to 65535, not "70000"".
template <typename Field>
Setter Count(Field setter, long min, long max) {
  return [setter, min, max](LobbySettings& settings, const std::string& text) -> std::string {
    const std::optional<long> value = Whole(text, min, max);
    if (!value) return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    setter(settings, *value);
    return {};
  };
}

// The counterpart of Count for durations; fractions are allowed and the limits are in seconds.
// std::to_string writes six decimals, so the phrase reads "seconds from 0.050000 to 3600.000000".
template <typename Field>
Setter Seconds(Field setter, double min, double max) {
  return [setter, min, max](LobbySettings& settings, const std::string& text) -> std::string {
    const std::optional<double> value = Number(text);
    if (!value || *value < min || *value > max) return "seconds from " + std::to_string(min) + " to " + std::to_string(max);
    setter(settings, Milliseconds(*value));
    return {};
  };
}

// Built on the first call and kept for the rest of the run. The ranges also protect the casts in
// the setters: a port of at most 65535 fits uint16_t, and the counts fit int.
const std::map<std::string, Setter>& Setters() {
  static const std::map<std::string, Setter> setters = {
      {"--http-port", Count([](LobbySettings& s, long v) { s.httpPort = static_cast<uint16_t>(v); }, 0, 65535)},
      {"--relay-port", Count([](LobbySettings& s, long v) { s.relay.port = static_cast<uint16_t>(v); }, 0, 65535)},
      {"--bind", [](LobbySettings& s, const std::string& text) -> std::string {
         if (text.empty()) return "an address";
         s.bindAddress = text;
         // The HTTP side and the relay keep separate copies of the address, so both must be set
         // for one --bind to move both.
         s.relay.bindAddress = text;
         return {};
       }},
      {"--public-address", [](LobbySettings& s, const std::string& text) -> std::string {
         // Any text is taken, an empty one too, so this option reports no bad value.
         s.publicAddress = text;
         return {};
       }},
      {"--token-lifetime", Seconds([](LobbySettings& s, std::chrono::milliseconds v) { s.limits.tokenLifetime = v; }, 0.05, 3600)},
      {"--idle-timeout", Seconds([](LobbySettings& s, std::chrono::milliseconds v) { s.limits.idleTimeout = v; }, 0.05, 3600)},
      {"--max-matches", Count([](LobbySettings& s, long v) { s.limits.maxMatches = static_cast<int>(v); }, 1, 100000)},
      {"--matches-per-address", Count([](LobbySettings& s, long v) { s.limits.matchesPerAddress = static_cast<int>(v); }, 1, 100000)},
      {"--places-per-address", Count([](LobbySettings& s, long v) { s.limits.placesPerAddress = static_cast<int>(v); }, 1, 100000)},
      {"--creates-per-minute", Count([](LobbySettings& s, long v) {
         s.limits.createsPerMinute = static_cast<double>(v);
         // The burst follows the rate, at a third of a minute's creations but no less than one: 30
         // a minute give 10, while 2 a minute give 1 and not 0.67.
         s.limits.createBurst = std::max(1.0, static_cast<double>(v) / 3.0);
       }, 1, 1000000)},
      {"--joins-per-minute", Count([](LobbySettings& s, long v) {
         s.limits.joinsPerMinute = static_cast<double>(v);
         // A fifth of a minute's joins, again at least one: 60 a minute give 12.
         s.limits.joinBurst = std::max(1.0, static_cast<double>(v) / 5.0);
       }, 1, 1000000)},
      {"--links-per-address", Count([](LobbySettings& s, long v) { s.relay.linksPerAddress = static_cast<int>(v); }, 1, 4000)},
      {"--max-body-bytes", Count([](LobbySettings& s, long v) { s.httpLimits.maxBodyBytes = static_cast<size_t>(v); }, 64, 1 << 20)},
  };
  return setters;
}

}  // namespace

// Options apply in order, so a repeated one ends with its last value. On an error, settings keeps
// what was set up to then; callers should look at error first.
LobbySettingsResult ParseLobbyCommandLine(const std::vector<std::string>& arguments) {
  LobbySettingsResult result;
  LobbySettings& settings = result.settings;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Parsing goes on after --help and --version, so an unknown option behind them is still an
    // error.
    if (argument == "--help" || argument == "-h") {
      settings.help = true;
    } else if (argument == "--version") {
      settings.version = true;
    } else if (argument == "--verbose") {
      settings.verbose = true;
    } else if (const auto setter = Setters().find(argument); setter != Setters().end()) {
      // Tested before the index moves on, so an option at the very end does not read past the
      // list. The next argument is taken as the value whatever it looks like: "--bind --verbose"
      // sets the address to "--verbose".
      if (i + 1 >= arguments.size()) {
        result.error = argument + " needs a value";
        return result;
      }
      const std::string problem = setter->second(settings, arguments[++i]);
      if (!problem.empty()) {
        // The index already stands on the value here, while argument still refers to the option's
        // name.
        result.error = argument + " takes " + problem + ", not \"" + arguments[i] + "\"";
        return result;
      }
    } else {
      result.error = "unknown option \"" + argument + "\" (see --help)";
      return result;
    }
  }
  return result;
}

// The defaults and option names are written out by hand, so a change to the settings or to the
// table above has to be repeated here.
std::string LobbyUsageText() {
  return "Usage: rotorbrawl-lobby [options]\n"
         "The matchmaking service of the game's online play and its relay, in one process.\n"
         "\n"
         "  --http-port N             matchmaking API over HTTP (default 25250; 0: any free port)\n"
         "  --relay-port N            the relay, UDP (default 25251; 0: any free port)\n"
         "  --bind ADDRESS            where both listen (default 0.0.0.0)\n"
         "  --public-address ADDRESS  the relay's address as players are to reach it\n"
         "                            (default: the address each request came in on)\n"
         "  --token-lifetime SECONDS  how long an access token waits to be presented (default 120)\n"
         "  --idle-timeout SECONDS    a match not heard from this long leaves (default 45)\n"
         "  --max-matches N           matches held at once (default 480)\n"
         "  --matches-per-address N   matches one address hosts at once (default 4)\n"
         "  --places-per-address N    member places one address holds at once (default 16)\n"
         "  --creates-per-minute N    match creations per address (default 20)\n"
         "  --joins-per-minute N      joins per address (default 60)\n"
         "  --links-per-address N     relay links from one address (default 32)\n"
         "  --max-body-bytes N        largest request body (default 4096)\n"
         "  --verbose                 log every request\n"
         "  --help, --version\n"
         "Logs go to standard error; SIGTERM or SIGINT stops it.\n";
}

}  // namespace lobby
