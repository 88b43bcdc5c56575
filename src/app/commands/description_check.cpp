#include "app/commands/description_check.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "app/commands/bbs_text.h"
#include "common/ascii.h"
#include "common/utf8.h"
#include "ui/cp437.h"

namespace talvo {
namespace {

constexpr char kCtrlA = '\x01';
constexpr char kCtrlC = '\x03';
constexpr char kCtrlQ = '\x11';
constexpr char kCtrlY = '\x19';
constexpr char kCtrlZ = '\x1A';
constexpr char kEsc = '\x1B';
constexpr char kDel = '\x7F';
constexpr std::size_t kSauceSize = 128;
constexpr std::string_view kSauceId = "SAUCE00";

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsUpperHex(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }
bool HasLetter(std::string_view text) { return std::any_of(text.begin(), text.end(), IsLetter); }

std::string_view WithoutTrailingBlanks(std::string_view line) {
  std::size_t end = line.find_last_not_of(" \t");
  return end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1);
}
bool IsBlank(std::string_view line) { return WithoutTrailingBlanks(line).empty(); }

std::string Plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// " (and N more on this line)" when there are more.
std::string More(std::size_t count) {
  return count > 1 ? " (and " + std::to_string(count - 1) + " more on this line)" : "";
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::string Thousands(std::size_t value) {
  std::string digits = std::to_string(value);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

// The lines of a text: a line ends at CR LF, at CR alone or at LF alone; text after
// the last line end is a line too.
struct Line {
  std::size_t start;
  std::string_view text;
  std::string_view end;  // "\r\n", "\r", "\n" or empty
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    std::size_t after = end;
    if (end < text.size()) after += text.compare(end, 2, "\r\n") == 0 ? std::size_t{2} : std::size_t{1};
    lines.push_back({start, text.substr(start, end - start), text.substr(end, after - end)});
    start = after;
  }
  return lines;
}

// An escape sequence from its ESC: a CSI (ESC "[", parameters, intermediates, a
// final byte), else ESC and the byte after it. Its length.
std::size_t EscapeLength(std::string_view from_esc) {
  if (from_esc.size() < 2 || from_esc[1] != '[') return std::min<std::size_t>(from_esc.size(), 2);
  std::size_t i = 2;
  while (i < from_esc.size() && from_esc[i] >= 0x20 && from_esc[i] <= 0x3F) ++i;
  if (i < from_esc.size() && from_esc[i] >= 0x40 && from_esc[i] <= 0x7E) ++i;
  return i;
}

// Colours and cursor-right: what ANSI art is made of, and what Synchronet's
// convert_ansi() keeps.
bool IsArtSequence(std::string_view sequence) {
  return sequence.size() >= 3 && sequence[1] == '[' && (sequence.back() == 'm' || sequence.back() == 'C');
}

// The sequence as a finding shows it: ESC by its name, control bytes as "?".
std::string ShownEscape(std::string_view sequence) {
  std::string shown = "ESC";
  for (char c : sequence.substr(1)) shown.push_back(IsControl(c) ? '?' : c);
  return shown;
}

// The columns a line of ANSI art takes: escape sequences take none, but ESC[nC
// moves n; `offset` is set to the byte where column `column` (from 1) starts.
std::size_t ArtWidth(std::string_view line, std::size_t column, std::size_t& offset) {
  std::size_t width = 0;
  std::size_t shown = 0;
  offset = std::string_view::npos;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == kEsc) {
      std::size_t length = EscapeLength(line.substr(i));
      std::string_view sequence = line.substr(i, length);
      if (sequence.size() >= 3 && sequence[1] == '[' && sequence.back() == 'C') {
        int count = std::atoi(std::string(sequence.substr(2)).c_str());
        shown += static_cast<std::size_t>(std::max(count, 1));
      }
      i += length;
      continue;
    }
    ++shown;
    if (shown == column && offset == std::string_view::npos) offset = i;
    if (line[i] != ' ' && line[i] != '\t') width = shown;
    ++i;
  }
  return width;
}

// Blank lines as the programs strip them: only empty ones, or any that hold no more
// than spaces and tabs.
struct BlankRun {
  std::size_t count = 0;
  bool holds_blanks = false;  // one of them holds spaces or tabs
};

class Checker {
 public:
  Checker(std::string_view bytes, DescriptionKind kind, BbsSet readers)
      : bytes_(bytes), kind_(kind), readers_(readers) {}

  DescriptionReport Run() {
    CheckEnd();
    lines_ = SplitLines(text_);
    utf8_ = IsUtf8BeyondAscii(text_);
    CheckLineEnds();
    for (std::size_t i = 0; i < lines_.size(); ++i) CheckLine(static_cast<int>(i) + 1, lines_[i].text);
    if (CheckHasText()) {
      CheckBlankEdges();
      CheckLineCount();
      CheckFirstLine();
      CheckSize();
      CheckSummaries();
    }
    std::stable_sort(report_.findings.begin(), report_.findings.end(), [](const Finding& a, const Finding& b) {
      auto key = [](const Finding& f) { return std::pair(f.line == 0 ? INT_MAX : f.line, f.column); };
      return key(a) < key(b);
    });
    return std::move(report_);
  }

 private:
  void Warn(int line, int column, std::string text) {
    report_.findings.push_back({Finding::Kind::Warning, line, column, std::move(text)});
  }

  // Where byte `offset` of the whole file stands, by the lines of the text before it.
  std::pair<int, int> PlaceOf(std::size_t offset) const {
    std::vector<Line> before = SplitLines(bytes_.substr(0, offset));
    if (before.empty()) return {1, 1};
    const Line& last = before.back();
    if (last.end.empty()) return {static_cast<int>(before.size()), static_cast<int>(last.text.size()) + 1};
    return {static_cast<int>(before.size()) + 1, 1};
  }

  void WarnAt(std::size_t offset, std::string text) {
    auto [line, column] = PlaceOf(offset);
    Warn(line, column, std::move(text));
  }

  // The text ends at a Ctrl-Z, or at a SAUCE record; what follows is reported. A
  // Ctrl-Z that is the last byte hides nothing: read_diz() and normalize_file() stop
  // there, WWIV's fixup_diz_string() makes it a space its StringTrimEnd() removes.
  void CheckEnd() {
    std::size_t sauce = std::string_view::npos;
    if (bytes_.size() >= kSauceSize && bytes_.substr(bytes_.size() - kSauceSize, kSauceId.size()) == kSauceId)
      sauce = bytes_.size() - kSauceSize;
    std::size_t ctrl_z = bytes_.find(kCtrlZ);
    text_ = bytes_.substr(0, std::min(ctrl_z, sauce));
    if (ctrl_z < sauce && sauce != std::string_view::npos) {
      // sliceAtSauceMarker() compares the characters of a decoded string with the
      // number 0x1A, so ENiGMA never cuts there.
      WarnAt(ctrl_z,
             "Ctrl-Z and a SAUCE record after the text: WWIV and ENiGMA show the record as text, Synchronet and "
             "icy_board stop at the Ctrl-Z");
    } else if (ctrl_z != std::string_view::npos && ctrl_z + 1 < bytes_.size()) {
      WarnAt(ctrl_z,
             "Ctrl-Z inside the text: Synchronet, icy_board and DOS readers (TALVO among them) stop at it and "
             "never show the " +
                 Plural(bytes_.size() - ctrl_z - 1, "byte", "bytes") +
                 " after it; WWIV shows a space for it and then the rest, ENiGMA shows the rest");
    } else if (sauce != std::string_view::npos && ctrl_z == std::string_view::npos) {
      WarnAt(sauce, "SAUCE record without a Ctrl-Z before it: Synchronet, WWIV, ENiGMA and icy_board show it as text");
    }
  }

  void CheckLineEnds() {
    CheckLineEnd("\n", "LF alone", "DOS readers (TALVO among them) take such lines for one");
    CheckLineEnd("\r", "CR alone",
                 "icy_board joins such lines and Synchronet's summary their words, Synchronet and WWIV print each "
                 "over the one before");
  }

  void CheckLineEnd(std::string_view end, const char* what, const char* effect) {
    auto first = std::find_if(lines_.begin(), lines_.end(), [&](const Line& line) { return line.end == end; });
    if (first == lines_.end()) return;
    auto count = static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Line& line) { return line.end == end; }));
    Warn(static_cast<int>(first - lines_.begin()) + 1, static_cast<int>(first->text.size()) + 1,
         std::string("line ends with ") + what + " (" + Plural(count, "line does", "lines do") + "): " + effect +
             "; end lines with CR LF");
  }

  void CheckLine(int number, std::string_view line) {
    CheckWidth(number, line);
    CheckEscapes(number, line);
    CheckControlBytes(number, line);
    CheckColourCodes(number, line);
    CheckAtSigns(number, line);
    if (utf8_) CheckUtf8(number, line);
  }

  void CheckWidth(int number, std::string_view line) {
    std::size_t width = WithoutTrailingBlanks(line).size();
    std::size_t offset = kListingWidth;
    if (kind_ == DescriptionKind::Ansi) width = ArtWidth(line, kListingWidth + 1, offset);
    if (width <= kListingWidth) return;
    std::string text =
        "line is " + std::to_string(width) + " columns wide: PCBoard-style listings cut it after column 45";
    // display_file_list() prints a description from column 33 (DESCRIPTION_COLUMN).
    if (width > 80 - kIcyBoardDescriptionColumn) text += ", icy_board's list (from column 33) wraps it after 47";
    text += ", ENiGMA's file browser wraps it at 45, ";
    text += width > kMysticWidth ? "Mystic cuts it after 50" : "Mystic keeps it";
    Warn(number, static_cast<int>(offset) + 1, text);
  }

  void CheckEscapes(int number, std::string_view line) {
    std::size_t first = std::string_view::npos;
    std::size_t count = 0;
    for (std::size_t i = line.find(kEsc); i < line.size(); i = line.find(kEsc, i + 1)) {
      std::string_view sequence = line.substr(i, EscapeLength(line.substr(i)));
      if (kind_ == DescriptionKind::Ansi && IsArtSequence(sequence)) continue;
      if (count++ == 0) first = i;
    }
    if (count == 0) return;
    std::string sequence = ShownEscape(line.substr(first, EscapeLength(line.substr(first))));
    std::string text = "escape sequence \"" + sequence + "\"" + More(count);
    if (kind_ == DescriptionKind::Ansi) {
      text += ": Synchronet drops it, icy_board sends it to the caller's terminal, ENiGMA draws it";
    } else {
      // convert_ansi() (Synchronet), outchr() (WWIV), clamp_to_column() (icy_board),
      // controlCodesToAnsi() and setAnsi() (ENiGMA).
      text +=
          ": Synchronet keeps colours and cursor-right and drops the rest, WWIV and icy_board send it to the "
          "caller's terminal, ENiGMA draws it, Mystic shows it without the ESC";
    }
    Warn(number, static_cast<int>(first) + 1, text);
  }

  // One finding a kind of control byte on a line: the colour codes by what they are.
  void CheckControlBytes(int number, std::string_view line) {
    struct Kind {
      bool (*is)(char);
      const char* says;
    };
    static constexpr Kind kKinds[] = {
        {[](char c) { return c == '\t'; },
         ": Synchronet's summary drops it, joining the words, WWIV moves to the next tab stop, Mystic deletes it; "
         "use spaces"},
        // strip_ctrl() and ctrl_a() (Synchronet).
        {[](char c) { return c == kCtrlA; },
         ", Synchronet's colour code: Synchronet takes it and the next byte for a colour (its summary drops both), "
         "the others show its glyph or send it on"},
        // Output::outstr() (WWIV), controlCodesToAnsi() (ENiGMA).
        {[](char c) { return c == kCtrlC; },
         ", WWIV's colour code: WWIV takes it and the next byte for a colour, ENiGMA when a digit follows"},
        {[](char c) { return c == kCtrlY || c == kCtrlQ; },
         ", CNET's colour code: ENiGMA takes it and the code after it for a colour"},
        {[](char c) { return c == kDel; }, ": Synchronet drops it, the others send it on"},
        {[](char c) {
           return IsControl(c) && c != '\t' && c != kEsc && c != kCtrlA && c != kCtrlC && c != kCtrlY && c != kCtrlQ;
         },
         ": Synchronet drops it, Mystic deletes it, the others show its glyph or send it on"},
    };
    for (const Kind& kind : kKinds) {
      auto first = std::find_if(line.begin(), line.end(), kind.is);
      if (first == line.end()) continue;
      auto count = static_cast<std::size_t>(std::count_if(line.begin(), line.end(), kind.is));
      auto code = static_cast<unsigned>(static_cast<unsigned char>(*first));
      std::string name = "control byte 0x" + Hex(code, 2) + " (Ctrl-" + static_cast<char>('@' + code) + ")";
      if (*first == '\t') name = "tab";
      if (*first == kDel) name = "DEL (0x7F)";
      Warn(number, static_cast<int>(first - line.begin()) + 1, name + More(count) + kind.says);
    }
  }

  // The colour codes of other BBS programs, written as text.
  void CheckColourCodes(int number, std::string_view line) {
    // Renegade's |00 to |23: Output::outstr() (WWIV) and controlCodesToAnsi()
    // (ENiGMA) make colours of them; Synchronet's putmsg() without P_RENEGADE and
    // icy_board's write_raw() print them.
    auto pipe = [](std::string_view at) {
      return at.size() >= 3 && at[0] == '|' && IsDigit(at[1]) && IsDigit(at[2]) &&
             (at[1] - '0') * 10 + (at[2] - '0') <= 23;
    };
    ReportCode(number, line, pipe, 3, "pipe colour code",
               ": ENiGMA and WWIV show it as a colour, Synchronet and icy_board as text");
    if (kind_ != DescriptionKind::Pcboard) {
      // PCBoard's @X##: write_raw() (icy_board) and controlCodesToAnsi() (ENiGMA, upper
      // case only) take them; putmsg() with P_NOATCODES (Synchronet) and outstr() (WWIV) do not.
      auto pcboard = [](std::string_view at) {
        return at.size() >= 4 && at[0] == '@' && (at[1] == 'X' || at[1] == 'x') && IsHex(at[2]) && IsHex(at[3]);
      };
      auto strict = [](std::string_view at) { return at[1] == 'X' && IsUpperHex(at[2]) && IsUpperHex(at[3]); };
      std::size_t first = FindCode(line, pcboard);
      if (first != std::string_view::npos) {
        std::string_view code = line.substr(first, 4);
        std::string programs = strict(code) ? "ENiGMA and icy_board show" : "icy_board shows";
        std::string text_programs = strict(code) ? "Synchronet and WWIV" : "Synchronet, WWIV and ENiGMA";
        Warn(number, static_cast<int>(first) + 1,
             "PCBoard colour code \"" + std::string(code) + "\"" + More(CountCodes(line, pcboard, 4)) + ": " +
                 programs + " it as a colour, " + text_programs + " as text");
      }
    }
    // Wildcat's @##@: controlCodesToAnsi() (ENiGMA) alone.
    auto wildcat = [](std::string_view at) {
      return at.size() >= 4 && at[0] == '@' && IsUpperHex(at[1]) && IsUpperHex(at[2]) && at[3] == '@';
    };
    ReportCode(number, line, wildcat, 4, "Wildcat colour code",
               ": ENiGMA shows it as a colour, Synchronet, WWIV and icy_board as text");
  }

  template <typename Is>
  static std::size_t FindCode(std::string_view line, Is is) {
    for (std::size_t i = 0; i < line.size(); ++i)
      if (is(line.substr(i))) return i;
    return std::string_view::npos;
  }

  template <typename Is>
  static std::size_t CountCodes(std::string_view line, Is is, std::size_t length) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < line.size();) {
      if (is(line.substr(i))) {
        ++count;
        i += length;
      } else {
        ++i;
      }
    }
    return count;
  }

  template <typename Is>
  void ReportCode(int number, std::string_view line, Is is, std::size_t length, const char* what, const char* says) {
    std::size_t first = FindCode(line, is);
    if (first == std::string_view::npos) return;
    Warn(number, static_cast<int>(first) + 1,
         std::string(what) + " \"" + std::string(line.substr(first, length)) + "\"" +
             More(CountCodes(line, is, length)) + says);
  }

  // write_raw() (icy_board) takes every @ for the start of a PCBoard code: a name
  // that is none is printed without the white space after it, an @X without two hex
  // digits without its X.
  void CheckAtSigns(int number, std::string_view line) {
    std::size_t at = line.find('@');
    if (at == std::string_view::npos) return;
    auto pcboard = [line](std::size_t i) {
      return i + 3 < line.size() && line[i] == '@' && (line[i + 1] == 'X' || line[i + 1] == 'x') &&
             IsHex(line[i + 2]) && IsHex(line[i + 3]);
    };
    std::u32string wide;
    std::string expected;
    for (std::size_t i = 0; i < line.size(); ++i) {
      auto byte = static_cast<unsigned char>(line[i]);
      wide.push_back(byte < 0x80 ? char32_t{byte} : ui::Cp437ToUnicode(byte));
      if (pcboard(i)) {
        for (int k = 1; k <= 3; ++k) wide.push_back(static_cast<unsigned char>(line[++i]));
      } else {
        expected.push_back(line[i]);
      }
    }
    std::string shown;
    for (const IcyBoardPiece& piece : IcyBoardWriteRaw(wide)) {
      if (piece.colour >= 0) continue;
      shown.push_back(piece.character < 0x80 ? static_cast<char>(piece.character)
                                             : static_cast<char>(ui::UnicodeToCp437(piece.character).value_or('?')));
    }
    if (shown == expected) return;
    Warn(number, static_cast<int>(at) + 1,
         "an @ that starts no PCBoard code: icy_board reads it as one and shows the line as \"" + shown + "\"");
  }

  void CheckUtf8(int number, std::string_view line) {
    std::size_t offset = 0;
    if (number == 1 && line.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
      // auto_utf8() (Synchronet), get_utf8() (icy_board).
      Warn(1, 1,
           "UTF-8 byte order mark: Synchronet and icy_board skip it, WWIV, ENiGMA and DOS readers read code page 437 "
           "and show it as 3 characters");
      offset = kUtf8ByteOrderMark.size();
    }
    std::size_t count = 0;
    std::size_t first = std::string_view::npos;
    char32_t value = 0;
    for (std::size_t i = offset; i < line.size();) {
      Utf8Sequence next = DecodeUtf8(line.substr(i));
      if (next.length > 1 && count++ == 0) {
        first = i;
        value = next.value;
      }
      i += std::max<std::size_t>(next.length, 1);
    }
    if (count == 0) return;
    std::size_t length = DecodeUtf8(line.substr(first)).length;
    // P_AUTO_UTF8 (Synchronet), get_utf8() (icy_board); iconv.decode(data, 'cp437') (ENiGMA).
    Warn(number, static_cast<int>(first) + 1,
         "UTF-8 character U+" + Hex(static_cast<unsigned>(value), 4) + More(count) +
             ": Synchronet and icy_board read the text as UTF-8, WWIV, ENiGMA and DOS readers read code page 437 "
             "and show its " +
             std::to_string(length) + " bytes as " + std::to_string(length) + " characters");
  }

  // False, with a warning, when the text has nothing but blank lines.
  bool CheckHasText() {
    if (std::all_of(lines_.begin(), lines_.end(), [](const Line& line) { return IsBlank(line.text); })) {
      Warn(0, 0,
           std::string("no text: the description is empty") +
               (readers_.Has(Bbs::Synchronet) ? " (Synchronet lists the file's name in its place)" : ""));
      return false;
    }
    return true;
  }

  template <typename Iterator>
  static BlankRun Blanks(Iterator begin, Iterator end) {
    BlankRun run;
    for (auto line = begin; line != end && IsBlank(line->text); ++line) {
      ++run.count;
      run.holds_blanks = run.holds_blanks || !line->text.empty();
    }
    return run;
  }

  void CheckBlankEdges() {
    BlankRun leading = Blanks(lines_.begin(), lines_.end());
    BlankRun trailing = Blanks(lines_.rbegin(), lines_.rend());
    if (leading.count > 0) {
      // SKIP_CRLF in showfileinfo() (Synchronet) passes over line ends alone; WWIV's
      // DizParser skips empty lines and leaves out all before its summary's; Mystic
      // removes empty first lines; icy_board and ENiGMA keep them.
      std::string them = leading.count == 1 ? "it" : "them";
      std::string hold = leading.count == 1 ? " (it holds spaces)" : " (they hold spaces)";
      std::string text = Plural(leading.count, "blank line", "blank lines") + " at the start: ";
      text += leading.holds_blanks
                  ? "Synchronet, ENiGMA, icy_board and Mystic show " + them + hold + ", WWIV skips " + them
                  : "ENiGMA and icy_board show " + them + ", Synchronet, WWIV and Mystic skip " + them;
      Warn(1, 1, text);
    }
    if (trailing.count > 0) {
      // truncsp() (Synchronet), StringTrimEnd() (WWIV), get_file_id() (icy_board).
      std::string them = trailing.count == 1 ? "it" : "them";
      std::string text = Plural(trailing.count, "blank line", "blank lines") + " at the end: ENiGMA shows " + them;
      std::string hold = trailing.count == 1 ? " (it holds spaces)" : " (they hold spaces)";
      text += trailing.holds_blanks ? ", Mystic too" + hold + ", Synchronet, WWIV and icy_board drop " + them
                                    : ", Synchronet, WWIV, icy_board and Mystic drop " + them;
      Warn(static_cast<int>(lines_.size() - trailing.count) + 1, 1, text);
    }
  }

  void CheckLineCount() {
    auto last = std::find_if_not(lines_.rbegin(), lines_.rend(), [](const Line& line) { return IsBlank(line.text); });
    auto count = static_cast<int>(lines_.rend() - last);
    if (count > kListingLines)
      Warn(kListingLines + 1, 1,
           std::to_string(count) +
               " lines: the FILE_ID.DIZ convention is 10 lines, and DOS-era readers show the first 10 alone "
               "(Synchronet, WWIV, ENiGMA and icy_board keep more)");
  }

  // The first line is what icy_board's list shows beside the file's name.
  void CheckFirstLine() {
    std::string_view first = WithoutTrailingBlanks(lines_.front().text);
    if (first.empty() || HasLetter(first)) return;
    std::string line(first);
    for (char& c : line)
      if (WwivInvalidChar(static_cast<unsigned char>(c))) c = ' ';
    bool wwiv_takes = std::any_of(line.begin(), line.end(), [](char c) { return c > '@' && c < '{'; });
    // get_utf8() (icy_board) reads UTF-8 text as such: its characters, in code page 437.
    std::string listed(first);
    if (utf8_) {
      listed.clear();
      for (std::string_view rest = first; !rest.empty();) {
        Utf8Sequence next = DecodeUtf8(rest);
        listed.push_back(static_cast<char>(ui::UnicodeToCp437(next.value).value_or('?')));
        rest.remove_prefix(std::max<std::size_t>(next.length, 1));
      }
    }
    Warn(1, 1,
         "the first line has no letter: icy_board lists \"" + listed + "\" beside the file's name, " +
             (wwiv_takes ? "WWIV makes it its one-line summary" : "WWIV leaves it out of its description"));
  }

  void CheckSize() {
    if (readers_.Has(Bbs::Synchronet) && text_.size() > kSynchronetReadBytes)
      WarnAt(kSynchronetReadBytes, "the text is " + Thousands(text_.size()) +
                                       " bytes: Synchronet reads the first 5,000 and leaves out the rest from here");
    if (readers_.Has(Bbs::Enigma) && bytes_.size() > kEnigmaMaxBytes)
      Warn(
          0, 0,
          "the file is " + Thousands(bytes_.size()) + " bytes: ENiGMA takes no description of more than 471,859 bytes");
  }

  void CheckSummaries() {
    if (readers_.Has(Bbs::Synchronet)) {
      report_.synchronet_summary = SynchronetSummary(bytes_);
      if (report_.synchronet_summary.empty()) {
        Warn(0, 0,
             "Synchronet's one-line summary is empty: the text has no letter or digit, so its list shows the file's "
             "name instead");
      } else if (!HasLetter(report_.synchronet_summary)) {
        Warn(0, 0, "Synchronet's one-line summary has no letter: \"" + report_.synchronet_summary + "\"");
      }
    }
    if (readers_.Has(Bbs::Wwiv)) {
      WwivDiz diz = WwivParseDiz(bytes_);
      if (diz.past_end) {
        Warn(0, 0,
             "no line has a byte from A to z: WWIV finds no line for its one-line summary (its DizParser reads on "
             "past its last line)");
      } else if (diz.parsed) {
        report_.wwiv_summary = diz.summary;
        // The first-line rule leaves a Ctrl-Z alone (s != 26), and StringTrim() does too.
        if (diz.summary.find(kCtrlZ) != std::string::npos)
          Warn(0, 0,
               "Ctrl-Z on the summary's line: WWIV keeps it in its one-line summary, and the caller's terminal "
               "receives it");
      }
    }
  }

  std::string_view bytes_;
  DescriptionKind kind_;
  BbsSet readers_;
  std::string_view text_;
  std::vector<Line> lines_;
  bool utf8_ = false;
  DescriptionReport report_;
};

}  // namespace

DescriptionKind KindOfName(std::string_view name) {
  const std::string base =
      AsciiUpper(name.substr(name.find_last_of("/\\") == std::string_view::npos ? 0 : name.find_last_of("/\\") + 1));
  if (base == "FILE_ID.ANS") return DescriptionKind::Ansi;
  if (base == "FILE_ID.PCB") return DescriptionKind::Pcboard;
  return DescriptionKind::Plain;
}

DescriptionReport CheckDescription(std::string_view bytes, DescriptionKind kind, BbsSet readers) {
  return Checker(bytes, kind, readers).Run();
}

}  // namespace talvo
