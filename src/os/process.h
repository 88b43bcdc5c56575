#pragma once

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "os/file_system.h"
#include "os/shared_directory.h"

namespace os {

// A program to start, found by the rules for directories others may write
// (os/shared_directory.h) when it is chosen, and started from the descriptor of what
// was found, never by its name again: the program that runs is the one that was looked
// at, whatever its name leads to by then. Copies share the descriptor.
class CheckedProgram {
 public:
  CheckedProgram() = default;
  // Walks `path` (a link at its end followed by the rules) and keeps what it found.
  static CheckedProgram Find(const std::string& path);

  // The path it was found by: argument 0 of the program, and what messages name.
  const std::string& path() const { return path_; }
  // The descriptor (O_PATH) of what was found; -1 when nothing was.
  int fd() const { return fd_ ? fd_->get() : -1; }
  // Why nothing was found: an errno, or a refusal of the rules (kNotTrusted,
  // kPathNotTrusted); 0 when something was.
  int error() const { return error_; }
  // Whether what was found is a regular file.
  bool IsRegularFile() const { return regular_; }

 private:
  std::string path_;
  std::shared_ptr<const Descriptor> fd_;
  int error_ = ENOENT;
  bool regular_ = false;
};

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
  // `program` was found by its path (no PATH search); `args` follow it as arguments 1
  // and up. With `stdin_file`, the program's standard input is that file. False when
  // the program was not started (the console line says why).
  virtual bool Run(const CheckedProgram& program, const std::vector<std::string>& args,
                   const std::string* stdin_file) = 0;
  // Run, with the output sent where `output` says, and how the program ended. By
  // default (a starter that does not see the end) every start counts as an exit
  // with status 0.
  virtual ProgramStatus RunForStatus(const CheckedProgram& program, const std::vector<std::string>& args,
                                     const std::string* stdin_file, ProgramOutput output);
};

// Starts programs directly with an argument vector, never through a shell, so
// every argument reaches the program as one argument whatever it holds. A
// terminating signal (PendingTermination) that arrives while the program runs is
// passed on to it; after its end, or a few seconds later at the latest (it is then
// killed), this program ends for that signal. Ctrl+C and Ctrl+\ are left to the
// started program alone, unless the termination hooks say they end this program too
// (os/termination.h). The program is started from the descriptor CheckedProgram
// found it by (/proc/self/fd/N, left open for it, so that an interpreted program's
// interpreter opens the very file that was checked). A program that was not found, or
// that the rules for shared directories refused, is not started, and neither is one
// whose `stdin_file` is no regular file or is refused by those rules (see
// OpenForReading): the console line says why. The standard-input file is opened
// through `files`, which must outlive the starter.
class SpawnStarter : public ProgramStarter {
 public:
  explicit SpawnStarter(FileSystem& files) : files_(files) {}
  bool Run(const CheckedProgram& program, const std::vector<std::string>& args, const std::string* stdin_file) override;
  ProgramStatus RunForStatus(const CheckedProgram& program, const std::vector<std::string>& args,
                             const std::string* stdin_file, ProgramOutput output) override;

 private:
  FileSystem& files_;
};

}  // namespace os
