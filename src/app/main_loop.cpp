#include "app/main_loop.h"

#include "app/description_job.h"
#include "app/job_state.h"
#include "app/main_menu.h"
#include "config/screens/config_screen.h"
#include "help/instructions_viewer.h"
#include "ui/toolkit.h"

namespace talvo {
namespace {

void ExitSequence() {
  ui::RestoreStartupMode();
  ui::Screen().FillAll(' ', 7);
  ui::MoveCursor(1, 1);
}

}  // namespace

void RunMainLoop(const Services& services) {
  ui::EnsureRows25();
  JobState job;
  MainMenuChoice MenuChoice = MainMenuChoice::None;
  while (MenuChoice != MainMenuChoice::ExitProgram) {
    MenuChoice = MainMenu();
    switch (MenuChoice) {
      case MainMenuChoice::StartProgram: RunDescriptionJob(job, services); break;
      case MainMenuChoice::Instructions: InstructionsViewer(); break;
      case MainMenuChoice::ExitProgram: ExitSequence(); break;
      case MainMenuChoice::ConfigureProgram: job.ConfigPath = ConfigScreen(services.files, job.ConfigEntries); break;
      default: break;
    }
  }
}

}  // namespace talvo
