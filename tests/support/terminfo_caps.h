#pragma once

// The capabilities the renderer reads from a terminal type's terminfo entry.

#include <curses.h>
#include <term.h>

#include <fcntl.h>
#include <unistd.h>

#include "ui/terminal/terminal_caps.h"

namespace testing_support {

// TerminalCaps of the terminfo entry of term, as the program reads them; the
// defaults when the entry is not installed. The entry is released again.
inline ui::terminal::TerminalCaps CapsOf(const char* term) {
  int fd = open("/dev/null", O_WRONLY);
  int status = 0;
  ui::terminal::TerminalCaps caps;
  if (setupterm(term, fd, &status) == OK) {
    caps = ui::terminal::TerminalCaps::FromTerminfo();
    del_curterm(cur_term);
  }
  close(fd);
  return caps;
}

}  // namespace testing_support
