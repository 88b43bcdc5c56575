#include "ui/terminal/tty_write.h"

#include <unistd.h>

#include <cerrno>

namespace ui::terminal {

void WriteToTerminal(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace ui::terminal
