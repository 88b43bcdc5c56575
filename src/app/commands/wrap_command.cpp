#include "app/commands/wrap_command.h"

#include <cstdio>
#include <string>

#include "app/commands/command_args.h"
#include "app/commands/command_input.h"
#include "app/commands/command_messages.h"
#include "description/description_text.h"
#include "os/console.h"

namespace talvo {
namespace {

constexpr const char* kWrapHelp =
    "Usage: talvo wrap [FILE]\n"
    "\n"
    "Prints the FILE_ID.DIZ that the text of FILE (standard input without FILE, or\n"
    "for -) gives when it is pasted into TALVO's empty description field: up to 10\n"
    "lines of 45 characters, long lines wrapped at words (a word longer than a line\n"
    "is split), each line of the text on a line of its own, an empty line kept as a\n"
    "line of the field but left out of the file, a tab as one space, a character\n"
    "that code page 437 lacks as \"?\", every line ended by CR LF.\n"
    "\n"
    "The text is read as UTF-8, or as code-page-437 bytes when it is not valid UTF-8\n"
    "(a message says so). The bytes go to standard output, messages to standard\n"
    "error.\n"
    "\n"
    "Exit status: 0 when the whole text fits; 1 when some of it did not fit in the 10\n"
    "lines (what fits is printed, the rest is dropped) or the text cannot be read;\n"
    "64 for a command line it does not take.\n"
    "\n"
    "  -h, --help  show this help and exit\n";

void SayReplaced(const std::string& name, const PastedDescription& description) {
  for (const TextPlace& place : description.replaced)
    CommandMessage(name + ":" + std::to_string(place.line) + ":" + std::to_string(place.column) +
                   ": a character that code page 437 lacks became \"?\"");
}

}  // namespace

WrappedText WrapText(const Services& services, const std::string& path) {
  WrappedText wrapped;
  CommandInput input = ReadCommandInput(services.files, path);
  if (!input.ok) {
    CommandMessage(input.error);
    return wrapped;
  }
  std::string name = path == "-" ? kStandardInputName : ShownName(path);
  wrapped.description = PasteIntoEmptyField(input.bytes);
  if (!wrapped.description.utf8) CommandMessage(name + " is not UTF-8: read as code page 437");
  SayReplaced(name, wrapped.description);
  wrapped.ok = true;
  return wrapped;
}

int RunWrap(const std::vector<std::string>& args, const Services& services) {
  CommandArgs parsed = ParseCommandArgs(args, {});
  if (!parsed.error.empty()) return CommandUsageError(parsed.error);
  if (parsed.help) {
    os::WriteConsoleLines(kWrapHelp, stdout);
    return kCommandDone;
  }
  if (parsed.operands.size() > 1) return CommandUsageError("more than one FILE");
  WrappedText wrapped = WrapText(services, parsed.operands.empty() ? "-" : parsed.operands.front());
  if (!wrapped.ok) return kCommandFailed;
  std::string bytes = DescriptionFileText(wrapped.description.lines);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  if (!wrapped.description.dropped) return kCommandDone;
  CommandMessage("the text does not fit in 10 lines of 45 characters: the rest was dropped");
  return kCommandFailed;
}

}  // namespace talvo
