#pragma once

#include <string_view>
#include <vector>

// Pure mappings from the escape sequences terminals send for special keys to the
// toolkit's DOS key codes (ui/keys.h).
namespace ui::terminal {

// The keys that have their own escape sequences.
enum class SpecialKey {
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Home,
  Up,
  PgUp,
  Left,
  Right,
  End,
  Down,
  PgDn,
  Ins,
  Del,
};

// Modifier bits as xterm encodes them in the parameter m of "ESC [ n ; m ~" (m - 1).
inline constexpr int kShiftBit = 1;
inline constexpr int kAltBit = 2;
inline constexpr int kCtrlBit = 4;

// The DOS code of a special key with modifiers: 256 + the scan code the PC keyboard
// gives for that combination (Ctrl+PgUp 388, Ctrl+F5 354, Shift+F1 340, ...). Alt
// wins over Ctrl, Ctrl over Shift; Shift leaves the movement keys unchanged.
int DosKeyCode(SpecialKey key, int modifiers = 0);

// The code of a complete CSI sequence "ESC [ params final" (params are the bytes
// between "[" and the final byte), or kNone when it names no key the program knows.
int CsiKeyCode(std::string_view params, char final_byte);
// The code of "ESC O final" with optional modifier digits before final.
int Ss3KeyCode(std::string_view params, char final_byte);

// Parameters of a CSI sequence split at ";" (empty fields are 0, at most 8).
std::vector<int> SplitParameters(std::string_view params);

// The terminfo capability names of the special keys, with their codes, for looking
// up the sequences a terminal type declares.
struct TerminfoKey {
  const char* name;
  int code;
};
const std::vector<TerminfoKey>& TerminfoKeys();

}  // namespace ui::terminal
