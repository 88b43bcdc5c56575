#pragma once

#include <cstdint>

namespace talvo {

// The main menu's last result: 1, 2, 3 or 5.
extern std::uint8_t MenuChoice;

// Draws the main screen and runs the main menu once, leaving its result in MenuChoice.
void MainMenu();
// Start-up, the main loop with its dispatch, and the exit sequence.
void RunMainLoop();

}  // namespace talvo
