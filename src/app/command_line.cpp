#include "app/command_line.h"

#include <string_view>

#include "app/commands/command.h"
#include "app/edit_command.h"
#include "os/console.h"
#include "talvo_version.h"

namespace talvo {
namespace {

constexpr const char* kUsage = "talvo [--help | --version]";

constexpr const char* kHelp =
    "Usage: talvo [--help | --version]\n"
    "       talvo COMMAND [OPTION]... [FILE]...\n"
    "\n"
    "Writes the BBS description of a .ZIP archive: you compose up to 10 lines of 45\n"
    "characters, TALVO stores them as FILE_ID.DIZ and/or DESC.SDI in the current\n"
    "directory and PKZIP.EXE adds them to the archive you pick. Start it without\n"
    "arguments, in a terminal of 80 x 25 or more, where the archives are.\n"
    "\n"
    "Settings are kept in TALVO.CFG, looked for in the current directory, then along\n"
    "PATH, then in the settings directory $XDG_CONFIG_HOME/talvo (~/.config/talvo).\n"
    "\n"
    "Each COMMAND takes --help; all but edit are for scripts and need no terminal:\n"
    "  edit     fix the descriptions archives hold, on the screens of a job\n"
    "  wrap     print the FILE_ID.DIZ a text gives when pasted into the editor\n"
    "  add      write the description and add it to archives with PKZIP.EXE\n"
    "  check    report what each BBS program will do with a description\n"
    "  show     print a description as each BBS program lists it\n"
    "  extract  print the FILE_ID.DIZ an archive holds\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "See talvo(1).\n" TALVO_HELP_BUG_LINE "\n";

constexpr const char* kVersion = "talvo " TALVO_VERSION
                                 "\n"
                                 "Copyright (C) 2026 The TALVO developers\n"
                                 "License: Expat (MIT) <https://spdx.org/licenses/MIT.html>\n"
                                 "This is free software: you are free to change and redistribute it.\n"
                                 "There is NO WARRANTY, to the extent permitted by law.\n";

// The options, each answered on its own; a new option or command is one more row.
struct Option {
  std::string_view long_name;
  std::string_view short_name;
  CommandLineRequest::Kind kind;
  const char* text;
};

constexpr Option kOptions[] = {
    {"--help", "-h", CommandLineRequest::ShowHelp, kHelp},
    {"--version", "-V", CommandLineRequest::ShowVersion, kVersion},
};

const Option* FindOption(std::string_view arg) {
  for (const Option& option : kOptions)
    if (arg == option.long_name || arg == option.short_name) return &option;
  return nullptr;
}

// The argument is repeated as the console may show it: a control byte in it would
// act on the terminal.
CommandLineRequest UsageError(const std::string& arg) {
  return {CommandLineRequest::UsageError,
          "talvo: unexpected argument '" + os::PrintableOnConsole(arg) + "' (usage: " + kUsage + ")\n",
          kUsageExitCode,
          {},
          {}};
}

}  // namespace

CommandLineRequest ParseCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return {};
  if (args.front() == kEditCommand) {
    return {CommandLineRequest::RunEdit, "", 0, args.front(), {args.begin() + 1, args.end()}};
  }
  if (FindCommand(args.front()) != nullptr) {
    return {CommandLineRequest::RunCommand, "", 0, args.front(), {args.begin() + 1, args.end()}};
  }
  const Option* option = FindOption(args.front());
  if (option == nullptr) return UsageError(args.front());
  if (args.size() > 1) return UsageError(args[1]);
  return {option->kind, option->text, 0, {}, {}};
}

}  // namespace talvo
