#include "platform/storage/json.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

// A recursive-descent reader that builds the same value, with the same number kinds, that the
// library's own parser builds, and fails where it fails, at the same line and column (but for a
// number followed by a line break, where the library says column 0) and in nearly the same words.
// The library's parser reads character by character through an input adapter and collects every
// token in a buffer; the game reads some eighty content files at every start, so this one reads
// straight from the text. Unlike the library's, it bounds the nesting (kJsonMaxDepth), since
// it recurses.

namespace engine {
namespace {

// Bytes a string may hold as they stand: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> MakePlainByteTable() {
  std::array<bool, 256> table{};
  for (int c = 0x20; c < 0x80; ++c) table[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return table;
}
constexpr std::array<bool, 256> kPlainByte = MakePlainByteTable();

constexpr const char* kControlCharacterNames[0x20] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT",  "LF",  "VT",  "FF", "CR", "SO", "SI",
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US"};

// The short escape a control character has besides \uXXXX, or 0.
char ShortEscape(unsigned char c) {
  switch (c) {
    case '\b': return 'b';
    case '\t': return 't';
    case '\n': return 'n';
    case '\f': return 'f';
    case '\r': return 'r';
    default: return 0;
  }
}

std::string ControlCharacterMessage(unsigned char c) {
  char code[8];
  std::snprintf(code, sizeof code, "%.4X", c);
  std::string message = std::string("invalid string: control character U+") + code + " (" + kControlCharacterNames[c] +
                        ") must be escaped to \\u" + code;
  if (const char escape = ShortEscape(c)) message += std::string(" or \\") + escape;
  return message;
}

// Text of a token for an error message, control characters spelled out.
std::string Printable(std::string_view token) {
  std::string result;
  for (const char c : token) {
    if (static_cast<unsigned char>(c) <= 0x1F) {
      char code[10];
      std::snprintf(code, sizeof code, "<U+%.4X>", static_cast<unsigned char>(c));
      result += code;
    } else {
      result.push_back(c);
    }
  }
  return result;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendUtf8(std::string& out, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Eight bytes at a time, in the order they stand in the text.
constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = kEveryByte * 0x80;

std::uint64_t LoadWord(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// Index of the first byte whose mark (any bit of it) is set; `marks` is not zero.
std::size_t FirstMarkedByte(std::uint64_t marks) { return static_cast<std::size_t>(std::countr_zero(marks)) / 8; }

// Marks the high bit of every byte of `word` that is zero. Bytes after the first zero may be
// marked wrongly, the first one never is.
std::uint64_t ZeroBytes(std::uint64_t word) { return (word - kEveryByte) & ~word & kHighBits; }

// Marks the bytes a string cannot take as they stand: a quote, a backslash, a control
// character or the start or continuation of a multi-byte character; exact up to the first.
std::uint64_t SpecialStringBytes(std::uint64_t word) {
  const std::uint64_t control = (word - kEveryByte * 0x20) & ~word & kHighBits;
  return control | ZeroBytes(word ^ (kEveryByte * '"')) | ZeroBytes(word ^ (kEveryByte * '\\')) | (word & kHighBits);
}

// Where a failure was found and what it was; turned into words only once, at the end.
struct Failure {
  std::size_t at = 0;          // the byte that showed the fault; the text's size for its end
  std::size_t tokenStart = 0;  // where the token being read began
  std::string what;
};

class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  Result<Json> Parse() {
    Json result;
    if (!SkipByteOrderMark() || !ParseValue(result) || !ExpectEnd()) return Error(Describe());
    return result;
  }

 private:
  static constexpr const char* kAnyValue = "'[', '{', or a literal";
  // Beyond this an exponent says no more: every double has over- or underflowed long before.
  static constexpr long long kExponentCap = 1'000'000'000;

  // A zero byte ends the text where a token could start, as it does for the library's parser.
  bool AtEnd() const { return p_ == end_ || *p_ == '\0'; }

  void SkipWhitespace() {
    while (p_ != end_ && static_cast<unsigned char>(*p_) <= ' ') {
      const char c = *p_;
      if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
      ++p_;
      if (c == '\n') SkipIndentation();
    }
  }

  // Content files put every value on a line of its own, indented by spaces: those are stepped
  // over eight at a time.
  void SkipIndentation() {
    while (end_ - p_ >= 8) {
      const std::uint64_t notSpace = LoadWord(p_) ^ (kEveryByte * ' ');
      if (notSpace != 0) {
        p_ += FirstMarkedByte(notSpace);
        return;
      }
      p_ += 8;
    }
  }

  std::size_t Offset(const char* at) const { return static_cast<std::size_t>(at - begin_); }

  bool SkipByteOrderMark() {
    if (p_ == end_ || static_cast<unsigned char>(*p_) != 0xEF) return true;
    constexpr unsigned char kRest[] = {0xBB, 0xBF};
    for (const unsigned char expected : kRest) {
      if (p_ + 1 == end_ || static_cast<unsigned char>(p_[1]) != expected) {
        FailLexical(p_ + 1, begin_, "invalid BOM; must be 0xEF 0xBB 0xBF if given");
        return FailIn("value", nullptr);
      }
      ++p_;
    }
    ++p_;
    return true;
  }

  bool ExpectEnd() {
    SkipWhitespace();
    return AtEnd() || FailAtToken("value", "end of input");
  }

  bool ParseValue(Json& out) {
    SkipWhitespace();
    if (p_ == end_) return FailAtToken("value", kAnyValue);
    switch (*p_) {
      case '{': return ParseObject(out);
      case '[': return ParseArray(out);
      case '"': {
        out = Json::string_t();
        return ScanString(out.get_ref<Json::string_t&>()) || FailIn("value", nullptr);
      }
      case 't': return ParseLiteral(out, "true", Json(true));
      case 'f': return ParseLiteral(out, "false", Json(false));
      case 'n': return ParseLiteral(out, "null", Json(nullptr));
      case '-':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9': return ParseNumber(out);
      default: return FailAtToken("value", kAnyValue);
    }
  }

  bool EnterContainer() {
    if (++depth_ <= static_cast<int>(kJsonMaxDepth)) return true;
    failure_ = {Offset(p_), Offset(p_),
                "syntax error while parsing value - arrays and objects nested deeper than " +
                    std::to_string(kJsonMaxDepth) + " levels"};
    return false;
  }

  // Steps over `c` if it is the next byte.
  bool Accept(char c) {
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }

  bool LeaveContainer() {
    --depth_;
    return true;
  }

  bool ParseObject(Json& out) {
    if (!EnterContainer()) return false;
    ++p_;
    out = Json::object_t();
    Json::object_t& members = out.get_ref<Json::object_t&>();
    SkipWhitespace();
    if (Accept('}')) return LeaveContainer();
    for (;;) {
      if (p_ == end_ || *p_ != '"') return FailAtToken("object key", "string literal");
      std::string key;
      if (!ScanString(key)) return FailIn("object key", "string literal");
      SkipWhitespace();
      if (!Accept(':')) return FailAtToken("object separator", "':'");
      // A repeated key keeps its place and takes the later value.
      if (!ParseValue(members.try_emplace(std::move(key)).first->second)) return false;
      SkipWhitespace();
      if (Accept(',')) {
        SkipWhitespace();
        continue;
      }
      if (Accept('}')) return LeaveContainer();
      return FailAtToken("object", "'}'");
    }
  }

  bool ParseArray(Json& out) {
    if (!EnterContainer()) return false;
    ++p_;
    out = Json::array_t();
    Json::array_t& elements = out.get_ref<Json::array_t&>();
    SkipWhitespace();
    if (Accept(']')) return LeaveContainer();
    // Most arrays are points and colours: room for four spares them growing one by one.
    elements.reserve(4);
    for (;;) {
      if (!ParseValue(elements.emplace_back())) return false;
      SkipWhitespace();
      if (Accept(',')) continue;
      if (Accept(']')) return LeaveContainer();
      return FailAtToken("array", "']'");
    }
  }

  // Reads the string that starts at p_ (its quote) into `out`.
  bool ScanString(std::string& out) {
    const char* const start = p_++;
    const char* run = p_;
    for (;;) {
      SkipPlainBytes();
      if (p_ == end_) return FailLexical(p_, start, "invalid string: missing closing quote");
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(run, static_cast<std::size_t>(p_ - run));
        ++p_;
        return true;
      }
      if (c == '\\') {
        out.append(run, static_cast<std::size_t>(p_ - run));
        if (!ScanEscape(out, start)) return false;
        run = p_;
      } else if (c >= 0x80) {
        if (!SkipUtf8Sequence(start)) return false;
      } else {
        return FailLexical(p_, start, ControlCharacterMessage(c));
      }
    }
  }

  void SkipPlainBytes() {
    while (end_ - p_ >= 8) {
      const std::uint64_t special = SpecialStringBytes(LoadWord(p_));
      if (special != 0) {
        p_ += FirstMarkedByte(special);
        return;
      }
      p_ += 8;
    }
    while (p_ != end_ && kPlainByte[static_cast<unsigned char>(*p_)]) ++p_;
  }

  // Checks the multi-byte character at p_ and steps over it; it stays part of the current run.
  bool SkipUtf8Sequence(const char* start) {
    struct Range {
      unsigned char low, high;
    };
    const auto lead = static_cast<unsigned char>(*p_);
    Range ranges[3];
    int count = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      ranges[count++] = {0x80, 0xBF};
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      ranges[count++] = lead == 0xE0 ? Range{0xA0, 0xBF} : lead == 0xED ? Range{0x80, 0x9F} : Range{0x80, 0xBF};
      ranges[count++] = {0x80, 0xBF};
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      ranges[count++] = lead == 0xF0 ? Range{0x90, 0xBF} : lead == 0xF4 ? Range{0x80, 0x8F} : Range{0x80, 0xBF};
      ranges[count++] = {0x80, 0xBF};
      ranges[count++] = {0x80, 0xBF};
    } else {
      return FailLexical(p_, start, "invalid string: ill-formed UTF-8 byte");
    }
    ++p_;
    for (int i = 0; i < count; ++i, ++p_) {
      if (p_ == end_ || static_cast<unsigned char>(*p_) < ranges[i].low ||
          static_cast<unsigned char>(*p_) > ranges[i].high) {
        return FailLexical(p_, start, "invalid string: ill-formed UTF-8 byte");
      }
    }
    return true;
  }

  // Reads the escape at p_ (its backslash) and appends what it stands for.
  bool ScanEscape(std::string& out, const char* start) {
    ++p_;
    if (p_ == end_) return FailLexical(p_, start, "invalid string: forbidden character after backslash");
    const char c = *p_++;
    switch (c) {
      case '"': out.push_back('"'); return true;
      case '\\': out.push_back('\\'); return true;
      case '/': out.push_back('/'); return true;
      case 'b': out.push_back('\b'); return true;
      case 'f': out.push_back('\f'); return true;
      case 'n': out.push_back('\n'); return true;
      case 'r': out.push_back('\r'); return true;
      case 't': out.push_back('\t'); return true;
      case 'u': return ScanUnicodeEscape(out, start);
      default: return FailLexical(p_ - 1, start, "invalid string: forbidden character after backslash");
    }
  }

  // Reads the four hex digits at p_ into `value`.
  bool ScanHex4(std::uint32_t& value, const char* start) {
    value = 0;
    for (int i = 0; i < 4; ++i, ++p_) {
      const int digit = p_ == end_ ? -1 : HexValue(*p_);
      if (digit < 0) return FailLexical(p_, start, "invalid string: '\\u' must be followed by 4 hex digits");
      value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return true;
  }

  // After "\u": one code point, or the two halves of a surrogate pair.
  bool ScanUnicodeEscape(std::string& out, const char* start) {
    static constexpr const char* kUnpairedHigh =
        "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF";
    std::uint32_t codePoint = 0;
    if (!ScanHex4(codePoint, start)) return false;
    if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
      return FailLexical(p_ - 1, start, "invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
    }
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
      for (const char expected : {'\\', 'u'}) {
        if (p_ == end_ || *p_ != expected) return FailLexical(p_, start, kUnpairedHigh);
        ++p_;
      }
      std::uint32_t low = 0;
      if (!ScanHex4(low, start)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return FailLexical(p_ - 1, start, kUnpairedHigh);
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, codePoint);
    return true;
  }

  bool ParseLiteral(Json& out, std::string_view word, Json value) {
    if (!ScanLiteral(word)) return FailIn("value", nullptr);
    out = std::move(value);
    return true;
  }

  bool ScanLiteral(std::string_view word) {
    const char* const start = p_;
    for (const char expected : word) {
      if (p_ == end_ || *p_ != expected) return FailLexical(p_, start, "invalid literal");
      ++p_;
    }
    return true;
  }

  // What a number looks like, read from p_; p_ ends after it.
  struct NumberShape {
    bool negative = false;
    bool fractionOrExponent = false;
    bool exact = true;           // `digits` holds all of them: they make a 64-bit unsigned value
    std::uint64_t digits = 0;    // every digit, the point left out
    long long fractionDigits = 0;
    long long exponent = 0;      // as written after the 'e', held to a billion
  };

  // Steps over digits, adding them to `shape.digits`, which may wrap: SettleExactness finds
  // out whether it did.
  void ScanDigits(NumberShape& shape) {
    std::uint64_t digits = shape.digits;
    for (; p_ != end_ && IsDigit(*p_); ++p_) digits = digits * 10 + static_cast<std::uint64_t>(*p_ - '0');
    shape.digits = digits;
  }

  // Nineteen digits always fit in 64 bits; a longer number is added up again, with care.
  static void SettleExactness(NumberShape& shape, std::string_view whole, std::string_view fraction) {
    if (whole.size() + fraction.size() <= 19) return;
    std::uint64_t digits = 0;
    for (const std::string_view part : {whole, fraction}) {
      for (const char c : part) {
        if (__builtin_mul_overflow(digits, 10u, &digits) ||
            __builtin_add_overflow(digits, static_cast<std::uint64_t>(c - '0'), &digits)) {
          shape.exact = false;
          return;
        }
      }
    }
  }

  bool ScanNumber(NumberShape& shape) {
    const char* const start = p_;
    if (*p_ == '-') {
      shape.negative = true;
      ++p_;
      if (p_ == end_ || !IsDigit(*p_)) return FailLexical(p_, start, "invalid number; expected digit after '-'");
    }
    const char* const whole = p_;
    if (*p_ == '0') {
      ++p_;
    } else {
      ScanDigits(shape);
    }
    const std::string_view wholeDigits(whole, static_cast<std::size_t>(p_ - whole));
    std::string_view fractionDigits;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      shape.fractionOrExponent = true;
      if (p_ == end_ || !IsDigit(*p_)) return FailLexical(p_, start, "invalid number; expected digit after '.'");
      const char* const fraction = p_;
      ScanDigits(shape);
      fractionDigits = std::string_view(fraction, static_cast<std::size_t>(p_ - fraction));
      shape.fractionDigits = static_cast<long long>(fractionDigits.size());
    }
    SettleExactness(shape, wholeDigits, fractionDigits);
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      shape.fractionOrExponent = true;
      bool negativeExponent = false;
      const char* what = "invalid number; expected '+', '-', or digit after exponent";
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) {
        negativeExponent = *p_++ == '-';
        what = "invalid number; expected digit after exponent sign";
      }
      if (p_ == end_ || !IsDigit(*p_)) return FailLexical(p_, start, what);
      for (; p_ != end_ && IsDigit(*p_); ++p_) shape.exponent = std::min(shape.exponent * 10 + (*p_ - '0'), kExponentCap);
      if (negativeExponent) shape.exponent = -shape.exponent;
    }
    return true;
  }

  // Non-negative integers are unsigned, negative ones signed, and everything else, integers too
  // large for 64 bits included, a double.
  bool ParseNumber(Json& out) {
    const char* const start = p_;
    NumberShape shape;
    if (!ScanNumber(shape)) return FailIn("value", nullptr);
    if (!shape.fractionOrExponent && shape.exact) {
      constexpr auto kLargestNegative = std::uint64_t{1} << 63;
      if (!shape.negative) {
        out = static_cast<Json::number_unsigned_t>(shape.digits);
        return true;
      }
      if (shape.digits <= kLargestNegative) {
        out = static_cast<Json::number_integer_t>(0 - shape.digits);
        return true;
      }
    }
    double value = 0;
    if (!ExactDouble(shape, value)) {
      const auto [end, error] = std::from_chars(start, p_, value);
      if (error == std::errc::result_out_of_range) {
        if (!IsBelowOne(start, p_)) {
          failure_ = {Offset(p_ - 1), Offset(start), "number overflow parsing '" + std::string(start, p_) + "'"};
          return false;
        }
        value = shape.negative ? -0.0 : 0.0;
      }
    }
    out = static_cast<Json::number_float_t>(value);
    return true;
  }

  // The common short decimal in one step: when its digits and the power of ten are both exact
  // doubles, one multiplication or division rounds exactly as a full conversion does.
  static bool ExactDouble(const NumberShape& shape, double& value) {
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;
    constexpr long long kLargestExactPower = 22;
    // Only where arithmetic on doubles is done in doubles, not in a wider register.
    if (FLT_EVAL_METHOD != 0) return false;
    if (!shape.exact || shape.digits > kLargestExactInteger) return false;
    const long long power = shape.exponent - shape.fractionDigits;
    if (power < -kLargestExactPower || power > kLargestExactPower) return false;
    const auto digits = static_cast<double>(shape.digits);
    value = power >= 0 ? digits * kPowersOfTen[power] : digits / kPowersOfTen[-power];
    if (shape.negative) value = -value;
    return true;
  }

  // Whether the number in [start, stop) is smaller than one in magnitude: an out-of-range
  // number that is has underflowed to zero, one that is not has overflowed.
  static bool IsBelowOne(const char* p, const char* stop) {
    if (*p == '-') ++p;
    long long exponent = 0;  // the power of ten of the leading significant digit
    if (*p != '0') {
      for (; p != stop && IsDigit(*p); ++p) ++exponent;
      --exponent;
      if (p != stop && *p == '.') ++p;
    } else {
      ++p;
      if (p == stop || *p != '.') return true;
      for (++p; p != stop && *p == '0'; ++p) --exponent;
      if (p == stop || !IsDigit(*p)) return true;
      --exponent;
    }
    while (p != stop && IsDigit(*p)) ++p;
    if (p != stop) {
      ++p;  // the 'e'
      const bool negative = *p == '-';
      if (*p == '+' || *p == '-') ++p;
      long long written = 0;
      for (; p != stop; ++p) written = std::min(written * 10 + (*p - '0'), kExponentCap);
      exponent += negative ? -written : written;
    }
    return exponent < 0;
  }

  // Records a malformed token; the caller adds where it was being read with FailIn.
  bool FailLexical(const char* at, const char* tokenStart, std::string what) {
    failure_ = {Offset(at), Offset(tokenStart), std::move(what)};
    return false;
  }

  // Completes the message of the malformed token just recorded.
  bool FailIn(const char* context, const char* expected) {
    const std::size_t stop = std::min(failure_.at + 1, Offset(end_));
    std::string message = std::string("syntax error while parsing ") + context + " - " + failure_.what +
                          "; last read: '" +
                          Printable(std::string_view(begin_ + failure_.tokenStart, stop - failure_.tokenStart)) + "'";
    if (expected != nullptr) message += std::string("; expected ") + expected;
    failure_.what = std::move(message);
    return false;
  }

  // Reads the token at p_, which is not one that may stand there, to say what it was.
  bool FailAtToken(const char* context, const char* expected) {
    // A malformed token where any value may stand is reported without what was expected.
    const char* const expectedInstead = expected == kAnyValue ? nullptr : expected;
    const char* const start = p_;
    const char* name = nullptr;
    if (AtEnd()) {
      name = "end of input";
    } else {
      switch (*p_) {
        case '[': name = "'['"; break;
        case ']': name = "']'"; break;
        case '{': name = "'{'"; break;
        case '}': name = "'}'"; break;
        case ':': name = "':'"; break;
        case ',': name = "','"; break;
        case '"': {
          std::string ignored;
          if (!ScanString(ignored)) return FailIn(context, expectedInstead);
          name = "string literal";
          --p_;
          break;
        }
        case 't':
        case 'f':
        case 'n': {
          const std::string_view word = *p_ == 't' ? "true" : *p_ == 'f' ? "false" : "null";
          if (!ScanLiteral(word)) return FailIn(context, expectedInstead);
          name = *start == 't' ? "true literal" : *start == 'f' ? "false literal" : "null literal";
          --p_;
          break;
        }
        default:
          if (*p_ == '-' || IsDigit(*p_)) {
            NumberShape ignored;
            if (!ScanNumber(ignored)) return FailIn(context, expectedInstead);
            name = "number literal";
            --p_;
          } else {
            FailLexical(p_, p_, "invalid literal");
            return FailIn(context, expectedInstead);
          }
      }
    }
    failure_ = {Offset(p_), Offset(start),
                std::string("syntax error while parsing ") + context + " - unexpected " + name + "; expected " + expected};
    return false;
  }

  // "parse error at line 3, column 7: ...": the line and column the library's parser gives,
  // which count bytes, and count the byte that showed the fault.
  std::string Describe() const {
    const std::string_view text(begin_, static_cast<std::size_t>(end_ - begin_));
    const std::string_view before = text.substr(0, failure_.at);
    std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lastBreak = before.rfind('\n');
    const std::size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
    std::size_t column = failure_.at - lineStart + 1;
    if (failure_.at < text.size() && text[failure_.at] == '\n') {
      ++line;
      column = 0;
    }
    return "parse error at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + failure_.what;
  }

  const char* const begin_;
  const char* p_;
  const char* const end_;
  int depth_ = 0;
  Failure failure_;
};

}  // namespace

Result<Json> ParseJson(std::string_view text) {
  try {
    return JsonParser(text).Parse();
  } catch (const std::exception& failure) {
    return Error(failure.what());
  }
}

}  // namespace engine
