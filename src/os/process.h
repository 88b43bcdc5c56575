#pragma once

#include <string>
#include <vector>

#include "os/file_system.h"

namespace os {

// Where a started program's standard output goes, and the line that says it could
// not be started: the console (this program's standard output), or this program's
// standard error, which keeps standard output for data.
enum class ProgramOutput { Console, StandardError };

// How a started program ended.
struct ProgramStatus {
  bool started = false;  // false: not started, and a line says why
  int exit_code = 0;     // its exit status, when it ended by itself
  int signal = 0;        // the signal that ended it; 0 when it ended by itself
};

// Starts an outside program and waits for its end. Run does not report how it
// ended: a program that cannot be started leaves one line on the console instead,
// as a command interpreter would, and the caller learns that it did not start.
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // `program` is a path, run as it is (no PATH search); `args` follow it as
  // arguments 1 and up. With `stdin_file`, the program's standard input is that file.
  // False when the program was not started (the console line says why).
  virtual bool Run(const std::string& program, const std::vector<std::string>& args, const std::string* stdin_file) = 0;
  // Run, with the output sent where `output` says, and how the program ended. By
  // default (a starter that does not see the end) every start counts as an exit
  // with status 0.
  virtual ProgramStatus RunForStatus(const std::string& program, const std::vector<std::string>& args,
                                     const std::string* stdin_file, ProgramOutput output);
};

// Starts programs directly with an argument vector, never through a shell, so
// every argument reaches the program as one argument whatever it holds. A
// terminating signal (PendingTermination) that arrives while the program runs is
// passed on to it; after its end, or a few seconds later at the latest (it is then
// killed), this program ends for that signal. Ctrl+C and Ctrl+\ are left to the
// started program alone, unless the termination hooks say they end this program too
// (os/termination.h). A `stdin_file` that is no regular file is not used, and
// neither a program nor a `stdin_file` that is another user's in a directory others
// may write (TrustedEntry): the program is not started and the console line says why. The standard-input file is
// opened through `files`, which must outlive the starter.
class SpawnStarter : public ProgramStarter {
 public:
  explicit SpawnStarter(FileSystem& files) : files_(files) {}
  bool Run(const std::string& program, const std::vector<std::string>& args, const std::string* stdin_file) override;
  ProgramStatus RunForStatus(const std::string& program, const std::vector<std::string>& args,
                             const std::string* stdin_file, ProgramOutput output) override;

 private:
  FileSystem& files_;
};

}  // namespace os
