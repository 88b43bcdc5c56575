#include "app/commands/extract_command.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/commands/archive_description.h"
#include "app/commands/command_args.h"
#include "app/commands/command_messages.h"
#include "app/commands/termination_signals.h"
#include "common/console_text.h"
#include "job/processing_options.h"
#include "os/console.h"
#include "os/runtime_error.h"
#include "os/termination.h"

namespace talvo {
namespace {

constexpr const char* kExtractHelp =
    "Usage: talvo extract [--sdi] ARCHIVE.ZIP\n"
    "\n"
    "Prints the archive's FILE_ID.DIZ (DESC.SDI with --sdi) on standard output, byte\n"
    "for byte as the archive holds it, for scripts: the one at the archive's root,\n"
    "its name in any letter case, read with PKZIP.EXE's own reader. Nothing is\n"
    "written anywhere else. On a terminal the text is shown as the screen shows it\n"
    "instead: code page 437's glyphs (control characters as the PC's pictures) in\n"
    "UTF-8, or ASCII stand-ins, so that no byte of it can act on the terminal.\n"
    "\n"
    "The archive is read as every file TALVO reads: only a regular file, and not\n"
    "another user's in a directory others may write. A member that is encrypted,\n"
    "holds more than 1 MiB, is compressed other than stored or deflated, or does not\n"
    "match its CRC-32 is refused.\n"
    "\n"
    "  --sdi       print DESC.SDI instead of FILE_ID.DIZ\n"
    "  -h, --help  show this help and exit\n"
    "\n"
    "Exit status: 0 when the description was printed; 1 when the archive holds none\n"
    "at its root, or it or the member cannot be read (a message on standard error\n"
    "says why); 64 for a command line it does not take; 128 + the signal when a\n"
    "terminating signal ends it.\n";

// Writes all of `bytes` to standard output; false, with errno, when a write fails. A
// terminating signal ends the command between two pieces, also while nothing reads
// the pipe it writes into: each write waits in poll first, with a timeout, and takes
// no more than a pipe accepts at once, so no write blocks for long.
bool WriteOut(std::string_view bytes) {
  constexpr int kLookMs = 50;
  while (!bytes.empty()) {
    os::EndOnTermination();
    pollfd out{STDOUT_FILENO, POLLOUT, 0};
    int ready = ::poll(&out, 1, kLookMs);
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) continue;
    ssize_t wrote = ::write(STDOUT_FILENO, bytes.data(), std::min(bytes.size(), std::size_t{PIPE_BUF}));
    if (wrote < 0 && errno != EINTR && errno != EAGAIN) return false;
    if (wrote > 0) bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

// A description's bytes as a terminal may show them: each line (a CR before its line
// end left out) in the characters the screen would show.
std::string ShownOnTerminal(const std::string& bytes) {
  std::string shown;
  ForEachLine(bytes, [&](std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    shown += ShownOnConsole(line) + "\n";
  });
  return shown;
}

constexpr CommandOption kExtractOptions[] = {{"--sdi"}};

int RunExtract(const CommandArgs& parsed, const Services& services) {
  const std::string& archive = parsed.operands.front();
  if (archive == "-") return CommandUsageError("an archive is not read from standard input: name its file");
  TerminationSignals signals;
  const std::string name = parsed.has("--sdi") ? kSdiName : kDizName;
  ArchiveDescription description = ReadArchiveDescription(services.files, archive, {name});
  os::EndOnTermination();
  if (description.outcome == ArchiveDescription::Outcome::Refused) {
    CommandMessage(description.problem);
    return kCommandFailed;
  }
  if (description.outcome == ArchiveDescription::Outcome::NotThere) {
    CommandMessage(ShownName(archive) + " holds no " + name + " at its root");
    return kCommandFailed;
  }
  if (WriteOut(::isatty(STDOUT_FILENO) != 0 ? ShownOnTerminal(description.bytes) : description.bytes))
    return kCommandDone;
  CommandMessage("cannot write the output: " + os::ErrorText(errno));
  return kCommandFailed;
}

}  // namespace

const Command kExtractCommand = {.name = "extract",
                                 .help = kExtractHelp,
                                 .options = kExtractOptions,
                                 .operand = "ARCHIVE.ZIP",
                                 .min_operands = 1,
                                 .max_operands = 1,
                                 .run = RunExtract};

}  // namespace talvo
