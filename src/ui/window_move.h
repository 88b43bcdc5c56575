#pragma once

namespace ui {

class Window;

// Moves a drawn window from the keyboard (Ctrl+F5): the arrow keys move it one cell
// at a time, Enter or Esc ends the move. A left press grabs the window at that cell,
// drag events carry it, the release ends the move.
void MoveWindowWithKeys(Window& window);

// Moves a drawn window with the mouse: the left button went down on (col, row) of
// its top border; the grabbed cell follows the pointer until the button is released.
// Enter or Esc ends the move too.
void DragWindow(Window& window, int col, int row);

}  // namespace ui
