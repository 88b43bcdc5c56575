#include "ui/terminal/terminal_caps.h"

#include <curses.h>
#include <term.h>

namespace ui::terminal {
namespace {

std::string String(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

bool Flag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

std::string Format(const std::string& capability, int a) {
  if (capability.empty()) return {};
  const char* text = tiparm(capability.c_str(), a);
  return text ? text : "";
}

std::string Format(const std::string& capability, int a, int b) {
  if (capability.empty()) return {};
  const char* text = tiparm(capability.c_str(), a, b);
  return text ? text : "";
}

}  // namespace

TerminalCaps TerminalCaps::FromTerminfo() {
  TerminalCaps caps;
  caps.cup = String("cup");
  caps.setaf = String("setaf");
  caps.setab = String("setab");
  caps.sgr0 = String("sgr0");
  caps.bold = String("bold");
  caps.rev = String("rev");
  caps.smcup = String("smcup");
  caps.rmcup = String("rmcup");
  caps.civis = String("civis");
  caps.cnorm = String("cnorm");
  caps.cvvis = String("cvvis");
  caps.cursor_style = String("Ss");
  caps.cursor_style_reset = String("Se");
  caps.clear = String("clear");
  caps.smacs = String("smacs");
  caps.rmacs = String("rmacs");
  caps.acsc = String("acsc");
  caps.bel = String("bel");
  caps.smam = String("smam");
  caps.rmam = String("rmam");
  caps.auto_margin = Flag("am");
  caps.delayed_wrap = Flag("xenl");
  int colours = tigetnum(const_cast<char*>("colors"));
  caps.colours = colours > 0 && !caps.setaf.empty() && !caps.setab.empty() ? colours : 0;
  return caps;
}

std::string TerminalCaps::MoveTo(int col, int row) const { return Format(cup, row - 1, col - 1); }
std::string TerminalCaps::Foreground(int ansi_colour) const { return Format(setaf, ansi_colour); }
std::string TerminalCaps::Background(int ansi_colour) const { return Format(setab, ansi_colour); }
std::string TerminalCaps::CursorStyle(int decscusr) const { return Format(cursor_style, decscusr); }

char TerminalCaps::LineDrawing(char letter) const {
  if (smacs.empty()) return 0;
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2)
    if (acsc[i] == letter) return acsc[i + 1];
  return 0;
}

}  // namespace ui::terminal
