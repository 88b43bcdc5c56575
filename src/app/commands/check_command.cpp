#include "app/commands/check_command.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "app/commands/bbs_members.h"
#include "app/commands/command_args.h"
#include "app/commands/command_input.h"
#include "app/commands/command_messages.h"
#include "app/commands/description_check.h"
#include "app/commands/description_source.h"
#include "os/console.h"

namespace talvo {
namespace {

constexpr const char* kCheckHelp =
    "Usage: talvo check FILE...\n"
    "\n"
    "Reports what BBS programs will do with a description, as their own code does it:\n"
    "each FILE is a FILE_ID.DIZ, DESC.SDI or FILE_ID.ANS, or a .ZIP archive whose\n"
    "descriptions are checked (told apart by their content; - reads a description\n"
    "from standard input). One finding a line on standard output, as compilers print\n"
    "them, each naming the programs it is true for:\n"
    "\n"
    "  FILE_ID.DIZ:3:46: warning: line is 52 columns wide: ...\n"
    "  UPLOAD.ZIP(FILE_ID.DIZ):1:1: warning: 1 blank line at the start: ...\n"
    "\n"
    "then the one-line summaries that Synchronet (prep_file_desc: colour codes and\n"
    "control bytes, tabs too, taken out, line ends as spaces, graphics bytes 0xAE to\n"
    "0xDF removed after UTF-8 is made code page 437, what comes before the first\n"
    "letter or digit skipped, repeated spaces and punctuation collapsed, cut at 58)\n"
    "and WWIV (the first line that is not empty, its box characters as spaces, or the\n"
    "next line with a byte from A to z, trimmed, cut at 55) make of it, and a line\n"
    "with the number of warnings for each FILE. Columns count bytes, as DOS-era\n"
    "readers count them (in a FILE_ID.ANS, the columns it shows).\n"
    "\n"
    "Warnings: lines over 45 columns; more than the 10 lines of the FILE_ID.DIZ\n"
    "convention; blank lines at the start or the end; a first line without a letter;\n"
    "summaries that are empty or have no letter; escape (ANSI) sequences, the colour\n"
    "codes of other programs (Ctrl-A, Ctrl-C, Ctrl-Y, Ctrl-Q, |00 to |23, @X07,\n"
    "@0F@), other control bytes, DEL and tabs; an @ that icy_board takes for a code;\n"
    "Ctrl-Z with text or a SAUCE record after it; line ends other than CR LF; UTF-8,\n"
    "which Synchronet and icy_board read as such and the others as code page 437.\n"
    "In an archive: which file each program takes (Synchronet: FILE_ID.ANS, then\n"
    "FILE_ID.DIZ, then DESC.SDI, none of them empty, below the root only when the\n"
    "root has none; WWIV: FILE_ID.DIZ, then DESC.SDI, at the root; ENiGMA: the first\n"
    "in the archive of those and DESCRIPT.ION, FILE.DES, FILE.SDI and DISK.ID, at\n"
    "the root; icy_board: FILE_ID.PCB, then FILE_ID.ANS, then FILE_ID.DIZ, then\n"
    "DESC.SDI, anywhere), and the text of each file one of them shows.\n"
    "\n"
    "Exit status: 0 when no FILE has a warning; 1 when one has, or a FILE cannot be\n"
    "read (a message on standard error says why); 64 for a command line it does not\n"
    "take.\n"
    "\n"
    "  -h, --help  show this help and exit\n";

// A line of the report, its names and texts already shown for the console; RunCommand
// flushes standard output and checks that it was written.
void Print(const std::string& line) { os::WriteConsoleLines(line, stdout); }

std::string Location(const std::string& name, const Finding& finding) {
  std::string at = name;
  if (finding.line > 0) at += ":" + std::to_string(finding.line);
  if (finding.line > 0 && finding.column > 0) at += ":" + std::to_string(finding.column);
  return at;
}

// Prints the findings, their texts as `shown` gives them; the number of warnings.
std::size_t PrintFindings(const std::string& name, const std::vector<Finding>& findings,
                          std::string (*shown)(std::string_view)) {
  std::size_t warnings = 0;
  for (const Finding& finding : findings) {
    bool warning = finding.kind == Finding::Kind::Warning;
    warnings += warning ? 1 : 0;
    Print(Location(name, finding) + (warning ? ": warning: " : ": note: ") + shown(finding.text));
  }
  return warnings;
}

std::size_t PrintReport(const std::string& name, const DescriptionReport& report) {
  std::size_t warnings = PrintFindings(name, report.findings, ShownOnConsole);
  if (!report.synchronet_summary.empty())
    Print(name + ": note: Synchronet's one-line summary: \"" + ShownOnConsole(report.synchronet_summary) + "\"");
  if (!report.wwiv_summary.empty())
    Print(name + ": note: WWIV's one-line summary: \"" + ShownOnConsole(report.wwiv_summary) + "\"");
  return warnings;
}

void PrintCount(const std::string& name, std::size_t warnings) {
  Print(name + ": " +
        (warnings == 0 ? "no warnings" : std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings")));
}

// ---- archives --------------------------------------------------------------------

Finding ArchiveWarning(std::string text) { return {Finding::Kind::Warning, 0, 0, std::move(text)}; }

// The member's name as it is stored, quoted.
std::string Quoted(const ArchiveMember& member) { return "\"" + member.name + "\""; }

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i > 0 ? ", " : "") + parts[i];
  return text;
}

// What each program takes from an archive.
struct Choices {
  std::vector<ArchiveMember> members;
  MemberChoice of[std::size(kBbsPrograms)];
  const MemberChoice& operator[](Bbs bbs) const { return of[static_cast<std::size_t>(bbs)]; }
  // The programs that show members[index].
  BbsSet Showing(std::size_t index) const {
    BbsSet set;
    for (Bbs bbs : kBbsPrograms)
      if ((*this)[bbs].shows() && *(*this)[bbs].member == index) set = set.With(bbs);
    return set;
  }
};

std::string Verb(BbsSet set, const char* one, const char* many) { return set.Count() == 1 ? one : many; }

// "Synchronet and icy_board show "FILE_ID.ANS", WWIV shows "FILE_ID.DIZ", ENiGMA finds
// no description".
std::string WhoShowsWhat(const Choices& choices) {
  std::vector<std::string> parts;
  BbsSet done;
  for (Bbs bbs : kBbsPrograms) {
    if (done.Has(bbs)) continue;
    const MemberChoice& choice = choices[bbs];
    BbsSet same;
    for (Bbs other : kBbsPrograms) {
      bool alike =
          choices[other].shows() == choice.shows() && (!choice.shows() || choices[other].member == choice.member);
      if (alike) same = same.With(other);
    }
    done = done.With(bbs);
    for (Bbs other : kBbsPrograms)
      if (same.Has(other)) done = done.With(other);
    parts.push_back(same.Names() +
                    (choice.shows() ? " " + Verb(same, "shows", "show") + " " + Quoted(choices.members[*choice.member])
                                    : " " + Verb(same, "finds", "find") + " no description"));
  }
  return Joined(parts);
}

bool AllAlike(const Choices& choices) {
  const MemberChoice& first = choices[Bbs::Synchronet];
  return std::all_of(std::begin(kBbsPrograms), std::end(kBbsPrograms), [&](Bbs bbs) {
    return choices[bbs].shows() == first.shows() && (!first.shows() || choices[bbs].member == first.member);
  });
}

std::vector<std::size_t> Named(const std::vector<ArchiveMember>& members, std::string_view base) {
  std::vector<std::size_t> named;
  for (std::size_t i = 0; i < members.size(); ++i)
    if (!members[i].directory && MemberBaseName(members[i].name) == base) named.push_back(i);
  return named;
}

// Which files the programs take, when that is not one FILE_ID.DIZ at the root for all.
void ReportChoices(const Choices& choices, std::vector<Finding>& findings) {
  const std::vector<ArchiveMember>& members = choices.members;
  bool any =
      std::any_of(std::begin(kBbsPrograms), std::end(kBbsPrograms), [&](Bbs bbs) { return choices[bbs].member; });
  std::vector<std::size_t> diz = Named(members, "FILE_ID.DIZ");
  if (!any) {
    findings.push_back(ArchiveWarning("no FILE_ID.DIZ: " + BbsSet::All().Names() + " find no description in it"));
    return;
  }
  if (diz.empty()) {
    bool only_sdi = AllAlike(choices) && choices[Bbs::Synchronet].shows() &&
                    MemberBaseName(members[*choices[Bbs::Synchronet].member].name) == "DESC.SDI";
    findings.push_back(ArchiveWarning((only_sdi ? "no FILE_ID.DIZ, only DESC.SDI: " + BbsSet::All().Names() + " show it"
                                                : "no FILE_ID.DIZ: " + WhoShowsWhat(choices)) +
                                      "; Mystic and DOS-era readers look for FILE_ID.DIZ alone"));
  } else if (!AllAlike(choices)) {
    findings.push_back(ArchiveWarning("the BBS programs show different files: " + WhoShowsWhat(choices)));
  }
}

// A member some program takes below the root.
void ReportBelowRoot(const Choices& choices, std::vector<Finding>& findings) {
  std::vector<std::size_t> reported;
  for (Bbs bbs : kBbsPrograms) {
    const MemberChoice& choice = choices[bbs];
    if (!choice.member || MemberAtRoot(choices.members[*choice.member].name)) continue;
    std::size_t index = *choice.member;
    if (std::find(reported.begin(), reported.end(), index) != reported.end()) continue;
    reported.push_back(index);
    const ArchiveMember& member = choices.members[index];
    BbsSet takers = choices.Showing(index);
    std::string text = MemberBaseName(member.name) + " is not at the root but " + Quoted(member) + ": ";
    std::vector<std::string> parts;
    if (!takers.Empty()) parts.push_back(takers.Names() + " " + Verb(takers, "takes", "take") + " it");
    if (choices[Bbs::Enigma].member == index && choices[Bbs::Enigma].unread == MemberChoice::Unread::BelowRoot)
      parts.push_back("ENiGMA finds it but shows no description");
    if (!takers.Has(Bbs::Wwiv)) parts.push_back("WWIV looks at the root alone");
    findings.push_back(ArchiveWarning(text + Joined(parts)));
  }
}

// More than one FILE_ID.DIZ: the programs that take the first in archive order.
void ReportSecondDiz(const Choices& choices, std::vector<Finding>& findings) {
  std::vector<std::size_t> diz = Named(choices.members, "FILE_ID.DIZ");
  if (diz.size() < 2) return;
  const ArchiveMember& first = choices.members[diz.front()];
  for (std::size_t k = 1; k < diz.size(); ++k) {
    const ArchiveMember& other = choices.members[diz[k]];
    std::string text = "a second FILE_ID.DIZ, " + Quoted(other) +
                       ": ENiGMA and icy_board take the first of them in the archive, here " + Quoted(first);
    // Both at the root in another case: unzip -C (WWIV) and extract_diz() (Synchronet)
    // extract both under their own names, and which is found first is up to the
    // directory.
    if (MemberAtRoot(first.name) && MemberAtRoot(other.name))
      text += "; Synchronet and WWIV extract both and may take either";
    findings.push_back(ArchiveWarning(text));
  }
}

bool IsSynchronetName(const std::string& base) {
  return base == "FILE_ID.ANS" || base == "FILE_ID.DIZ" || base == "DESC.SDI";
}

// What the programs do with the empty member `index`: extract_diz() passes over
// it (flength > 0), the others take it.
std::vector<std::string> EmptyMemberParts(const Choices& choices, std::size_t index) {
  std::vector<std::string> parts;
  const MemberChoice& synchronet = choices[Bbs::Synchronet];
  if (synchronet.member != index && IsSynchronetName(MemberBaseName(choices.members[index].name)))
    parts.push_back("Synchronet skips it" +
                    (synchronet.shows() ? " and shows " + Quoted(choices.members[*synchronet.member]) : std::string()));
  BbsSet none = choices.Showing(index).Without(BbsSet::Of(Bbs::Enigma));
  if (!none.Empty())
    parts.push_back(none.Names() + " " + Verb(none, "takes", "take") + " it and " + Verb(none, "shows", "show") +
                    " no description");
  if (choices.Showing(index).Has(Bbs::Enigma)) parts.push_back("ENiGMA shows an empty description");
  return parts;
}

// An empty member the programs take or pass over.
void ReportEmpty(const Choices& choices, const MemberReader& read, std::vector<Finding>& findings) {
  std::vector<std::size_t> candidates;
  for (Bbs bbs : kBbsPrograms)
    if (choices[bbs].shows()) candidates.push_back(*choices[bbs].member);
  for (std::size_t index = 0; index < choices.members.size(); ++index)
    if (!choices.members[index].directory && MemberAtRoot(choices.members[index].name) &&
        IsSynchronetName(MemberBaseName(choices.members[index].name)))
      candidates.push_back(index);
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  for (std::size_t index : candidates) {
    const MemberText& text = read(index);
    if (!text.read() || !text.bytes.empty()) continue;
    std::vector<std::string> parts = EmptyMemberParts(choices, index);
    if (!parts.empty())
      findings.push_back(ArchiveWarning(Quoted(choices.members[index]) + " is empty: " + Joined(parts)));
  }
}

Finding UnreadMember(const ArchiveMember& member, const MemberText& data) {
  std::string name = Quoted(member) + " ";
  switch (data.outcome) {
    case MemberText::Outcome::Encrypted:
      return ArchiveWarning(name + "is encrypted: " + BbsSet::All().Names() + " cannot read it");
    case MemberText::Outcome::UnknownMethod:
      return ArchiveWarning(name + "is compressed with method " + std::to_string(data.method) +
                            ", which not every BBS's unzip reads; its text is not checked");
    case MemberText::Outcome::TooLarge:
      return ArchiveWarning(name + "holds more than 1 MiB: far more than a description; not checked");
    default: return ArchiveWarning(name + "is damaged: its data cannot be read or does not match its CRC-32");
  }
}

std::size_t CheckArchive(DescriptionSource& source) {
  const std::string& name = source.name();
  std::vector<std::size_t> tried;
  MemberReader read = [&source, &tried](std::size_t index) -> const MemberText& {
    if (std::find(tried.begin(), tried.end(), index) == tried.end()) tried.push_back(index);
    return source.Read(index);
  };
  Choices choices;
  choices.members = source.members();
  for (Bbs bbs : kBbsPrograms) choices.of[static_cast<std::size_t>(bbs)] = ChooseMember(bbs, choices.members, read);

  std::vector<Finding> findings;
  ReportChoices(choices, findings);
  ReportBelowRoot(choices, findings);
  ReportSecondDiz(choices, findings);
  ReportEmpty(choices, read, findings);
  std::sort(tried.begin(), tried.end());
  for (std::size_t index : tried)
    if (const MemberText& text = source.Read(index); !text.read())
      findings.push_back(UnreadMember(choices.members[index], text));
  std::size_t warnings = PrintFindings(name, findings, ShownName);

  for (std::size_t index = 0; index < choices.members.size(); ++index) {
    BbsSet readers = choices.Showing(index);
    if (readers.Empty()) continue;
    const ArchiveMember& member = choices.members[index];
    warnings += PrintReport(name + "(" + ShownName(member.name) + ")",
                            CheckDescription(source.Read(index).bytes, KindOfName(member.name), readers));
  }
  return warnings;
}

// ---- files -----------------------------------------------------------------------

// How many warnings the findings printed for `path` hold, or why it cannot be read.
Result<std::size_t> CheckFile(os::FileSystem& files, const std::string& path) {
  Result<std::unique_ptr<DescriptionSource>> opened = OpenDescriptionSource(files, path);
  if (!opened) return Failed(opened.error());
  DescriptionSource& source = **opened;
  if (source.is_archive()) return CheckArchive(source);
  return PrintReport(source.name(), CheckDescription(source.text(), KindOfName(source.base_name())));
}

int RunCheck(const CommandArgs& parsed, const Services& services) {
  bool clean = true;
  for (const std::string& path : parsed.operands) {
    Result<std::size_t> warnings = CheckFile(services.files, path);
    if (warnings) PrintCount(path == "-" ? kStandardInputName : ShownName(path), *warnings);
    else CommandMessage(warnings.error());
    clean = clean && warnings && *warnings == 0;
  }
  return clean ? kCommandDone : kCommandFailed;
}

}  // namespace

const Command kCheckCommand = {
    .name = "check", .help = kCheckHelp, .operand = "FILE", .min_operands = 1, .run = RunCheck};

}  // namespace talvo
