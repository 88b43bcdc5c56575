/*
 * Renders a description as the BBS programs would list it and writes the result to standard
 * output. RunShow checks the --bbs choice, opens the source once and has ShowOne draw it for each
 * program wanted. ShowOne lets the program pick its member when the source is an archive, fills a
 * screen and returns that as text. The programs share the one source, so a member that several of
 * them take is unpacked once.
 */
#include "app/commands/show_command.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "app/commands/bbs_listing.h"
#include "app/commands/bbs_members.h"
#include "app/commands/bbs_programs.h"
#include "app/commands/command_args.h"
#include "app/commands/command_messages.h"
#include "app/commands/description_source.h"
#include "os/console.h"

namespace talvo {
namespace {

// The program names are spelled out here and again in RunShow's usage error, so a change to the
// set of programs has to reach both texts.
constexpr const char* kShowHelp =
    "Usage: talvo show [--bbs synchronet|wwiv|enigma|icy_board] FILE\n"
    "\n"
    "Prints a description as a BBS program lists it, following that program's own\n"
    "code: its file-list line (the name, size and date it shows, the summary, in its\n"
    "columns), then the extended description, after its own cuts and stripping, on\n"
    "an 80-column screen. FILE is a FILE_ID.DIZ, DESC.SDI or FILE_ID.ANS (listed under\n"
    "its own name, size and date; - reads standard input), or a .ZIP archive, from\n"
    "which each program takes the file it would take. Without --bbs it shows\n"
    "Synchronet, WWIV, ENiGMA and icy_board one after another, each under its name\n"
    "and the file it took.\n"
    "\n"
    "  synchronet  listfile() and showfileinfo(): the summary of prep_file_desc(),\n"
    "              then the text after convert_ansi(), Ctrl-A colours, UTF-8 as such\n"
    "  wwiv        printinfo() and print_extended(): the summary line of DizParser,\n"
    "              then the lines after it, pipe (|05) and heart (Ctrl-C) colours\n"
    "  enigma      the file browser of the default theme: the text whole, pipe, @X,\n"
    "              @##@, Ctrl-C and CNET colours, wrapped into 45 columns, 16 rows\n"
    "  icy_board   display_file_list(): every line from column 33, @X colours,\n"
    "              UTF-8 as such\n"
    "\n"
    "Characters are shown in the locale's characters (code page 437 where it is\n"
    "not UTF-8 is shown as ASCII, with \"?\" for the rest); a control character as\n"
    "\"?\". The colours are shown where standard output is a terminal, and left out\n"
    "otherwise.\n"
    "\n"
    "Exit status: 0 when the description was shown; 1 when FILE cannot be read (a\n"
    "message on standard error says why); 64 for a command line it does not take.\n"
    "\n"
    "      --bbs NAME  show only how that program shows it\n"
    "  -h, --help      show this help and exit\n";

// One program's listing, and the title it goes under among the others.
std::string ShowOne(Bbs bbs, DescriptionSource& source, bool titled, bool colour) {
  // For an archive these are the archive's own name, size and date, not those of the member chosen
  // below.
  ListedFile file{source.base_name(), source.size(), source.modified()};
  // Stays on the text for a description file. For an archive it is replaced below, where a null
  // pointer stands for no description, as distinct from an empty one.
  const std::string* description = &source.text();
  std::string title(BbsName(bbs));
  if (source.is_archive()) {
    // Lets ChooseMember look into members while it decides. What it reads stays in `source`, so
    // fetching the chosen member afterwards does not unpack it again, and the pointer to its bytes
    // holds as long as `source` does.
    MemberReader read = [&source](std::size_t index) -> const MemberText& { return source.Read(index); };
    MemberChoice choice = ChooseMember(bbs, source.members(), read);
    description = choice.shows() ? &source.Read(*choice.member).bytes : nullptr;
    // The title gains the member's name, as in " (FILE_ID.DIZ)", or " (no description)" when the
    // program would take none.
    title += choice.shows() ? " (" + source.members()[*choice.member].name + ")" : " (no description)";
  }
  BbsScreen screen;
  ShowListing(bbs, file, description, screen);
  // The title may carry a member name just as the archive stores it, so it passes through
  // ShownName before it is printed.
  std::string out = titled ? ShownName(title) + "\n" : std::string();
  return out + screen.Rendered(os::EnvironmentConsoleCode(), colour);
}

constexpr CommandOption kShowOptions[] = {{"--bbs", /*takes_value=*/true}};

int RunShow(const CommandArgs& parsed, const Services& services) {
  // Empty means that every program is shown, each under a title; with one named, its listing comes
  // without a title.
  std::optional<Bbs> only;
  if (auto named = parsed.values.find("--bbs"); named != parsed.values.end()) {
    // Settled before FILE is opened, so an unknown program name is a usage error even when FILE
    // cannot be read.
    only = BbsFromOptionName(named->second);
    if (!only)
      return CommandUsageError("unknown BBS program '" + ShownName(named->second) +
                               "' (synchronet, wwiv, enigma or icy_board)");
  }
  Result<std::unique_ptr<DescriptionSource>> opened = OpenDescriptionSource(services.files, parsed.operands.front());
  if (!opened) {
    CommandMessage(opened.error());
    return kCommandFailed;
  }
  // The first star reaches the unique_ptr in the result, the second the source itself; `opened`
  // keeps ownership and has to stay in scope while the listings are made.
  DescriptionSource& source = **opened;
  bool colour = isatty(STDOUT_FILENO) == 1;
  std::string out;
  for (Bbs bbs : kBbsPrograms) {
    if (only && bbs != *only) continue;
    // Puts an empty line between two listings, with none before the first or after the last.
    if (!out.empty()) out += "\n";
    out += ShowOne(bbs, source, !only, colour);
  }
  // Made printable cell by cell above; written as it stands, colours and all.
  std::fwrite(out.data(), 1, out.size(), stdout);
  return kCommandDone;
}

}  // namespace

// RunShow takes operands.front() without a check, relying on the minimum of one operand set here.
const Command kShowCommand = {.name = "show",
                              .help = kShowHelp,
                              .options = kShowOptions,
                              .operand = "FILE",
                              .min_operands = 1,
                              .max_operands = 1,
                              .run = RunShow};

}  // namespace talvo
