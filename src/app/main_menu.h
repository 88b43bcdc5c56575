#pragma once

#include <cstdint>

namespace talvo {

// A result of the main menu: the position of the item chosen. 4 is the separator's
// position and never comes; None is the value before the first menu.
enum class MainMenuChoice : std::uint8_t {
  None = 0,
  StartProgram = 1,
  Instructions = 2,
  ExitProgram = 3,
  ConfigureProgram = 5,
};

// Draws the main screen and runs the main menu once; gives the item chosen.
MainMenuChoice MainMenu();

}  // namespace talvo
