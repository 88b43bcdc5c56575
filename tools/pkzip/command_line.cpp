#include "command_line.h"

#include "pkzip/names.h"

namespace pkzip {
namespace {

MaybeFailure TakeOptions(const std::string& arg, CommandLine& line) {
  const Failure bad{kBadParameters, "Bad or illegal parameter: " + arg};
  if (arg.size() < 2) return bad;
  for (char letter : arg.substr(1)) {
    switch (letter) {
      case 'a':
      case 'A': line.add = true; break;
      case 'z':
      case 'Z': line.comment = true; break;
      case '!': line.verify = true; break;
      default: return bad;
    }
  }
  return std::nullopt;
}

MaybeFailure CheckComplete(const CommandLine& line) {
  if (line.add == line.comment) return Failure{kBadParameters, "Bad or illegal parameters: give either -a or -z"};
  if (line.archive.empty()) return Failure{kBadParameters, "No zip file name given"};
  if (line.comment && !line.files.empty())
    return Failure{kBadParameters, "Bad or illegal parameter: " + line.files.front()};
  if (line.add && line.files.empty()) return Failure{kNothingToDo, "Nothing to do!"};
  return std::nullopt;
}

}  // namespace

Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (const std::string& arg : args) {
    if (arg.starts_with('-')) {
      if (MaybeFailure failure = TakeOptions(arg, line)) return *failure;
    } else if (line.archive.empty()) {
      line.archive = WithZipExtension(arg);
    } else {
      line.files.push_back(arg);
    }
  }
  if (MaybeFailure failure = CheckComplete(line)) return *failure;
  return line;
}

}  // namespace pkzip
