#pragma once

#include <optional>
#include <string_view>

#include "ui/backend.h"

// Decoding of xterm mouse reports into toolkit mouse events.
namespace ui::terminal {

// The byte values of the button field b in a report.
inline constexpr int kMouseButtonMask = 3;             // 0 left, 1 middle, 2 right, 3 none
inline constexpr int kMouseModifierMask = 4 | 8 | 16;  // Shift, Alt, Ctrl
inline constexpr int kMouseMotion = 32;
inline constexpr int kMouseWheel = 64;

// An SGR (mode 1006) report "ESC [ < b ; x ; y M" (press or motion) or "... m"
// (release); params is "<b;x;y". Left press gives kLeftButton, left release
// kLeftRelease, motion with the left button held kMouseDrag, at (x, y) counted from
// 1. Other buttons, the wheel and motion without a button give nothing.
std::optional<Event> DecodeSgrMouse(std::string_view params, char final_byte);

// An X10 report "ESC [ M b x y" (each byte offset by 32), sent by terminals without
// SGR reports. Its release carries no button, so the caller says whether the left
// button is held.
std::optional<Event> DecodeX10Mouse(unsigned char b, unsigned char x, unsigned char y, bool left_held);

}  // namespace ui::terminal
