#include "ui/terminal/key_sequences.h"

#include <cctype>

#include "ui/keys.h"

namespace ui::terminal {
namespace {

// Scan codes per key: plain, Shift, Ctrl, Alt.
struct ScanCodes {
  int plain, shift, ctrl, alt;
};

constexpr ScanCodes kScan[] = {
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69},  // F2
    {0x3D, 0x56, 0x60, 0x6A},  // F3
    {0x3E, 0x57, 0x61, 0x6B},  // F4
    {0x3F, 0x58, 0x62, 0x6C},  // F5
    {0x40, 0x59, 0x63, 0x6D},  // F6
    {0x41, 0x5A, 0x64, 0x6E},  // F7
    {0x42, 0x5B, 0x65, 0x6F},  // F8
    {0x43, 0x5C, 0x66, 0x70},  // F9
    {0x44, 0x5D, 0x67, 0x71},  // F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
};

// "ESC [ n ~" numbers (vt220, xterm, rxvt, the Linux console).
struct TildeKey {
  int number;
  SpecialKey key;
};
constexpr TildeKey kTildeKeys[] = {
    {1, SpecialKey::Home}, {2, SpecialKey::Ins},  {3, SpecialKey::Del},  {4, SpecialKey::End},  {5, SpecialKey::PgUp},
    {6, SpecialKey::PgDn}, {7, SpecialKey::Home}, {8, SpecialKey::End},  {11, SpecialKey::F1},  {12, SpecialKey::F2},
    {13, SpecialKey::F3},  {14, SpecialKey::F4},  {15, SpecialKey::F5},  {17, SpecialKey::F6},  {18, SpecialKey::F7},
    {19, SpecialKey::F8},  {20, SpecialKey::F9},  {21, SpecialKey::F10}, {23, SpecialKey::F11}, {24, SpecialKey::F12},
};

// Final letters of "ESC [ 1 ; m X" and "ESC O X".
struct LetterKey {
  char letter;
  SpecialKey key;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', SpecialKey::Up},   {'B', SpecialKey::Down}, {'C', SpecialKey::Right}, {'D', SpecialKey::Left},
    {'H', SpecialKey::Home}, {'F', SpecialKey::End},  {'P', SpecialKey::F1},    {'Q', SpecialKey::F2},
    {'R', SpecialKey::F3},   {'S', SpecialKey::F4},
};

int ModifierBits(int parameter) { return parameter > 1 ? parameter - 1 : 0; }

int LetterKeyCode(char letter, int modifiers) {
  for (const LetterKey& entry : kLetterKeys)
    if (entry.letter == letter) return DosKeyCode(entry.key, modifiers);
  return key::kNone;
}

int TildeKeyCode(int number, int modifiers) {
  for (const TildeKey& entry : kTildeKeys)
    if (entry.number == number) return DosKeyCode(entry.key, modifiers);
  return key::kNone;
}

bool AllDigitsAndSemicolons(std::string_view params) {
  for (char c : params)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != ';') return false;
  return true;
}

}  // namespace

int DosKeyCode(SpecialKey key, int modifiers) {
  const ScanCodes& scan = kScan[static_cast<int>(key)];
  if (modifiers & kAltBit) return 256 + scan.alt;
  if (modifiers & kCtrlBit) return 256 + scan.ctrl;
  if (modifiers & kShiftBit) return 256 + scan.shift;
  return 256 + scan.plain;
}

std::vector<int> SplitParameters(std::string_view params) {
  std::vector<int> values{0};
  for (char c : params) {
    if (c == ';') {
      if (values.size() == 8) break;
      values.push_back(0);
    } else if (std::isdigit(static_cast<unsigned char>(c)) && values.back() < 10000) {
      values.back() = values.back() * 10 + (c - '0');
    }
  }
  return values;
}

int CsiKeyCode(std::string_view params, char final_byte) {
  if (!AllDigitsAndSemicolons(params)) return key::kNone;
  std::vector<int> values = SplitParameters(params);
  int modifiers = values.size() > 1 ? ModifierBits(values[1]) : 0;
  if (final_byte == '~') return TildeKeyCode(values[0], modifiers);
  if (final_byte == 'Z' && params.empty()) return key::kShiftTab;
  if (values[0] > 1) return key::kNone;
  return LetterKeyCode(final_byte, modifiers);
}

int Ss3KeyCode(std::string_view params, char final_byte) {
  if (!AllDigitsAndSemicolons(params)) return key::kNone;
  if (final_byte == 'M' && params.empty()) return key::kEnter;  // keypad Enter
  std::vector<int> values = SplitParameters(params);
  return LetterKeyCode(final_byte, ModifierBits(values.back()));
}

const std::vector<TerminfoKey>& TerminfoKeys() {
  static const std::vector<TerminfoKey> keys = {
      {"kf1", key::kF1},        {"kf2", key::kF2},         {"kf3", key::kF3},         {"kf4", key::kF4},
      {"kf5", key::kF5},        {"kf6", key::kF6},         {"kf7", key::kF7},         {"kf8", key::kF8},
      {"kf9", key::kF9},        {"kf10", key::kF10},       {"khome", key::kHome},     {"kend", key::kEnd},
      {"kcuu1", key::kUp},      {"kcud1", key::kDown},     {"kcub1", key::kLeft},     {"kcuf1", key::kRight},
      {"kpp", key::kPgUp},      {"knp", key::kPgDn},       {"kich1", key::kIns},      {"kdch1", key::kDel},
      {"kcbt", key::kShiftTab}, {"kPRV5", key::kCtrlPgUp}, {"kNXT5", key::kCtrlPgDn},
  };
  return keys;
}

}  // namespace ui::terminal
