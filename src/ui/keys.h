#pragma once

// Key and event codes as the screens see them: characters as their code-page-437
// codes, extended keys as 256 + scan code, mouse events above 512.
namespace ui::key {

inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
inline constexpr int kSpace = 32;

inline constexpr int kShiftTab = 271;
inline constexpr int kAltD = 288;
inline constexpr int kF1 = 315;
inline constexpr int kF2 = 316;
inline constexpr int kF3 = 317;
inline constexpr int kF4 = 318;
inline constexpr int kF5 = 319;
inline constexpr int kF6 = 320;
inline constexpr int kF7 = 321;
inline constexpr int kF8 = 322;
inline constexpr int kF9 = 323;
inline constexpr int kF10 = 324;
inline constexpr int kHome = 327;
inline constexpr int kUp = 328;
inline constexpr int kPgUp = 329;
inline constexpr int kLeft = 331;
inline constexpr int kRight = 333;
inline constexpr int kEnd = 335;
inline constexpr int kDown = 336;
inline constexpr int kPgDn = 337;
inline constexpr int kIns = 338;
inline constexpr int kDel = 339;
inline constexpr int kCtrlF5 = 354;
inline constexpr int kCtrlPgDn = 374;
inline constexpr int kCtrlPgUp = 388;

// Alt + letter: 256 + the letter's scan code.
int AltLetter(char letter);

// The code a typed Unicode character arrives as: its code-page-437 code, or
// kForeign when the code page has none. Characters whose code-page-437 code is a
// control code (the picture glyphs) also give kForeign, so that typing a note sign
// never acts as Enter.
int TypedCharacterKey(char32_t code_point);

inline constexpr int kLeftButton = 513;   // left press
inline constexpr int kLeftRelease = 514;  // left release: ends a drag or a menu's press
inline constexpr int kMouseDrag = 515;    // motion while the left button is held
inline constexpr int kDoubleClick = 523;
inline constexpr int kCloseIcon = 600;
// Pasted text (bracketed paste): its text is ui::LastPaste() (ui/paste.h).
inline constexpr int kPaste = 700;

// A typed character that has no code-page-437 code: every field refuses it.
inline constexpr int kForeign = 1000;
// Nothing arrived (only from non-blocking reads).
inline constexpr int kNone = 0;

inline bool IsMouse(int code) { return code >= 513 && code <= 523; }
inline bool IsCharacter(int code) { return code >= 1 && code <= 255; }

}  // namespace ui::key
