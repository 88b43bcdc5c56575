#include "app/command_line.h"

#include "talvo_version.h"

namespace talvo {
namespace {

constexpr const char* kHelp =
    "Usage: talvo [--help | --version]\n"
    "\n"
    "Writes the BBS description of a .ZIP archive: you compose up to 10 lines of\n"
    "45 characters, TALVO stores them as FILE_ID.DIZ and/or DESC.SDI in the current\n"
    "directory and runs PKZIP.EXE to add them to the archive you pick.\n"
    "Start it without arguments, in a terminal of at least 80 x 25 characters, in\n"
    "the directory that holds the archives.\n"
    "\n"
    "Settings are kept in TALVO.CFG, looked for in the current directory, then along\n"
    "PATH, then in the settings directory $XDG_CONFIG_HOME/talvo (~/.config/talvo).\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "See talvo(1).\n";

}  // namespace

CommandLineRequest ParseCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return {};
  const std::string& first = args.front();
  if (args.size() == 1 && (first == "--help" || first == "-h")) return {CommandLineRequest::ShowHelp, kHelp, 0};
  if (args.size() == 1 && (first == "--version" || first == "-V"))
    return {CommandLineRequest::ShowVersion, std::string("talvo ") + TALVO_VERSION + "\n", 0};
  const std::string& bad =
      (first == "--help" || first == "-h" || first == "--version" || first == "-V") ? args[1] : first;
  return {CommandLineRequest::UsageError,
          "talvo: unexpected argument '" + bad + "' (usage: talvo [--help | --version])\n", 2};
}

}  // namespace talvo
