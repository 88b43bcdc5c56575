#include "app/commands/check_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>

#include "app/commands/command_args.h"
#include "app/commands/command_input.h"
#include "app/commands/command_messages.h"
#include "app/commands/description_check.h"
#include "app/commands/zip_members.h"
#include "os/console.h"
#include "os/runtime_error.h"
#include "pkzip/archive_source.h"
#include "pkzip/zip_layout.h"
#include "pkzip/zip_member.h"

namespace talvo {
namespace {

constexpr const char* kCheckHelp =
    "Usage: talvo check FILE...\n"
    "\n"
    "Reports what today's BBS software will do with a description: each FILE is a\n"
    "FILE_ID.DIZ or DESC.SDI, or a .ZIP archive whose description is checked (told\n"
    "apart by their content; - reads a description from standard input). One finding\n"
    "a line on standard output, as compilers print them:\n"
    "\n"
    "  FILE_ID.DIZ:3:46: warning: line is 52 columns wide: ...\n"
    "  UPLOAD.ZIP(FILE_ID.DIZ):1:1: warning: 1 blank line at the start: ...\n"
    "\n"
    "then the one-line summaries that Synchronet and WWIV make of it, and a line with\n"
    "the number of warnings for each FILE. Columns count bytes, as BBS software reads\n"
    "them (code page 437).\n"
    "\n"
    "Warnings: lines over 45 columns (PCBoard-style listings cut there or at 47,\n"
    "Mystic at 50); more than 10 lines; blank lines at the start or the end (Mystic\n"
    "and WWIV strip them); a first line without a letter, which listings that show\n"
    "the first line show; Synchronet's summary (the lines joined, leading characters\n"
    "that are no letter or digit skipped, graphics bytes 0xAE to 0xDF removed,\n"
    "repeated punctuation collapsed, cut at 58) empty or without a letter; no line\n"
    "with a letter for WWIV; escape (ANSI) sequences and other control bytes, tabs,\n"
    "Ctrl-Z or a SAUCE record in the file, line ends other than CR LF, UTF-8\n"
    "characters (every BBS reads code page 437). In an archive: no FILE_ID.DIZ,\n"
    "one that is not at the root, a second one (in another case or in a\n"
    "subdirectory), which some BBS software would take instead; a FILE_ID.ANS or\n"
    "DESC.SDI beside it is a note.\n"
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

std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return folded;
}

std::size_t NameStart(const std::string& name) {
  std::size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}
std::string BaseName(const std::string& name) { return Folded(std::string_view(name).substr(NameStart(name))); }
bool AtRoot(const std::string& name) { return NameStart(name) == 0; }

Finding ArchiveWarning(std::string text) { return {Finding::Kind::Warning, 0, 0, std::move(text)}; }
Finding ArchiveNote(std::string text) { return {Finding::Kind::Note, 0, 0, std::move(text)}; }

std::vector<ZipMember> Named(const std::vector<ZipMember>& members, const char* base) {
  std::vector<ZipMember> named;
  for (const ZipMember& member : members)
    if (!member.directory && BaseName(member.name) == base) named.push_back(member);
  return named;
}

bool AnyAtRoot(const std::vector<ZipMember>& members) {
  return std::any_of(members.begin(), members.end(), [](const ZipMember& m) { return AtRoot(m.name); });
}

// The FILE_ID.DIZ BBS software takes: the first at the root, spelt FILE_ID.DIZ if one
// is; else the first of them.
const ZipMember& Chosen(const std::vector<ZipMember>& diz) {
  for (const ZipMember& member : diz)
    if (member.name == "FILE_ID.DIZ") return member;
  for (const ZipMember& member : diz)
    if (AtRoot(member.name)) return member;
  return diz.front();
}

// The findings about which descriptions the archive holds; the entry whose text is
// checked, if any.
std::optional<ZipMember> FindDescription(const std::vector<ZipMember>& members, std::vector<Finding>& findings) {
  std::vector<ZipMember> diz = Named(members, "FILE_ID.DIZ");
  std::vector<ZipMember> sdi = Named(members, "DESC.SDI");
  if (diz.empty()) {
    if (!AnyAtRoot(sdi)) {
      findings.push_back(ArchiveWarning("no FILE_ID.DIZ: BBS software finds no description in it"));
      return std::nullopt;
    }
    findings.push_back(ArchiveWarning("no FILE_ID.DIZ, only DESC.SDI, which fewer BBS programs read"));
    return Chosen(sdi);
  }
  const ZipMember& chosen = Chosen(diz);
  if (!AtRoot(chosen.name))
    findings.push_back(ArchiveWarning("FILE_ID.DIZ is not at the root but \"" + chosen.name +
                                      "\": BBS software looks for it at the root"));
  for (const ZipMember& other : diz)
    if (other.index != chosen.index)
      findings.push_back(ArchiveWarning("a second FILE_ID.DIZ, \"" + other.name +
                                        "\": some BBS software would take it instead of \"" + chosen.name + "\""));
  for (const char* beside : {"FILE_ID.ANS", "DESC.SDI"}) {
    std::vector<ZipMember> found = Named(members, beside);
    if (AnyAtRoot(found))
      findings.push_back(ArchiveNote(std::string(beside) + " beside FILE_ID.DIZ: BBS software that reads " + beside +
                                     " may show it instead"));
  }
  return chosen;
}

Finding UnreadMember(const ZipMember& member, const pkzip::MemberData& data) {
  std::string name = "\"" + member.name + "\" ";
  switch (data.outcome) {
    case pkzip::MemberData::Outcome::Encrypted:
      return ArchiveWarning(name + "is encrypted: BBS software cannot read it");
    case pkzip::MemberData::Outcome::UnknownMethod:
      return ArchiveWarning(name + "is compressed with method " + std::to_string(data.method) +
                            ", which not every BBS's unzip reads; its text is not checked");
    case pkzip::MemberData::Outcome::TooLarge:
      return ArchiveWarning(name + "holds more than 1 MiB: far more than a description; not checked");
    default: return ArchiveWarning(name + "is damaged: its data cannot be read or does not match its CRC-32");
  }
}

std::size_t CheckArchive(const std::string& name, const pkzip::ArchiveSource& source, const pkzip::ZipLayout& layout) {
  std::vector<Finding> findings;
  std::optional<ZipMember> description = FindDescription(ZipMembers(layout), findings);
  std::optional<pkzip::MemberData> data;
  if (description) {
    data = ReadMember(source, layout, description->index, kMaxTextBytes);
    if (data->outcome != pkzip::MemberData::Outcome::Read) findings.push_back(UnreadMember(*description, *data));
  }
  std::size_t warnings = PrintFindings(name, findings, ShownName);
  if (data && data->outcome == pkzip::MemberData::Outcome::Read)
    warnings += PrintReport(name + "(" + ShownName(description->name) + ")", CheckDescription(data->bytes));
  return warnings;
}

// ---- files -----------------------------------------------------------------------

struct FileResult {
  bool read = false;
  std::size_t warnings = 0;
};

FileResult CheckText(const std::string& name, const std::string& bytes) {
  return {true, PrintReport(name, CheckDescription(bytes))};
}

bool LooksLikeZip(const pkzip::ArchiveSource& source) {
  char start[4] = {};
  if (source.size() < sizeof start || !source.Read(0, sizeof start, start)) return false;
  std::string_view head(start, sizeof start);
  return head == std::string_view("PK\x03\x04", 4) || head == std::string_view("PK\x05\x06", 4);
}

FileResult CheckOpenFile(os::FileSystem& files, int fd, const std::string& name) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    CommandMessage("cannot read " + name + ": " + os::ErrorText(errno));
    return {};
  }
  pkzip::FileSource source(fd, static_cast<std::uint64_t>(info.st_size));
  auto layout = pkzip::ReadLayout(source, name);
  if (const auto* zip = std::get_if<pkzip::ZipLayout>(&layout)) return {true, CheckArchive(name, source, *zip)};
  if (LooksLikeZip(source)) {
    CommandMessage(std::get<pkzip::Failure>(layout).text);
    return {};
  }
  std::string bytes;
  if (!ReadAll(files, fd, kMaxTextBytes, bytes)) {
    CommandMessage("cannot read " + name + ": " + os::ErrorText(errno));
    return {};
  }
  if (bytes.size() > kMaxTextBytes) {
    CommandMessage(name + " is no zip archive and holds more than 1 MiB: far more than a description");
    return {};
  }
  return CheckText(name, bytes);
}

FileResult CheckFile(os::FileSystem& files, const std::string& path) {
  if (path == "-") {
    CommandInput input = ReadCommandInput(files, path);
    if (!input.ok) {
      CommandMessage(input.error);
      return {};
    }
    return CheckText(kStandardInputName, input.bytes);
  }
  std::string name = ShownName(path);
  os::ReadOpenResult opened = os::OpenForReading(files, path);
  if (opened.outcome != os::ReadOpen::Opened) {
    CommandMessage("cannot open " + name + ": " + os::ErrorText(opened.error));
    return {};
  }
  FileResult result = CheckOpenFile(files, opened.fd, name);
  files.Close(opened.fd);
  return result;
}

}  // namespace

int RunCheck(const std::vector<std::string>& args, const Services& services) {
  CommandArgs parsed = ParseCommandArgs(args, {});
  if (!parsed.error.empty()) return CommandUsageError(parsed.error);
  if (parsed.help) {
    os::WriteConsoleLines(kCheckHelp, stdout);
    return kCommandDone;
  }
  if (parsed.operands.empty()) return CommandUsageError("no FILE given");
  bool clean = true;
  for (const std::string& path : parsed.operands) {
    FileResult result = CheckFile(services.files, path);
    if (result.read) PrintCount(path == "-" ? kStandardInputName : ShownName(path), result.warnings);
    clean = clean && result.read && result.warnings == 0;
  }
  return clean ? kCommandDone : kCommandFailed;
}

}  // namespace talvo
