#include "ui/backend.h"

#include <cstdlib>

namespace ui {

std::optional<Event> NullBackend::WaitEvent(int timeout_ms) {
  if (timeout_ms >= 0) return std::nullopt;
  // Nothing could ever end this wait: a screen was run without a display.
  std::abort();
}

}  // namespace ui
