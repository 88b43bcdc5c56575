#pragma once

#include <cstdint>

namespace ui {

// An item's colour without and with the focus (fields, labels).
struct FocusColours {
  std::uint8_t normal = 0;
  std::uint8_t focus = 0;
  bool operator==(const FocusColours&) const = default;
};

// An item with a hot letter (buttons, check boxes): its text and its hot letter,
// without and with the focus.
struct HotFocusColours {
  std::uint8_t normal = 0;
  std::uint8_t hot_normal = 0;
  std::uint8_t focus = 0;
  std::uint8_t hot_focus = 0;
  bool operator==(const HotFocusColours&) const = default;
};

// The global colour sets of the form look; they stay as last set. They belong to
// the toolkit's state (ui/toolkit.h), so ResetToolkit gives them their defaults.
struct FormLook {
  FocusColours field{.normal = 48, .focus = 31};
  FocusColours label{.normal = 78, .focus = 79};
  std::uint8_t message = 31;  // field messages and menu descriptions
  HotFocusColours button{.normal = 30, .hot_normal = 26, .focus = 12, .hot_focus = 9};
  // A check focus colour of 0 writes over the colours already on screen.
  HotFocusColours check{.normal = 23, .hot_normal = 30, .focus = 0, .hot_focus = 31};
  bool operator==(const FormLook&) const = default;

  // The defaults on a display without colours: fields and labels 7 without the focus
  // and 15 with it.
  static FormLook Monochrome() {
    FormLook look;
    look.field = {.normal = 7, .focus = 15};
    look.label = {.normal = 7, .focus = 15};
    return look;
  }
};
FormLook& Look();

}  // namespace ui
