#include "ui/terminal/mouse_report.h"

#include <vector>

#include "ui/keys.h"
#include "ui/terminal/key_sequences.h"

namespace ui::terminal {
namespace {

constexpr int kLeft = 0;
constexpr int kNoButton = 3;

std::optional<Event> LeftButtonEvent(int b, bool released, int x, int y) {
  if (b & kMouseWheel) return std::nullopt;
  int button = b & kMouseButtonMask;
  if (button != kLeft) return std::nullopt;
  int code = released ? key::kLeftRelease : (b & kMouseMotion) ? key::kMouseDrag : key::kLeftButton;
  return Event{code, x, y};
}

}  // namespace

std::optional<Event> DecodeSgrMouse(std::string_view params, char final_byte) {
  if (params.empty() || params[0] != '<') return std::nullopt;
  if (final_byte != 'M' && final_byte != 'm') return std::nullopt;
  std::vector<int> values = SplitParameters(params.substr(1));
  if (values.size() != 3 || values[1] < 1 || values[2] < 1) return std::nullopt;
  int b = values[0] & ~kMouseModifierMask;
  return LeftButtonEvent(b, final_byte == 'm', values[1], values[2]);
}

std::optional<Event> DecodeX10Mouse(unsigned char b, unsigned char x, unsigned char y, bool left_held) {
  if (b < 32 || x <= 32 || y <= 32) return std::nullopt;
  int button = (b - 32) & ~kMouseModifierMask;
  int col = x - 32;
  int row = y - 32;
  if ((button & kMouseButtonMask) == kNoButton && !(button & (kMouseWheel | kMouseMotion))) {
    if (!left_held) return std::nullopt;
    return Event{key::kLeftRelease, col, row};
  }
  return LeftButtonEvent(button, false, col, row);
}

}  // namespace ui::terminal
