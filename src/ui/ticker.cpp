#include "ui/ticker.h"

#include "ui/toolkit.h"

namespace ui {

void TickerText(int col, int row, std::uint8_t attr, std::string_view text) {
  for (std::size_t shown = 1; shown <= text.size(); ++shown) {
    Screen().Write(col, row, attr, text.substr(text.size() - shown));
    Refresh();
    Speaker().Tick(500, 20);
    Delay(30);
  }
}

}  // namespace ui
