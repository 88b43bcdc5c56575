#include "app/commands/description_check.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "common/utf8.h"

namespace talvo {
namespace {

constexpr char kCtrlZ = 26;
constexpr char kEsc = 27;
constexpr std::size_t kSauceSize = 128;
constexpr std::string_view kSauceId = "SAUCE00";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsLetterOrDigit(char c) { return IsLetter(c) || (c >= '0' && c <= '9'); }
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

bool IsUtf8Text(std::string_view text) {
  bool multibyte = false;
  while (!text.empty()) {
    Utf8Sequence next = DecodeUtf8(text);
    if (next.form != Utf8Form::Character) return false;
    multibyte = multibyte || next.length > 1;
    text.remove_prefix(next.length);
  }
  return multibyte;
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

// The sequence as a finding shows it: ESC by its name, control bytes as "?".
std::string ShownEscape(std::string_view sequence) {
  std::string shown = "ESC";
  for (char c : sequence.substr(1)) shown.push_back(IsControl(c) ? '?' : c);
  return shown;
}

class Checker {
 public:
  explicit Checker(std::string_view bytes) : bytes_(bytes) {}

  DescriptionReport Run() {
    CheckEnd();
    lines_ = SplitLines(text_);
    utf8_ = IsUtf8Text(text_);
    CheckLineEnds();
    for (std::size_t i = 0; i < lines_.size(); ++i) CheckLine(static_cast<int>(i) + 1, lines_[i].text);
    if (CheckHasText()) {
      CheckBlankEdges();
      CheckLineCount();
      CheckFirstLine();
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

  // The text ends at a Ctrl-Z, or at a SAUCE record; what follows is reported.
  void CheckEnd() {
    std::size_t sauce = std::string_view::npos;
    if (bytes_.size() >= kSauceSize && bytes_.substr(bytes_.size() - kSauceSize, kSauceId.size()) == kSauceId)
      sauce = bytes_.size() - kSauceSize;
    std::size_t ctrl_z = bytes_.find(kCtrlZ);
    text_ = bytes_.substr(0, std::min(ctrl_z, sauce));
    if (ctrl_z < sauce && sauce != std::string_view::npos) {
      WarnAt(ctrl_z, "Ctrl-Z and a SAUCE record after the text: WWIV shows them as text");
    } else if (ctrl_z != std::string_view::npos && ctrl_z + 1 < bytes_.size()) {
      WarnAt(ctrl_z, "Ctrl-Z inside the text: DOS readers (TALVO among them) stop at it and never show the " +
                         Plural(bytes_.size() - ctrl_z - 1, "byte", "bytes") + " after it; WWIV shows them as text");
    } else if (ctrl_z != std::string_view::npos) {
      WarnAt(ctrl_z, "Ctrl-Z at the end of the text: WWIV shows it as a character");
    } else if (sauce != std::string_view::npos) {
      WarnAt(sauce, "SAUCE record without a Ctrl-Z before it: BBS software shows it as text");
    }
  }

  void WarnAt(std::size_t offset, std::string text) {
    auto [line, column] = PlaceOf(offset);
    Warn(line, column, std::move(text));
  }

  void CheckLineEnds() {
    CheckLineEnd("\n", "LF alone", "DOS readers (TALVO among them) take such lines for one");
    CheckLineEnd("\r", "CR alone", "BBS software on Unix may take such lines for one");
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
    if (utf8_) CheckUtf8(number, line);
  }

  void CheckWidth(int number, std::string_view line) {
    std::size_t width = WithoutTrailingBlanks(line).size();
    if (width <= kListingWidth) return;
    std::string text = "line is " + std::to_string(width) +
                       " columns wide: PCBoard-style listings cut it after column 45 (icy_board after 47), ";
    text += width > kMysticWidth ? "Mystic after 50" : "Mystic keeps it";
    Warn(number, static_cast<int>(kListingWidth) + 1, text);
  }

  void CheckEscapes(int number, std::string_view line) {
    std::size_t first = line.find(kEsc);
    if (first == std::string_view::npos) return;
    auto count = static_cast<std::size_t>(std::count(line.begin(), line.end(), kEsc));
    std::string sequence = ShownEscape(line.substr(first, EscapeLength(line.substr(first))));
    Warn(number, static_cast<int>(first) + 1,
         "escape sequence \"" + sequence + "\"" + More(count) +
             ": Mystic deletes the ESC and shows the rest as text, Synchronet passes only some sequences on, "
             "other listings send it to the caller's terminal");
  }

  void CheckControlBytes(int number, std::string_view line) {
    auto is_other = [](char c) { return IsControl(c) && c != '\t' && c != kEsc; };
    if (auto tab = line.find('\t'); tab != std::string_view::npos) {
      Warn(number, static_cast<int>(tab) + 1,
           "tab" + More(static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t'))) +
               ": BBS software shows it as a glyph, a space or a jump to the next tab stop, Mystic deletes it; "
               "use spaces");
    }
    auto other = std::find_if(line.begin(), line.end(), is_other);
    if (other == line.end()) return;
    auto code = static_cast<unsigned>(static_cast<unsigned char>(*other));
    Warn(number, static_cast<int>(other - line.begin()) + 1,
         "control byte 0x" + Hex(code, 2) + " (Ctrl-" + static_cast<char>('@' + code) + ")" +
             More(static_cast<std::size_t>(std::count_if(line.begin(), line.end(), is_other))) +
             ": Mystic deletes it, other BBS software shows its glyph or sends it to the caller's terminal");
  }

  void CheckUtf8(int number, std::string_view line) {
    std::size_t offset = 0;
    if (number == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      Warn(1, 1, "UTF-8 byte order mark: BBS software reads code page 437 and shows it as 3 characters");
      offset = kByteOrderMark.size();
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
    Warn(number, static_cast<int>(first) + 1,
         "UTF-8 character U+" + Hex(static_cast<unsigned>(value), 4) + More(count) + ": BBS software reads code page " +
             "437 and shows its " + std::to_string(length) + " bytes as " + std::to_string(length) + " characters");
  }

  // False, with a warning, when the text has nothing but blank lines.
  bool CheckHasText() {
    if (std::all_of(lines_.begin(), lines_.end(), [](const Line& line) { return IsBlank(line.text); })) {
      Warn(0, 0, "no text: BBS software takes an empty description");
      return false;
    }
    return true;
  }

  void CheckBlankEdges() {
    auto blank = [](const Line& line) { return IsBlank(line.text); };
    auto leading = static_cast<std::size_t>(std::find_if_not(lines_.begin(), lines_.end(), blank) - lines_.begin());
    auto trailing = static_cast<std::size_t>(std::find_if_not(lines_.rbegin(), lines_.rend(), blank) - lines_.rbegin());
    const char* effect = ": Mystic and WWIV strip them, other BBS software shows them";
    if (leading > 0) Warn(1, 1, Plural(leading, "blank line", "blank lines") + " at the start" + effect);
    if (trailing > 0)
      Warn(static_cast<int>(lines_.size() - trailing) + 1, 1,
           Plural(trailing, "blank line", "blank lines") + " at the end" + effect);
  }

  void CheckLineCount() {
    auto last = std::find_if_not(lines_.rbegin(), lines_.rend(), [](const Line& line) { return IsBlank(line.text); });
    auto count = static_cast<int>(lines_.rend() - last);
    if (count > kListingLines)
      Warn(kListingLines + 1, 1,
           std::to_string(count) + " lines: BBS software keeps the first 10, so line 11 and after are cut");
  }

  // The first line is what most listings show as the file's summary.
  void CheckFirstLine() {
    std::string_view first = WithoutTrailingBlanks(lines_.front().text);
    if (first.empty() || HasLetter(first)) return;
    Warn(1, 1, "the first line has no letter: listings that show the first line show \"" + std::string(first) + "\"");
  }

  void CheckSummaries() {
    report_.synchronet_summary = SynchronetSummary(text_);
    if (report_.synchronet_summary.empty()) {
      Warn(0, 0, "Synchronet's one-line summary is empty: the text has no letter or digit");
    } else if (!HasLetter(report_.synchronet_summary)) {
      Warn(0, 0, "Synchronet's one-line summary has no letter: \"" + report_.synchronet_summary + "\"");
    }
    auto wwiv = std::find_if(lines_.begin(), lines_.end(),
                             [](const Line& line) { return !IsBlank(line.text) && HasLetter(line.text); });
    if (wwiv == lines_.end()) {
      Warn(0, 0, "no line has a letter: WWIV finds no line for its one-line summary");
    } else {
      report_.wwiv_summary = WithoutTrailingBlanks(wwiv->text);
    }
  }

  std::string_view bytes_;
  std::string_view text_;
  std::vector<Line> lines_;
  bool utf8_ = false;
  DescriptionReport report_;
};

}  // namespace

std::string SynchronetSummary(std::string_view text) {
  std::string joined;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0xAE && byte <= 0xDF) continue;  // the graphics characters
    char kept = c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
    if (IsControl(kept)) continue;
    if (!IsLetterOrDigit(kept) && !joined.empty() && joined.back() == kept) continue;
    if (joined.empty() && !IsLetterOrDigit(kept)) continue;
    joined.push_back(kept);
  }
  joined.resize(std::min(joined.size(), kSynchronetSummaryWidth));
  joined.resize(WithoutTrailingBlanks(joined).size());
  return joined;
}

DescriptionReport CheckDescription(std::string_view bytes) { return Checker(bytes).Run(); }

}  // namespace talvo
