// The command line of every command for scripts, GNU style: options and operands
// in any order, "--" ends the options, "-" is an operand.
#include "app/commands/command_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_table.h"

namespace {

using talvo::CommandArgs;
using talvo::ParseCommandArgs;

// What a command makes of `args` with one option without a value (--sdi) and one
// with (--text), in one line: "help", "--sdi", "--text=VALUE", each operand in
// brackets, or the error alone.
std::string Parsed(const std::vector<std::string>& args) {
  CommandArgs parsed = ParseCommandArgs(args, {{"--sdi"}, {"--text", /*takes_value=*/true}});
  if (!parsed.error.empty()) return "error: " + parsed.error;
  std::string text = parsed.help ? "help" : "";
  for (const std::string& flag : parsed.flags) text += " " + flag;
  for (const auto& [name, value] : parsed.values) text += " " + name + "=" + value;
  for (const std::string& operand : parsed.operands) text += " [" + operand + "]";
  return text;
}

TEST(CommandArgs, OptionsOperandsAndTheEndOfTheOptions) {
  const testing_support::NamedCase<std::vector<std::string>, std::string> rows[] = {
      {"OptionsAndOperandsMixed", {"A.ZIP", "--sdi", "B.ZIP"}, " --sdi [A.ZIP] [B.ZIP]"},
      {"ValueAsTheNextArgument", {"--text", "-", "A.ZIP"}, " --text=- [A.ZIP]"},
      {"ValueAfterEquals", {"--text=a=b"}, " --text=a=b"},
      {"TheLastValueCounts", {"--text=a", "--text", "b"}, " --text=b"},
      {"DashIsAnOperand", {"-"}, " [-]"},
      {"AnEmptyOperand", {"", "x"}, " [] [x]"},
      {"ShortHelp", {"-h", "x"}, "help [x]"},
      // After "--" everything is an operand, another "--" and names like options too.
      {"DashedNameAfterTheEnd", {"--", "-x.zip"}, " [-x.zip]"},
      {"OptionNamesAfterTheEnd",
       {"--sdi", "--", "--sdi", "--text", "-h", "--help"},
       " --sdi [--sdi] [--text] [-h] [--help]"},
      {"ASecondEnd", {"--", "--"}, " [--]"},
      {"UnknownLongOption", {"--bogus"}, "error: unknown option '--bogus'"},
      {"UnknownShortOption", {"-x"}, "error: unknown option '-x'"},
      {"ValueMissing", {"A.ZIP", "--text"}, "error: option '--text' needs a value"},
      {"ValueNotTaken", {"--sdi=yes"}, "error: option '--sdi' takes no value"},
  };
  testing_support::ExpectEachRow(rows, Parsed);
}

}  // namespace
