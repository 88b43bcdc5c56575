#include "ui/window_move.h"

#include "ui/keys.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace ui {
namespace {

// Where the pointer holds the window, relative to its top-left corner.
struct Grab {
  bool held = false;
  int dx = 0;
  int dy = 0;
};

Grab GrabAt(const Window& window, int col, int row) { return {true, col - window.col1(), row - window.row1()}; }

void MoveBy(Window& window, int dx, int dy) { window.MoveTo(window.col1() + dx, window.row1() + dy); }

// Returns false when the key ends the move.
bool HandleMoveKey(Window& window, Grab& grab, int key) {
  switch (key) {
    case key::kUp: MoveBy(window, 0, -1); break;
    case key::kDown: MoveBy(window, 0, 1); break;
    case key::kLeft: MoveBy(window, -1, 0); break;
    case key::kRight: MoveBy(window, 1, 0); break;
    case key::kEnter:
    case key::kEsc:
    case key::kLeftRelease: return false;
    case key::kLeftButton:
    case key::kDoubleClick: grab = GrabAt(window, LastMouseCol(), LastMouseRow()); break;
    case key::kMouseDrag:
      if (!grab.held) grab = GrabAt(window, LastMouseCol(), LastMouseRow());
      window.MoveTo(LastMouseCol() - grab.dx, LastMouseRow() - grab.dy);
      break;
    default: break;
  }
  return true;
}

void RunMove(Window& window, Grab grab) {
  while (HandleMoveKey(window, grab, ReadKey())) {
  }
}

}  // namespace

void MoveWindowWithKeys(Window& window) { RunMove(window, Grab{}); }

void DragWindow(Window& window, int col, int row) { RunMove(window, GrabAt(window, col, row)); }

}  // namespace ui
