#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/commands/command.h"
#include "app/edit_command.h"
#include "app/failure_report.h"
#include "app/main_loop.h"
#include "archive/archiver_location.h"
#include "job/services.h"
#include "os/console.h"
#include "os/directory.h"
#include "os/file_system.h"
#include "os/process.h"
#include "ui/terminal/terminal_backend.h"
#include "ui/toolkit.h"

namespace {

// The terminal for talvo edit, taken as the full-screen program takes it below.
class TerminalScreen : public talvo::EditScreen {
 public:
  bool Open(std::string& error) override {
    talvo::InstallFailureReport(os::EnvironmentConsoleCode());
    ui::TerminalBackend::InstallSignalHandlers();
    terminal_ = ui::TerminalBackend::Open(error);
    if (!terminal_) return false;
    ui::SetBackend(terminal_.get());
    return true;
  }
  void Close() override {
    terminal_->Shutdown();
    ui::SetBackend(nullptr);
  }

 private:
  std::unique_ptr<ui::TerminalBackend> terminal_;
};

}  // namespace

int main(int argc, char** argv) {
  talvo::CommandLineRequest request = talvo::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  os::FileSystem files;
  os::SystemDirectories directories;
  os::SpawnStarter programs(files);
  if (request.kind == talvo::CommandLineRequest::RunCommand) {
    return talvo::RunCommand(request.command, request.command_args,
                             {files, directories, programs, talvo::InstalledArchiver(files)});
  }
  if (request.kind == talvo::CommandLineRequest::RunEdit) {
    TerminalScreen screen;
    int status =
        talvo::RunEdit(request.command_args, {files, directories, programs, talvo::InstalledArchiver(files)}, screen);
    return std::fflush(stdout) == 0 ? status : 1;
  }
  if (request.kind != talvo::CommandLineRequest::RunProgram) {
    os::WriteConsoleLines(request.text, request.exit_code == 0 ? stdout : stderr);
    return std::fflush(stdout) == 0 ? request.exit_code : 1;
  }
  talvo::InstallFailureReport(os::EnvironmentConsoleCode());
  ui::TerminalBackend::InstallSignalHandlers();
  std::string error;
  std::unique_ptr<ui::TerminalBackend> terminal = ui::TerminalBackend::Open(error);
  if (!terminal) {
    os::WriteConsoleLine("talvo: " + error, stderr);
    return 1;
  }
  ui::SetBackend(terminal.get());
  talvo::RunMainLoop({files, directories, programs, talvo::InstalledArchiver(files)});
  terminal->Shutdown();
  ui::SetBackend(nullptr);
  return 0;
}
