#include "app/commands/bbs_listing.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "app/commands/bbs_text.h"
#include "common/ascii.h"
#include "common/utf8.h"

namespace talvo {
namespace {

constexpr char32_t kEsc = 0x1B;

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string LocalDate(std::time_t when, const char* format) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

std::string PadRight(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}
std::string PadLeft(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// A terminal's characters collected until a colour change: written in one piece, so
// that escape sequences split by nothing reach the screen whole.
class TerminalText {
 public:
  explicit TerminalText(BbsScreen& screen) : screen_(screen) {}
  ~TerminalText() { Flush(); }
  TerminalText(const TerminalText&) = delete;
  TerminalText& operator=(const TerminalText&) = delete;

  void Add(char32_t c) { pending_.push_back(c); }
  void Flush() {
    screen_.WriteTerminal(pending_);
    pending_.clear();
  }
  BbsScreen& screen() {
    Flush();
    return screen_;
  }

 private:
  BbsScreen& screen_;
  std::u32string pending_;
};

// ---- Synchronet ----------------------------------------------------------------------

// format_filename() (filedat.c) with padding, as listfile() prints it in 12 columns.
std::string SynchronetFileName(const std::string& name) {
  constexpr std::size_t kWidth = 12;
  std::size_t dot = name.rfind('.');
  std::string formatted;
  if (dot == std::string::npos) {
    formatted = name.substr(0, kWidth);
  } else {
    std::string extension = name.substr(dot);
    if (extension.size() >= kWidth) {
      formatted = name.substr(0, kWidth);
    } else {
      std::size_t base = std::min(dot, kWidth - extension.size());
      formatted = PadRight(name.substr(0, base), kWidth - extension.size()) + extension;
    }
  }
  return PadRight(formatted, kWidth);
}

std::string SynchronetEstimate(std::uint64_t bytes, double unit) {
  constexpr double kKi = 1024.0;
  constexpr double kMi = kKi * 1024;
  constexpr double kGi = kMi * 1024;
  constexpr double kTi = kGi * 1024;
  constexpr double kPi = kTi * 1024;
  auto value = static_cast<double>(bytes);
  if (value >= kPi) return Format("%1.1fP", value / kPi);
  if (value >= kTi || unit == kTi) return Format("%1.1fT", value / kTi);
  if (value >= kGi || unit == kGi) return Format("%1.1fG", value / kGi);
  if (value >= kMi || unit == kMi) return Format("%1.1fM", value / kMi);
  if (value >= kKi || unit == kKi) return Format("%1.1fK", value / kKi);
  return std::to_string(bytes);
}

// ctrl_a() (con_out.cpp): the attribute codes; the others (delays, hot spots, the
// screen and cursor codes that leave a description's text alone) change nothing here.
void SynchronetCtrlA(char code, BbsScreen& screen) {
  constexpr std::string_view kForegrounds = "KBGCRMYW";  // PC colour order
  constexpr int kBackgroundOfDigit[] = {0, 4, 2, 6, 1, 5, 3, 7};
  char upper = AsciiUpper(code);
  std::uint8_t attribute = screen.attribute();
  if (std::size_t colour = kForegrounds.find(upper); colour != std::string_view::npos) {
    screen.SetAttribute(static_cast<std::uint8_t>((attribute & 0xF8) | colour));
  } else if (upper >= '0' && upper <= '7') {
    screen.SetBackground(kBackgroundOfDigit[upper - '0']);
  } else if (upper == 'H') {
    screen.SetAttribute(attribute | 0x08);
  } else if (upper == 'I') {
    screen.SetAttribute(attribute | 0x80);
  } else if (upper == 'N' || upper == '-' || upper == '_') {
    screen.SetAttribute(BbsScreen::kGrey);
  } else if ((upper == '/' && screen.column() > 0) || upper == ']') {
    screen.NewLine();  // a conditional line end where the row holds something; a line feed
  } else if (upper == '[') {
    screen.CarriageReturn();
  } else if (upper == '<') {
    screen.Backspace();
  }
}

// putmsg() (putmsg.cpp) with P_NOATCODES | P_CPM_EOF | P_AUTO_UTF8, as
// showfileinfo() shows an extended description: Ctrl-A codes as attributes, UTF-8
// as such where auto_utf8() finds it, every other byte to the caller's terminal.
void SynchronetPutmsg(std::string_view text, BbsScreen& screen) {
  bool utf8 = false;
  if (text.starts_with(kUtf8ByteOrderMark)) {
    utf8 = true;
    text.remove_prefix(kUtf8ByteOrderMark.size());
  } else {
    utf8 = SynchronetTakesAsUtf8(text);
  }
  screen.SetAttribute(BbsScreen::kGrey);
  TerminalText terminal(screen);
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == kSynchronetColourCode && i + 1 < text.size()) {
      if (text[i + 1] == 'Z') break;
      SynchronetCtrlA(text[i + 1], terminal.screen());
      i += 2;
      continue;
    }
    if (utf8 && static_cast<unsigned char>(c) >= 0x80) {
      Utf8Sequence next = DecodeUtf8(text.substr(i));
      terminal.Add(next.form == Utf8Form::Character ? next.value : U'\uFFFD');
      i += std::max<std::size_t>(next.length, 1);
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      terminal.Add('\n');
      i += 2;
      continue;
    }
    terminal.Add(Cp437Text(text.substr(i, 1)).front());
    ++i;
  }
}

void ShowSynchronet(const ListedFile& file, const std::string* description, BbsScreen& screen) {
  std::string extended = description ? SynchronetExtendedDescription(*description) : std::string();
  std::string summary = SynchronetPrepFileDesc(extended);
  // listfile() (listfile.cpp) for a new user, whose settings (main.ini [newuser]
  // settings=0x6910) hold BATCHFLAG: name in 12 columns, "+" for an extended
  // description, the file's batch letter (A for the first of a page), the size in
  // 6, the summary (the name where it is empty) up to column 79.
  screen.SetAttribute(0x09);  // attr.ini: filename = BH
  screen.PutAscii(SynchronetFileName(file.name));
  screen.PutAscii(extended.empty() ? " " : "+");
  screen.SetAttribute(0x09 ^ 0x08);
  screen.PutAscii("A");
  screen.SetAttribute(0x05);  // filecdt = M
  screen.PutAscii(PadLeft(SynchronetSize(file.size), 6));
  screen.PutAscii(" ");
  screen.SetAttribute(0x07);  // filedesc = W
  std::size_t start = summary.find_first_not_of(" \t\r\n\f\v\xFF");
  std::u32string shown = start == std::string::npos ? Cp437Text(file.name) : Cp437Text(summary.substr(start));
  for (char32_t c : shown)
    if (screen.column() < BbsScreen::kColumns - 1) screen.Put(c);
  screen.NewLine();
  // showfileinfo() (file.cpp): SKIP_CRLF, truncsp(), putmsg().
  std::size_t first = extended.find_first_not_of("\r\n");
  if (first == std::string::npos) return;
  std::size_t last = extended.find_last_not_of(" \t\r\n\f\v");
  SynchronetPutmsg(std::string_view(extended).substr(first, last + 1 - first), screen);
  screen.SetAttribute(BbsScreen::kGrey);
  screen.NewLine();
}

// ---- WWIV --------------------------------------------------------------------------

// The colours of a new user's |#0 to |#9 (newuser_colors, bbs/application.cpp).
constexpr std::uint8_t kWwivUserColours[] = {7, 11, 14, 5, 31, 2, 12, 9, 6, 3};

// align() (sdk/files/file_record.cpp): the name as 8.3 in capitals.
std::string WwivAlignedName(const std::string& name) {
  if (name.empty() || name[0] == '.' || name.find_first_of("\\/:<>|") != std::string::npos) return "        .   ";
  std::size_t dot = name.rfind('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1, 3);
  base = PadRight(base.substr(0, 8), 8);
  bool space = false;
  bool star = false;
  for (char& c : base) {
    star = star || c == '*';
    space = space || c == ' ';
    if (space) c = ' ';
    if (star) c = '?';
  }
  extension = PadRight(extension, 3);
  star = false;
  for (char& c : extension) {
    star = star || c == '*';
    if (star) c = '?';
  }
  std::string aligned = base + "." + extension;
  return AsciiUpper(aligned);
}

bool WwivColourCodeChar(char c) { return c == '#' || (c >= '0' && c <= '9'); }

// stripcolors() (core/strings.cpp): what trim_to_size_ignore_colors() measures.
std::size_t WwivVisibleSize(std::string_view text) {
  std::size_t size = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1B' && i + 1 < text.size() && text.size() - i >= 3 && text[i + 1] == '[' &&
        text.find('m', i) != std::string_view::npos) {
      while (i < text.size() && !std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
      if (i >= text.size()) break;
      continue;
    }
    if (text[i] == '|' && i + 2 < text.size() && WwivColourCodeChar(text[i + 1]) && WwivColourCodeChar(text[i + 2])) {
      i += 2;
    } else if (text[i] == '\x03' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
      ++i;
    } else {
      ++size;
    }
  }
  return size;
}

// Output::outstr() (common/output.cpp): pipe codes |00 to |23 and |#0 to |#9, heart
// codes (Ctrl-C and a character), every other byte through outchr(), which turns a
// tab into spaces to the next stop and sends the rest to the caller's terminal.
// Macros (|@, |{, |[ and Ctrl-O) stand for the caller's own values: shown as written.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A pipe code at text[i] ("|" then one or two digits, or "|#" and a digit): its
// colour set on the screen, `i` moved to its last character; false for none.
bool WwivPipeCode(std::string_view text, std::size_t& i, BbsScreen& screen) {
  if (text[i] != '|' || i + 1 >= text.size()) return false;
  if (IsDigit(text[i + 1])) {
    int colour = text[++i] - '0';
    if (i + 1 < text.size() && IsDigit(text[i + 1])) colour = colour * 10 + (text[++i] - '0');
    if (colour < 16) screen.SetAttribute(static_cast<std::uint8_t>(colour | (screen.attribute() & 0xF0)));
    else screen.SetAttribute(static_cast<std::uint8_t>(((colour << 4) & 0xF0) | (screen.attribute() & 0x0F)));
    return true;
  }
  if (text[i + 1] != '#') return false;
  ++i;
  // pipecode_int() of no digit is 0.
  int n = i + 1 < text.size() && IsDigit(text[i + 1]) ? text[++i] - '0' : 0;
  screen.SetAttribute(kWwivUserColours[n]);
  return true;
}

// Output::outstr() (common/output.cpp): pipe codes |00 to |23 and |#0 to |#9, heart
// codes (Ctrl-C and a character), every other byte through outchr(), which turns a
// tab into spaces to the next stop and sends the rest to the caller's terminal.
// Macros (|@, |{, |[ and Ctrl-O) stand for the caller's own values: shown as written.
void WwivOutstr(std::string_view text, BbsScreen& screen) {
  TerminalText terminal(screen);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '|' && WwivPipeCode(text, i, terminal.screen())) continue;
    if (c == '\x03' && i + 1 < text.size()) {
      auto code = static_cast<unsigned char>(text[++i]);
      if (code >= '0' && code <= '9') terminal.screen().SetAttribute(kWwivUserColours[code - '0']);
    } else if (c == '\t') {
      BbsScreen& out = terminal.screen();
      for (int stop = (out.column() / 8 + 1) * 8; out.column() < stop && out.column() < BbsScreen::kColumns - 1;)
        out.Put(U' ');
    } else {
      terminal.Add(Cp437Text(text.substr(i, 1)).front());
    }
  }
}

void ShowWwiv(const ListedFile& file, const std::string* description, BbsScreen& screen) {
  WwivDiz diz = description ? WwivParseDiz(*description) : WwivDiz();
  // printinfo() (bbs/xfer.cpp): the number in the list, the 8.3 name, the size, the
  // downloads and the summary, cut to the screen's width less 28.
  std::string summary = diz.summary;
  while (WwivVisibleSize(summary) > static_cast<std::size_t>(BbsScreen::kColumns - 28)) summary.pop_back();
  WwivOutstr(
      "\r|#01  |#1" + WwivAlignedName(file.name) + " |#2" + PadLeft(WwivSize(file.size), 5) + "    0 |#1" + summary,
      screen);
  screen.NewLine();
  // printfileinfo() (bbs/xfer.cpp) and print_extended() (bbs/listplus.cpp): up to 255
  // lines, each a column in, in yellow (print_extended cuts a copy of each line to the
  // screen and prints the line itself).
  std::string_view extended = diz.extended;
  int shown = 0;
  for (std::size_t start = 0; start < extended.size() && shown < 255; ++shown) {
    std::size_t end = std::min(extended.find('\n', start), extended.size());
    screen.Right(1);
    screen.SetAttribute(14);
    WwivOutstr(extended.substr(start, end - start), screen);
    screen.NewLine();
    start = end + 1;
  }
  screen.SetAttribute(BbsScreen::kGrey);
}

// ---- ENiGMA ------------------------------------------------------------------------

struct Styled {
  char32_t c;
  std::uint8_t attribute;
};

// The attribute changes of ENiGMA's color_codes.js, on a scratch screen.
class EnigmaColours {
 public:
  void Sgr(const std::vector<int>& parameters) { screen_.Sgr(parameters); }
  std::uint8_t attribute() const { return screen_.attribute(); }

 private:
  BbsScreen screen_;
};

int HexDigit(char32_t c) { return c <= '9' ? static_cast<int>(c - '0') : static_cast<int>(c - 'A' + 10); }
bool IsUpperHexDigit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// ansiSgrFromRenegadeColorCode(): 0-7 normal, 8-15 bold, 16-23 backgrounds, 24-31
// blinking backgrounds, anything else "normal" (bold off).
std::vector<int> RenegadeSgr(int code) {
  constexpr int kAnsi[] = {0, 4, 2, 6, 1, 5, 3, 7};  // ANSI colour of PC colour
  if (code >= 0 && code <= 7) return {22, 30 + kAnsi[code]};
  if (code >= 8 && code <= 15) return {1, 30 + kAnsi[code - 8]};
  if (code >= 16 && code <= 23) return {40 + kAnsi[code - 16]};
  if (code >= 24 && code <= 31) return {5, 40 + kAnsi[code - 24]};
  return {22};
}

// The @X## and @##@ pairs: background (8-F bold as well), then foreground (8-F
// blinking as well), each foreground 0-7 after a reset.
std::vector<int> PcboardSgr(char32_t background, char32_t foreground) {
  constexpr int kAnsi[] = {0, 4, 2, 6, 1, 5, 3, 7};
  int fg = HexDigit(foreground);
  int bg = HexDigit(background);
  std::vector<int> sgr;
  if (fg < 8) sgr = {0, 30 + kAnsi[fg]};
  else sgr = {5, 30 + kAnsi[fg - 8]};
  if (bg >= 8) sgr.push_back(1);
  sgr.push_back(40 + kAnsi[bg & 7]);
  return sgr;
}

// CNET's Y and Q codes: c0-cf foreground in ANSI order, z0-z7 background.
std::optional<std::vector<int>> CnetSgr(std::u32string_view code) {
  if (code.size() < 2) return std::nullopt;
  if (code[0] == 'c' && ((code[1] >= '0' && code[1] <= '9') || (code[1] >= 'a' && code[1] <= 'f'))) {
    int n = code[1] <= '9' ? static_cast<int>(code[1] - '0') : static_cast<int>(code[1] - 'a' + 10);
    return n < 8 ? std::vector<int>{22, 30 + n} : std::vector<int>{1, 30 + n - 8};
  }
  if (code[0] == 'z' && code[1] >= '0' && code[1] <= '7') return std::vector<int>{40 + static_cast<int>(code[1] - '0')};
  if (code == U"q1") return std::vector<int>{22};
  if (code == U"n1" || code == U"f1") return std::vector<int>{};
  return std::nullopt;
}

// Each of controlCodesToAnsi()'s codes at the start of `rest`: the colour it sets,
// and the characters it takes; 0 for none of its kind.
using EnigmaCode = std::size_t (*)(std::u32string_view rest, EnigmaColours& colours, std::vector<Styled>& out);

bool IsUpperOrDigit(char32_t x) { return (x >= 'A' && x <= 'Z') || (x >= '0' && x <= '9'); }
bool IsDecimal(char32_t x) { return x >= '0' && x <= '9'; }

// Renegade's |## (the regex takes two of A-Z and 0-9): parseInt() of the two gives
// the digits they start with, and none leaves the code as text (getPredefinedMCIValue
// has no client to ask).
std::size_t EnigmaPipe(std::u32string_view rest, EnigmaColours& colours, std::vector<Styled>& out) {
  if (rest.size() < 3 || rest[0] != '|' || !IsUpperOrDigit(rest[1]) || !IsUpperOrDigit(rest[2])) return 0;
  if (!IsDecimal(rest[1])) {
    for (char32_t k : rest.substr(0, 3)) out.push_back({k, colours.attribute()});
    return 3;
  }
  int code = static_cast<int>(rest[1] - '0');
  if (IsDecimal(rest[2])) code = code * 10 + static_cast<int>(rest[2] - '0');
  colours.Sgr(RenegadeSgr(code));
  return 3;
}

// PCBoard's @X## and Wildcat's @##@, upper-case hex digits.
std::size_t EnigmaAtCode(std::u32string_view rest, EnigmaColours& colours, std::vector<Styled>& /*out*/) {
  if (rest.size() < 4 || rest[0] != '@') return 0;
  if (rest[1] == 'X' && IsUpperHexDigit(rest[2]) && IsUpperHexDigit(rest[3])) {
    colours.Sgr(PcboardSgr(rest[2], rest[3]));
    return 4;
  }
  if (IsUpperHexDigit(rest[1]) && IsUpperHexDigit(rest[2]) && rest[3] == '@') {
    colours.Sgr(PcboardSgr(rest[1], rest[2]));
    return 4;
  }
  return 0;
}

// WWIV's heart codes, Ctrl-C and a digit.
std::size_t EnigmaHeart(std::u32string_view rest, EnigmaColours& colours, std::vector<Styled>& /*out*/) {
  constexpr int kHearts[][3] = {{0, 30, -1}, {1, 36, -1}, {1, 33, -1}, {0, 35, -1}, {1, 37, 44},
                                {0, 32, -1}, {1, 31, 5},  {1, 34, -1}, {0, 34, -1}, {0, 36, -1}};
  if (rest.size() < 2 || rest[0] != 0x03 || !IsDecimal(rest[1])) return 0;
  const int* heart = kHearts[rest[1] - '0'];
  std::vector<int> sgr = {heart[0], heart[1]};
  if (heart[2] >= 0) sgr.push_back(heart[2]);
  colours.Sgr(sgr);
  return 2;
}

// CNET's Ctrl-Y codes, and its Ctrl-Q ones, which the regex takes only with a "}".
std::size_t EnigmaCnet(std::u32string_view rest, EnigmaColours& colours, std::vector<Styled>& out) {
  bool y_style = !rest.empty() && rest[0] == 0x19;
  bool q_style = !rest.empty() && rest[0] == 0x11 && rest.size() >= 4 && rest[3] == '}';
  if ((!y_style && !q_style) || rest.size() < 3) return 0;
  std::u32string_view code = rest.substr(1, 2);
  std::optional<std::vector<int>> sgr = CnetSgr(code);
  if (!sgr) return 0;
  if (code == U"n1") out.push_back({'\n', colours.attribute()});
  colours.Sgr(*sgr);
  return y_style ? 3 : 4;
}

// The ANSI the view draws: its colours; other sequences move nothing here.
std::size_t EnigmaAnsi(std::u32string_view rest, EnigmaColours& colours, std::vector<Styled>& /*out*/) {
  if (rest.size() < 2 || rest[0] != kEsc || rest[1] != '[') return 0;
  ControlSequence sequence = ReadControlSequence(rest);
  if (sequence.length == 0) return rest.size();
  if (sequence.final_char == 'm') colours.Sgr(sequence.parameters);
  return sequence.length;
}

// controlCodesToAnsi() (color_codes.js), called by the file browser without a
// client, so that an MCI code such as |UN finds no value and stays as written; then
// the ANSI the view draws. The characters with their attributes; line ends kept.
std::vector<Styled> EnigmaStyled(std::u32string_view text) {
  constexpr EnigmaCode kCodes[] = {EnigmaPipe, EnigmaAtCode, EnigmaHeart, EnigmaCnet, EnigmaAnsi};
  EnigmaColours colours;
  std::vector<Styled> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t taken = 0;
    for (EnigmaCode code : kCodes) {
      taken = code(text.substr(i), colours, out);
      if (taken > 0) break;
    }
    if (taken == 0) {
      out.push_back({text[i], colours.attribute()});
      taken = 1;
    }
    i += taken;
  }
  return out;
}

// setText() (multi_line_edit_text_view.js): CR LF and CR become LF; LineBuffer's
// _wrapText() (line_buffer.js) breaks each line at the last space within the view's
// width, the space taken, or at the width where there is none; a tab counts one.
std::vector<std::vector<Styled>> EnigmaRows(const std::vector<Styled>& text) {
  std::vector<std::vector<Styled>> hard(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i].c == '\r' && i + 1 < text.size() && text[i + 1].c == '\n') continue;
    if (text[i].c == '\r' || text[i].c == '\n') hard.emplace_back();
    else hard.back().push_back(text[i]);
  }
  std::vector<std::vector<Styled>> rows;
  for (const std::vector<Styled>& line : hard) {
    std::size_t pos = 0;
    while (true) {
      std::size_t remaining = line.size() - pos;
      if (remaining <= kEnigmaViewWidth) {
        rows.emplace_back(line.begin() + static_cast<std::ptrdiff_t>(pos), line.end());
        break;
      }
      std::size_t wrap = kEnigmaViewWidth;
      for (std::size_t k = kEnigmaViewWidth; k-- > 1;) {
        if (line[pos + k].c == ' ') {
          wrap = k;
          break;
        }
      }
      rows.emplace_back(line.begin() + static_cast<std::ptrdiff_t>(pos),
                        line.begin() + static_cast<std::ptrdiff_t>(pos + wrap));
      pos += wrap + (line[pos + wrap].c == ' ' ? 1 : 0);
    }
  }
  return rows;
}

void ShowEnigma(const ListedFile& file, const std::string* description, BbsScreen& screen) {
  // browseInfoFormat10 of the default theme (luciano_blocktronics):
  // "|00|10{fileName:<.44} |08- |03{byteSize!sizeWithoutAbbr} |11{byteSize!sizeAbbr}
  //  |08- |03uploaded |11{uploadTimestamp}", the date as MM/DD/YYYY.
  std::string size = EnigmaSize(file.size);
  std::size_t space = size.find(' ');
  auto piece = [&screen](std::uint8_t attribute, std::string_view text) {
    screen.SetAttribute(attribute);
    screen.Put(Cp437Text(text));
  };
  piece(0x0A, std::string_view(file.name).substr(0, 44));
  piece(0x08, " - ");
  piece(0x03, size.substr(0, space) + " ");
  piece(0x0B, size.substr(space + 1));
  piece(0x08, " - ");
  piece(0x03, "uploaded ");
  piece(0x0B, LocalDate(file.date, "%m/%d/%Y"));
  screen.SetAttribute(BbsScreen::kGrey);
  screen.NewLine();
  if (description == nullptr) return;
  // iconv.decode(data, 'cp437') and no cut (sliceAtSauceMarker() never finds one);
  // the browser's MT1 view, 45 columns by 16 rows in the default theme.
  std::vector<std::vector<Styled>> rows = EnigmaRows(EnigmaStyled(Cp437Text(*description)));
  // Empty rows at the end of the view show nothing.
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  for (std::size_t r = 0; r < rows.size() && r < kEnigmaViewRows; ++r) {
    for (const Styled& cell : rows[r]) {
      screen.SetAttribute(cell.attribute);
      screen.Put(cell.c == '\t' ? U' ' : cell.c);
    }
    screen.SetAttribute(BbsScreen::kGrey);
    screen.NewLine();
  }
}

// ---- icy_board ---------------------------------------------------------------------

std::u32string Decimal(std::size_t n) {
  std::u32string text;
  for (char c : std::to_string(n)) text.push_back(static_cast<char32_t>(c));
  return text;
}

// One cursor sequence of clamp_to_column(): ESC[nD no further left than `left`,
// ESC[nG no further left than its column, ESC[nC as it is, the rest untouched.
std::u32string IcyBoardClampSequence(std::u32string_view parameters, char32_t final_byte, std::size_t left,
                                     std::size_t& column) {
  // The first parameter as parse::<usize>() reads it, 1 where it fails (no digits,
  // a "?", too many digits); capped here at a width no screen has.
  std::size_t first = 0;
  std::u32string_view head = parameters.substr(0, parameters.find(';'));
  bool digits = !head.empty() && head.size() <= 18 &&
                std::all_of(head.begin(), head.end(), [](char32_t d) { return d >= '0' && d <= '9'; });
  for (char32_t d : digits ? head : std::u32string_view()) first = first * 10 + static_cast<std::size_t>(d - '0');
  first = std::clamp<std::size_t>(first, 1, 9999);
  if (final_byte == 'D') {
    std::size_t by = std::min(first, column - left);
    column -= by;
    return by > 0 ? U"\x1B[" + Decimal(by) + U"D" : std::u32string();
  }
  if (final_byte == 'C') {
    column += first;
    return U"\x1B[" + Decimal(first) + U"C";
  }
  if (final_byte == 'G') {
    std::size_t wanted = std::max(first, left + 1);
    column = wanted - 1;
    return U"\x1B[" + Decimal(wanted) + U"G";
  }
  return U"\x1B[" + std::u32string(parameters) + std::u32string(1, final_byte);
}

// clamp_to_column() (filebrowser/file_list.rs): moves to the left stop at the
// description's column, and a CR becomes such a move.
std::u32string IcyBoardClamp(std::u32string_view line, std::size_t left) {
  std::u32string out;
  std::size_t column = left;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char32_t c = line[i];
    if (c == '\r') {
      if (column > left) out += U"\x1B[" + Decimal(column - left) + U"D";
      column = left;
    } else if (c != kEsc || i + 1 >= line.size() || line[i + 1] != '[') {
      out.push_back(c);
      if (!(c < 0x20 || (c >= 0x7F && c <= 0x9F))) ++column;
    } else {
      std::size_t at = i + 2;
      while (at < line.size() && ((line[at] >= '0' && line[at] <= '9') || line[at] == ';' || line[at] == '?')) ++at;
      if (at >= line.size()) break;
      out += IcyBoardClampSequence(line.substr(i + 2, at - i - 2), line[at], left, column);
      i = at;
    }
  }
  return out;
}

void ShowIcyBoard(const ListedFile& file, const std::string* description, BbsScreen& screen) {
  // display_file_list() (filebrowser/file_list.rs), with the default colours of
  // icb_config.rs: name, size, date (MM/DD/YY), then each line of the FILE_ID from
  // column 33, the lines after the first behind 33 spaces.
  screen.SetAttribute(0x0E);
  screen.Put(Cp437Text(PadRight(file.name, 12) + " "));
  if (file.name.size() > 12) screen.NewLine();
  screen.SetAttribute(0x02);
  screen.PutAscii(PadLeft(IcyBoardSize(file.size), 8) + "  ");
  screen.SetAttribute(0x04);
  screen.PutAscii(LocalDate(file.date, "%m/%d/%y"));
  screen.PutAscii("  ");
  std::u32string text;
  if (description != nullptr) {
    std::string file_id = IcyBoardFileId(*description);
    if (!IcyBoardReadsUtf8(file_id)) text = Cp437Text(file_id);
    else
      text = Utf8Text(
          std::string_view(file_id).substr(file_id.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0));
  }
  bool first = true;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = std::min(text.find(U'\n', start), text.size());
    screen.SetAttribute(0x0B);
    if (!first) screen.PutAscii(std::string(kIcyBoardDescriptionColumn, ' '));
    first = false;
    TerminalText terminal(screen);
    for (const IcyBoardPiece& piece : IcyBoardWriteRaw(
             IcyBoardClamp(std::u32string_view(text).substr(start, end - start), kIcyBoardDescriptionColumn))) {
      if (piece.colour >= 0) terminal.screen().SetAttribute(static_cast<std::uint8_t>(piece.colour));
      else terminal.Add(piece.character);
    }
    terminal.Flush();
    screen.NewLine();
    start = end + 1;
  }
  if (first) screen.NewLine();
  screen.SetAttribute(BbsScreen::kGrey);
}

// `bytes` in units of `unit` in hundredths, the half rounded up or cut off; exact up
// to sizes far beyond any file.
std::uint64_t Hundredths(std::uint64_t bytes, std::uint64_t unit, bool rounded) {
  const std::uint64_t whole = bytes / unit;
  std::uint64_t rest = bytes % unit;
  for (; unit > (std::uint64_t{1} << 48); unit >>= 10) rest >>= 10;  // keeps rest * 200 in range
  return whole * 100 + (rounded ? (rest * 200 + unit) / (2 * unit) : rest * 100 / unit);
}

}  // namespace

std::string SynchronetSize(std::uint64_t bytes) {
  std::string shown;
  double unit = 1;
  do {
    shown = SynchronetEstimate(bytes, unit);
    unit *= 1024;
  } while (shown.size() > 6 && unit < 1024.0 * 1024 * 1024);
  return shown;
}

std::string WwivSize(std::uint64_t bytes) {
  constexpr std::uint64_t kKb = 1024;
  constexpr std::uint64_t kMb = kKb * 1024;
  constexpr std::uint64_t kGb = kMb * 1024;
  if (bytes >= kGb) return std::to_string(bytes / kGb) + "G";
  if (bytes >= kMb) return std::to_string(bytes / kMb) + "M";
  if (bytes >= kKb) return std::to_string(bytes / kKb) + "k";
  return std::to_string((bytes + 1023) / 1024) + "k";
}

std::string EnigmaSize(std::uint64_t bytes) {
  // The largest power of 1024 that the size reaches (Math.floor of the logarithm),
  // the size in it to two decimals (toFixed(2), which takes the larger of two nearest),
  // then parseFloat() and toString(), which drop the zeros at the end. In integers, so
  // that no listing needs the maths library.
  constexpr const char* kAbbreviations[] = {"B", "KB", "MB", "GB", "TB", "PB", "EB"};
  std::size_t power = 0;
  std::uint64_t unit = 1;
  while (power + 1 < std::size(kAbbreviations) && bytes / unit >= 1024) {
    unit *= 1024;
    ++power;
  }
  const std::uint64_t hundredths = Hundredths(bytes, unit, /*rounded=*/true);
  std::string number = std::to_string(hundredths / 100);
  const std::uint64_t fraction = hundredths % 100;
  if (fraction != 0) {
    number += "." + std::to_string(fraction / 10);
    if (fraction % 10 != 0) number += std::to_string(fraction % 10);
  }
  return number + " " + kAbbreviations[power];
}

std::string IcyBoardSize(std::uint64_t bytes) {
  // The power of 1000 of its decimal digits, the size in it cut to two decimals, then
  // "{:.2}" with its last digit and the zeros and point before it dropped: one
  // decimal, when it is not 0.
  constexpr const char* kSuffixes[] = {"B", "kB", "MB", "GB", "TB", "PB", "EB"};
  if (bytes < 1000) return std::to_string(bytes) + " B";
  std::size_t base = 0;
  std::uint64_t unit = 1;
  while (bytes / unit >= 1000) {
    unit *= 1000;
    ++base;
  }
  const std::uint64_t hundredths = Hundredths(bytes, unit, /*rounded=*/false);
  std::string text = std::to_string(hundredths / 100);
  if (const std::uint64_t tenth = hundredths % 100 / 10; tenth != 0) text += "." + std::to_string(tenth);
  return text + " " + kSuffixes[base];
}

void ShowListing(Bbs bbs, const ListedFile& file, const std::string* description, BbsScreen& screen) {
  switch (bbs) {
    case Bbs::Synchronet: ShowSynchronet(file, description, screen); break;
    case Bbs::Wwiv: ShowWwiv(file, description, screen); break;
    case Bbs::Enigma: ShowEnigma(file, description, screen); break;
    case Bbs::IcyBoard: ShowIcyBoard(file, description, screen); break;
  }
}

}  // namespace talvo
