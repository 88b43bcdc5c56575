#include <cstdio>
#include <memory>
#include <string>

#include "app/failure_report.h"
#include "app/main_menu.h"
#include "ui/terminal/terminal_backend.h"
#include "ui/toolkit.h"

int main() {
  talvo::InstallFailureReport();
  ui::TerminalBackend::InstallSignalHandlers();
  std::string error;
  std::unique_ptr<ui::TerminalBackend> terminal = ui::TerminalBackend::Open(error);
  if (!terminal) {
    std::fprintf(stderr, "talvo: %s\n", error.c_str());
    return 1;
  }
  ui::SetBackend(terminal.get());
  talvo::RunMainLoop();
  terminal->Shutdown();
  ui::SetBackend(nullptr);
  return 0;
}
