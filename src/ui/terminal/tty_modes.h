#pragma once

#include <termios.h>

namespace ui::terminal {

// The modes the program runs the terminal in: no echo, no line editing, no
// signal, flow-control or CR/NL translation of typed bytes, 8-bit characters.
// Output processing is left as it was.
termios RawModes(const termios& user_modes);

bool SetModes(int fd, const termios& modes);

}  // namespace ui::terminal
