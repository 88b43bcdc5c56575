#include "ui/toolkit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "os/console.h"
#include "ui/form_look.h"
#include "ui/keys.h"
#include "ui/paste.h"

namespace ui {
namespace {

struct InputState {
  int mouse_col = 0;
  int mouse_row = 0;
  bool left_held = false;
  bool have_press = false;
  std::uint64_t last_press_ms = 0;
  int last_press_col = 0;
  int last_press_row = 0;
  bool drop_second_press = false;  // the last press ended what it was aimed at
};

// The pastes a form may take: the last one delivered, and how many PasteScopes live.
struct PasteState {
  PastedText last;
  int scopes = 0;
};

Backend& NoDisplay() {
  static NullBackend none;
  return none;
}

struct Toolkit {
  Backend* backend = &NoDisplay();
  CellScreen screen;
  CursorState cursor;
  MousePointer pointer;
  Sound sound;
  InputState input;
  StartupState startup;
  FormLook look;
  PasteState paste;
};

Toolkit& State() {
  static Toolkit toolkit;
  return toolkit;
}

constexpr int kDoubleClickMs = 400;

bool IsButtonEvent(int code) {
  return code == key::kLeftButton || code == key::kLeftRelease || code == key::kDoubleClick;
}

// The code an event is read as; none for the second press of a double click whose
// first press used up its gesture.
std::optional<int> TranslateEvent(const Event& event) {
  InputState& in = State().input;
  if (event.code == key::kPaste) SetLastPaste(SplitPaste(event.text));
  if (!key::IsMouse(event.code)) {
    in.drop_second_press = false;
    return event.code;
  }
  in.mouse_col = event.col;
  in.mouse_row = event.row;
  if (event.code == key::kLeftRelease) {
    in.left_held = false;
    return event.code;
  }
  if (event.code != key::kLeftButton) return event.code;
  in.left_held = true;
  std::uint64_t now = NowMs();
  bool is_double = in.have_press && now - in.last_press_ms <= kDoubleClickMs && in.last_press_col == event.col &&
                   in.last_press_row == event.row;
  bool dropped = is_double && in.drop_second_press;
  in.drop_second_press = false;
  in.have_press = !is_double;
  in.last_press_ms = now;
  in.last_press_col = event.col;
  in.last_press_row = event.row;
  if (dropped) return std::nullopt;
  return is_double ? key::kDoubleClick : key::kLeftButton;
}

// A dropped press still sounds its key click: the user pressed the button.
std::optional<int> Deliver(const Event& event) {
  std::optional<int> code = TranslateEvent(event);
  bool clicks = !code || !key::IsMouse(*code) || IsButtonEvent(*code);
  if (State().sound.key_click() && clicks && code != key::kPaste) State().sound.Click();
  return code;
}

}  // namespace

void SetBackend(Backend* backend) {
  State().backend = backend != nullptr ? backend : &NoDisplay();
  if (State().backend->Monochrome()) State().look = FormLook::Monochrome();
}
Backend& CurrentBackend() { return *State().backend; }

CellScreen& Screen() { return State().screen; }
Sound& Speaker() { return State().sound; }
FormLook& Look() { return State().look; }

CursorState& Cursor() { return State().cursor; }
void SetCursorShape(CursorShape shape) { State().cursor.shape = shape; }
void MoveCursor(int col, int row) {
  State().cursor.col = col;
  State().cursor.row = row;
}

MousePointer& Pointer() { return State().pointer; }
void ShowPointer() { State().pointer.visible = true; }
void HidePointer() { State().pointer.visible = false; }
void MovePointer(int col, int row) {
  State().pointer.col = col;
  State().pointer.row = row;
}

std::uint64_t NowMs() { return CurrentBackend().NowMs(); }
void Delay(int ms) {
  if (ms > 0) CurrentBackend().Sleep(ms);
}

void Refresh() { CurrentBackend().Present(State().screen, State().cursor); }

int ReadKey() {
  Backend& backend = CurrentBackend();
  for (;;) {
    backend.Present(State().screen, State().cursor);
    auto event = backend.WaitEvent(-1);
    if (event && (event->code != key::kPaste || PasteScope::Active()))
      if (std::optional<int> code = Deliver(*event)) return *code;
  }
}

int ReadKeyWithin(int timeout_ms) {
  Backend& backend = CurrentBackend();
  std::uint64_t deadline = backend.NowMs() + static_cast<std::uint64_t>(std::max(timeout_ms, 0));
  backend.Present(State().screen, State().cursor);
  for (;;) {
    std::uint64_t now = backend.NowMs();
    auto event = backend.WaitEvent(now >= deadline ? 0 : static_cast<int>(deadline - now));
    if (!event) return key::kNone;
    if (event->code == key::kPaste && !PasteScope::Active()) continue;
    if (std::optional<int> code = Deliver(*event)) return *code;
  }
}

void DropSecondPress() { State().input.drop_second_press = true; }

int LastMouseCol() { return State().input.mouse_col; }
int LastMouseRow() { return State().input.mouse_row; }
bool LeftButtonHeld() { return State().input.left_held; }

StartupState& Startup() { return State().startup; }
void EnsureRows25() { State().startup.rows_checked = true; }
void RestoreStartupMode() {
  State().startup.restored = true;
  State().cursor.shape = CursorShape::Underline;
}

void FatalExit(std::string_view line, int exit_code, std::string_view shown_lines) {
  CurrentBackend().Shutdown();
  std::string text = os::PrintableOnStandardError(line);
  if (!shown_lines.empty()) (text += '\n') += shown_lines;
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  std::exit(exit_code);
}

void ResetToolkit() {
  Backend* backend = State().backend;
  State() = Toolkit{};
  SetBackend(backend);
}

const PastedText& LastPaste() { return State().paste.last; }
void SetLastPaste(PastedText text) { State().paste.last = std::move(text); }

PasteScope::PasteScope() { ++State().paste.scopes; }
// A scope that outlives a ResetToolkit leaves the count at 0, not below it.
PasteScope::~PasteScope() { State().paste.scopes = std::max(State().paste.scopes - 1, 0); }
bool PasteScope::Active() { return State().paste.scopes > 0; }

}  // namespace ui
