#pragma once

#include <cstdint>
#include <string_view>

#include "ui/backend.h"
#include "ui/cell_screen.h"
#include "ui/sound.h"

// The toolkit's shared state: one screen, one cursor, one mouse pointer, one
// speaker (with the key click), one form look (ui/form_look.h), one paste state
// (ui/paste.h), one clock and one input stream for the whole program, presented and
// fed by the backend in use. ResetToolkit gives all of it its start values.
namespace ui {

// Also starts the form look from its monochrome defaults on a display without colours.
// nullptr sets the null backend, which is also the one in use before the first call:
// it shows nothing, plays nothing, never lets time pass and has no input (see
// NullBackend in ui/backend.h).
void SetBackend(Backend* backend);
Backend& CurrentBackend();

CellScreen& Screen();
Sound& Speaker();

// The text cursor.
CursorState& Cursor();
void SetCursorShape(CursorShape shape);
void MoveCursor(int col, int row);

// The mouse pointer's state as the screens set it. The terminal shows its own
// pointer, so this is state only.
struct MousePointer {
  bool visible = false;
  int col = 1;
  int row = 1;
};
MousePointer& Pointer();
void ShowPointer();
void HidePointer();
void MovePointer(int col, int row);

// The clock: every wait goes through it, so tests can replace it.
std::uint64_t NowMs();
void Delay(int ms);

// Shows the screen as it stands now (for animations that draw between waits).
void Refresh();

// Presents the screen and reads the next key or mouse event (blocking). Mouse events
// leave their cell in LastMouseCol/Row. A second left press on the same cell within
// 400 ms comes as kDoubleClick. With the key click on, every key and button event
// is followed by a click.
int ReadKey();
// Like ReadKey but gives kNone when nothing arrives within timeout_ms.
int ReadKeyWithin(int timeout_ms);
// Called by a screen when the left press just read used up its gesture: it ended
// the screen, or put something else under the pointer. A second press that makes a
// double click with it completes that gesture and is read as nothing (its key click
// still sounds), so the screen that follows never sees it. A key read in between,
// or any other press, ends this.
void DropSecondPress();
int LastMouseCol();
int LastMouseRow();
bool LeftButtonHeld();

// Start-up screen state: the terminal backend keeps the user's screen and gives it
// back at shutdown; these record the program's requests so that tests can see them.
struct StartupState {
  bool rows_checked = false;  // the 25-row check ran
  bool restored = false;      // the start-up mode and cursor were set back
};
StartupState& Startup();
void EnsureRows25();
void RestoreStartupMode();

// Ends the program with `exit_code`: the backend is shut down first (the terminal
// given back), then `line` goes to standard error, by the console rule where that is
// a terminal (os::PrintableOnStandardError); then, unless it is empty, a line break
// and `shown_lines` as they are (lines already in the console's characters: code
// page 437 shown by the screen's glyphs, see app/failure_report.h); then a line break.
[[noreturn]] void FatalExit(std::string_view line, int exit_code, std::string_view shown_lines = {});

// Resets all toolkit state, the form look and the paste state included, and keeps
// the backend (tests).
void ResetToolkit();

}  // namespace ui
