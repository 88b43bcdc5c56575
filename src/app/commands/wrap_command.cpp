#include "app/commands/wrap_command.h"

#include <cstdio>
#include <string>

#include "app/commands/command_args.h"
#include "app/commands/command_input.h"
#include "app/commands/command_messages.h"
#include "common/utf8.h"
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
    "(a message says so). Of a long text only the first 16 KiB are read, far more\n"
    "than the 10 lines take: the rest is neither read nor looked at. The bytes go to\n"
    "standard output, messages to standard error.\n"
    "\n"
    "Exit status: 0 when the whole text fits; 1 when some of it did not fit in the 10\n"
    "lines (what fits is printed, the rest is dropped) or the text cannot be read;\n"
    "64 for a command line it does not take.\n"
    "\n"
    "  -h, --help  show this help and exit\n";

// What the 10 lines of 45 characters can take of a text, with room to spare: each
// character (at most 4 bytes) fills one of their cells or is dropped, each line end
// (at most 2 bytes) ends one of their lines, and a word that would not fit is looked
// at once more. So a text that goes on after this many bytes holds more than the
// lines, and its 10 lines come from these bytes alone.
constexpr std::size_t kWrapBytes = std::size_t{16} << 10;

// Drops a UTF-8 sequence that the cut at kWrapBytes left without its end, so that
// the cut alone does not make a UTF-8 text look like code page 437.
void DropCutSequence(std::string& bytes) {
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: its lead is further back
    if (Utf8SequenceLength(byte) > back) bytes.resize(bytes.size() - back);
    return;
  }
}

void SayReplaced(const std::string& name, const PastedDescription& description) {
  for (const TextPlace& place : description.replaced)
    CommandMessage(name + ":" + std::to_string(place.line) + ":" + std::to_string(place.column) +
                   ": a character that code page 437 lacks became \"?\"");
}

}  // namespace

Result<PastedDescription> WrapText(const Services& services, const std::string& path) {
  Result<CommandText> input = ReadCommandStart(services.files, path, kWrapBytes);
  if (!input) return Failed(input.error());
  if (input->more) DropCutSequence(input->bytes);
  std::string name = path == "-" ? kStandardInputName : ShownName(path);
  PastedDescription description = PasteIntoEmptyField(input->bytes);
  description.dropped = description.dropped || input->more;
  if (!description.utf8) CommandMessage(name + " is not UTF-8: read as code page 437");
  SayReplaced(name, description);
  return description;
}

namespace {

int RunWrap(const CommandArgs& parsed, const Services& services) {
  Result<PastedDescription> wrapped = WrapText(services, parsed.operands.empty() ? "-" : parsed.operands.front());
  if (!wrapped) {
    CommandMessage(wrapped.error());
    return kCommandFailed;
  }
  std::string bytes = DescriptionFileText(wrapped->lines);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  if (!wrapped->dropped) return kCommandDone;
  CommandMessage("the text does not fit in 10 lines of 45 characters: the rest was dropped");
  return kCommandFailed;
}

}  // namespace

const Command kWrapCommand = {.name = "wrap", .help = kWrapHelp, .operand = "FILE", .max_operands = 1, .run = RunWrap};

}  // namespace talvo
