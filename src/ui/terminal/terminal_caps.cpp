#include "ui/terminal/terminal_caps.h"

#include <curses.h>
#include <term.h>
#include <termios.h>

#include <optional>

namespace ui::terminal {
namespace {

std::string Raw(const char* name) {
  const char* value = TerminfoString(name);
  return value ? value : "";
}

bool Flag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

long BaudOf(int fd) {
  termios modes{};
  if (fd < 0 || tcgetattr(fd, &modes) != 0) return 0;
  struct Speed {
    speed_t code;
    long baud;
  };
  static constexpr Speed kSpeeds[] = {{B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},
                                      {B150, 150},       {B200, 200},       {B300, 300},       {B600, 600},
                                      {B1200, 1200},     {B1800, 1800},     {B2400, 2400},     {B4800, 4800},
                                      {B9600, 9600},     {B19200, 19200},   {B38400, 38400},   {B57600, 57600},
                                      {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};
  speed_t code = cfgetospeed(&modes);
  for (const Speed& speed : kSpeeds)
    if (speed.code == code) return speed.baud;
  return 0;
}

// The body of a terminfo delay, $<n.m*/>: milliseconds with at most one decimal,
// optionally per line affected (*) and mandatory (/).
struct Delay {
  long tenths = 0;
  bool mandatory = false;
};

// The delay a body stands for; none when it is no delay, and the text stands as it is.
std::optional<Delay> ParseDelay(std::string_view body) {
  Delay delay;
  bool digits = false, point = false;
  int decimals = 0;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      if (point && decimals++ >= 1) continue;
      delay.tenths = delay.tenths * 10 + (c - '0');
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else if (c == '/') {
      delay.mandatory = true;
    } else if (c != '*') {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  if (!point || decimals == 0) delay.tenths *= 10;
  return delay;
}

// How many pad characters the delay takes on this line: one character takes 9
// bits' time on the line, as tputs counts it.
std::size_t PadCount(const Delay& delay, const PaddingRules& rules) {
  bool needed = delay.mandatory || (!rules.xon && rules.padding_baud > 0 && rules.baud >= rules.padding_baud);
  if (!needed || rules.no_pad_character || rules.baud <= 0) return 0;
  return static_cast<std::size_t>(delay.tenths * rules.baud / (9 * 10000L));
}

}  // namespace

const char* TerminfoString(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  // tigetstr's own mark for a capability that is no string: (char*)-1.
  if (value == reinterpret_cast<char*>(-1)) return nullptr;  // NOLINT(performance-no-int-to-ptr)
  return value;
}

std::string ApplyPadding(std::string_view text, const PaddingRules& rules) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '$' || i + 1 >= text.size() || text[i + 1] != '<') {
      out += text[i++];
      continue;
    }
    std::size_t end = text.find('>', i + 2);
    if (end == std::string_view::npos) {
      out += text.substr(i);
      break;
    }
    if (std::optional<Delay> delay = ParseDelay(text.substr(i + 2, end - i - 2)))
      out.append(PadCount(*delay, rules), rules.pad);
    else out += text.substr(i, end + 1 - i);
    i = end + 1;
  }
  return out;
}

TerminalCaps TerminalCaps::FromTerminfo(int fd) {
  TerminalCaps caps;
  caps.padding.xon = Flag("xon");
  caps.padding.no_pad_character = Flag("npc");
  int pb = tigetnum(const_cast<char*>("pb"));
  caps.padding.padding_baud = pb > 0 ? pb : 0;
  caps.padding.baud = BaudOf(fd);
  std::string pad = Raw("pad");
  caps.padding.pad = pad.empty() ? '\0' : pad[0];
  auto String = [&](const char* name) { return ApplyPadding(Raw(name), caps.padding); };
  // Strings with parameters keep their delays until they are formatted.
  caps.cup = Raw("cup");
  caps.hpa = Raw("hpa");
  caps.cuf = Raw("cuf");
  caps.cub = Raw("cub");
  caps.cud = Raw("cud");
  caps.cuu = Raw("cuu");
  caps.setaf = Raw("setaf");
  caps.setab = Raw("setab");
  caps.cursor_style = Raw("Ss");
  caps.rep = Raw("rep");
  caps.ech = Raw("ech");
  caps.cuf1 = String("cuf1");
  caps.cub1 = String("cub1");
  caps.sgr0 = String("sgr0");
  caps.bold = String("bold");
  caps.rev = String("rev");
  caps.smcup = String("smcup");
  caps.rmcup = String("rmcup");
  caps.civis = String("civis");
  caps.cnorm = String("cnorm");
  caps.cvvis = String("cvvis");
  caps.clear = String("clear");
  caps.enacs = String("enacs");
  caps.smacs = String("smacs");
  caps.rmacs = String("rmacs");
  caps.acsc = Raw("acsc");
  caps.bel = String("bel");
  caps.smam = String("smam");
  caps.rmam = String("rmam");
  caps.el = String("el");
  caps.auto_margin = Flag("am");
  caps.delayed_wrap = Flag("xenl");
  caps.background_erase = Flag("bce");
  caps.mouse = !Raw("kmous").empty() || !Raw("XM").empty();
  int colours = tigetnum(const_cast<char*>("colors"));
  caps.colours = colours > 0 && !caps.setaf.empty() && !caps.setab.empty() ? colours : 0;
  return caps;
}

namespace {

std::string Format(const std::string& capability, const PaddingRules& padding, int a) {
  if (capability.empty()) return {};
  const char* text = tiparm(capability.c_str(), a);
  return text ? ApplyPadding(text, padding) : "";
}

std::string Format(const std::string& capability, const PaddingRules& padding, int a, int b) {
  if (capability.empty()) return {};
  const char* text = tiparm(capability.c_str(), a, b);
  return text ? ApplyPadding(text, padding) : "";
}

}  // namespace

std::string TerminalCaps::MoveTo(int col, int row) const { return Format(cup, padding, row - 1, col - 1); }
std::string TerminalCaps::MoveToColumn(int col) const { return Format(hpa, padding, col - 1); }
std::string TerminalCaps::Right(int n) const {
  if (n == 1 && !cuf1.empty()) return cuf1;
  return Format(cuf, padding, n);
}
std::string TerminalCaps::Left(int n) const {
  if (n == 1 && !cub1.empty()) return cub1;
  return Format(cub, padding, n);
}
// cud1 is often a line feed, which the terminal's output processing may turn into
// a new line: only the forms with a count are used.
std::string TerminalCaps::Down(int n) const { return Format(cud, padding, n); }
std::string TerminalCaps::Up(int n) const { return Format(cuu, padding, n); }
std::string TerminalCaps::Foreground(int ansi_colour) const { return Format(setaf, padding, ansi_colour); }
std::string TerminalCaps::Background(int ansi_colour) const { return Format(setab, padding, ansi_colour); }
std::string TerminalCaps::CursorStyle(int decscusr) const { return Format(cursor_style, padding, decscusr); }
std::string TerminalCaps::Erase(int n) const { return Format(ech, padding, n); }

std::string TerminalCaps::RepeatLast(int n) const {
  std::string text = Format(rep, padding, 'x', n + 1);
  if (text.size() < 2 || text[0] != 'x') return {};
  return text.substr(1);
}

char TerminalCaps::LineDrawing(char letter) const {
  if (smacs.empty()) return 0;
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2)
    if (acsc[i] == letter) return acsc[i + 1];
  return 0;
}

}  // namespace ui::terminal
