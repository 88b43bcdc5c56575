#pragma once

#include <string_view>

namespace ui::terminal {

// Writes all of text to fd, retrying after interruptions.
void WriteToTerminal(int fd, std::string_view text);

// The mouse modes the program uses: button press and release (1000), motion while
// a button is held (1002), SGR coordinates (1006).
inline constexpr std::string_view kMouseOn = "\033[?1000h\033[?1002h\033[?1006h";
inline constexpr std::string_view kMouseOff = "\033[?1006l\033[?1002l\033[?1000l";
// Bracketed paste: pasted text arrives between ESC [ 200 ~ and ESC [ 201 ~.
inline constexpr std::string_view kPasteOn = "\033[?2004h";
inline constexpr std::string_view kPasteOff = "\033[?2004l";

}  // namespace ui::terminal
