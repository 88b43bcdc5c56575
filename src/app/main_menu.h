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

// The main menu's last result.
extern MainMenuChoice MenuChoice;

// Draws the main screen and runs the main menu once, leaving its result in MenuChoice.
void MainMenu();
// Start-up, the main loop with its dispatch, and the exit sequence.
void RunMainLoop();

}  // namespace talvo
