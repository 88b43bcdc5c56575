// talvo edit in the real program with the shipped PKZIP.EXE: the editor on an
// archive's own description, the options, the question, and the archive afterwards
// as unzip and 7z read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/screen_matcher.h"
#include "support/talvo_tmux.h"

namespace {

namespace fs = std::filesystem;
using testing_support::kToolPath;
using testing_support::ReadBytes;
using testing_support::RunCommand;
using testing_support::WriteBytes;

std::uint32_t Get32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
  return value;
}
std::uint32_t Get16(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes.at(at)) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + 1))) << 8;
}

// Each entry of a small archive (no ZIP64, no comment) by name: its local header and
// data as they stand in the file, which an update copies as they are.
std::map<std::string, std::string> EntryBytes(const std::string& archive) {
  std::map<std::string, std::string> entries;
  const std::size_t end = archive.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos) return entries;
  std::size_t at = Get32(archive, end + 16);
  for (std::uint32_t n = Get16(archive, end + 10); n > 0; --n) {
    const std::size_t name_size = Get16(archive, at + 28);
    const std::string name = archive.substr(at + 46, name_size);
    const std::size_t local = Get32(archive, at + 42);
    const std::size_t data = local + 30 + Get16(archive, local + 26) + Get16(archive, local + 28);
    entries[name] = archive.substr(local, data + Get32(archive, at + 20) - local);
    at += 46 + name_size + Get16(archive, at + 30) + Get16(archive, at + 32);
  }
  return entries;
}

class EditEndToEnd : public testing_support::TalvoInTmux {
 protected:
  EditEndToEnd() : TalvoInTmux(testing_support::kShortPathParent) {
    defaults_ = JobOptions();
    defaults_.wait_for = "Enter the FILE_ID.DIZ Text for File";
    defaults_.without_bce = true;
  }

  // An archive in the work directory of readme.txt, a TOOL.EXE and these files.
  std::string MakeZip(const std::string& archive, const std::map<std::string, std::string>& files) {
    const std::string stage = scratch_.path() + "/stage";
    fs::remove_all(stage);
    testing_support::MakeDir(stage);
    std::vector<std::string> argv = {"zip", "-q", "-j", "-X", work_ + "/" + archive, scratch_.path() + "/readme.txt"};
    WriteBytes(stage + "/TOOL.EXE", std::string("MZ\x90\x00\x03", 5) + std::string(3000, '\x7f'));
    argv.push_back(stage + "/TOOL.EXE");
    for (const auto& [name, bytes] : files) {
      WriteBytes(stage + "/" + name, bytes);
      argv.push_back(stage + "/" + name);
    }
    EXPECT_EQ(RunCommand(argv, kToolPath).status, 0);
    return work_ + "/" + archive;
  }

  // The shell waits after the program, so that the lines it ended with stay in the
  // pane to be read (a pane that has ended shows nothing of them).
  Options EditOptions(const std::vector<std::string>& archives) const {
    Options options = defaults_;
    options.then = "read -r end";
    options.args = {"edit"};
    options.args.insert(options.args.end(), archives.begin(), archives.end());
    return options;
  }

  // The field's text rows (18 to 62 on rows 9 to 17), focused, as they must show.
  static testing_support::ExpectedCells Field(std::vector<std::string> lines) {
    lines.resize(9);
    for (std::string& line : lines) line.resize(45, ' ');
    return testing_support::CellRows(18, 9, lines, 31);
  }

  bool FieldShows(const std::vector<std::string>& lines) const {
    return tmux_->WaitFor([&] { return testing_support::Shows(tmux_->CaptureCells(), Field(lines)); });
  }

  // Replaces line 1 by `text`, then F10 and P: the question is up.
  void ReplaceAndProcess(const std::string& text) {
    tmux_->SendKeys({"-N", "45", "DC"});
    tmux_->SendKeys({"-l", text});
    ASSERT_TRUE(tmux_->WaitForText(text)) << Screen();
    tmux_->SendKeys({"F10"});
    ASSERT_TRUE(tmux_->WaitForText("Choose Processing Options for File")) << Screen();
    tmux_->SendKeys({"p"});
    ASSERT_TRUE(tmux_->WaitForText("? (Y/N)")) << Screen();
  }

  // The editor finished at once, the options too: the question is up.
  void ProcessUnchanged() {
    tmux_->SendKeys({"F10"});
    ASSERT_TRUE(tmux_->WaitForText("Choose Processing Options for File")) << Screen();
    tmux_->SendKeys({"F10"});
    ASSERT_TRUE(tmux_->WaitForText("? (Y/N)")) << Screen();
  }

  // The pane's lines once the program has ended, trailing blanks trimmed.
  std::string EndScreen() const {
    std::string text;
    for (std::string row : tmux_->Capture()) {
      while (!row.empty() && row.back() == ' ') row.pop_back();
      text += row + "\n";
    }
    return text;
  }
  // Whether the pane comes to show `lines`, one after the other from a row's start.
  bool EndsWith(const std::string& lines) const {
    return tmux_->WaitFor([&] { return ("\n" + EndScreen()).find("\n" + lines) != std::string::npos; });
  }

  std::vector<std::string> Names(const std::string& archive) const {
    std::vector<std::string> names;
    std::string listed = RunCommand({"unzip", "-Z1", archive}, kToolPath).output;
    for (std::size_t at = 0; at < listed.size();) {
      std::size_t end = listed.find('\n', at);
      names.push_back(listed.substr(at, end - at));
      at = end + 1;
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The archive's FILE_ID.DIZ, not the one of the current directory, fills the field,
// cell for cell, under the archive's name; nothing was cut, so no note.
TEST_F(EditEndToEnd, TheEditorShowsTheArchivesText) {
  MakeZip("UPLOAD.ZIP", {{"FILE_ID.DIZ", "Archive line one\r\n\xC9\xCD\xBB art line\r\n"}});
  WriteBytes(work_ + "/FILE_ID.DIZ", "Directory text\r\n");
  ASSERT_NO_FATAL_FAILURE(Start(EditOptions({"UPLOAD.ZIP"})));
  EXPECT_TRUE(FieldShows({"Archive line one", "\xC9\xCD\xBB art line"})) << Screen();
  std::vector<testing_support::TmuxRow> cells = tmux_->CaptureCells();
  EXPECT_TRUE(testing_support::Shows(cells, testing_support::Cells(36, 4, "UPLOAD.ZIP", 31)));
  EXPECT_TRUE(testing_support::Shows(cells, testing_support::Block(1, 6, 80, 6, 178, 15)));
  ASSERT_NO_FATAL_FAILURE(ProcessUnchanged());
  tmux_->SendKeys({"n"});
  EXPECT_EQ(ExitCodeWithTerminalRestored(), 1);
  EXPECT_EQ(ReadBytes(work_ + "/FILE_ID.DIZ"), "Directory text\r\n");
}

// An edit, then P and Y: the archive holds the new text in place of the old one,
// whatever its letter case, once; every other entry is byte for byte as it was,
// and unzip and 7z find the archive sound.
TEST_F(EditEndToEnd, AnEditThenPReplacesTheDescriptionInTheArchive) {
  for (const char* inside : {"FILE_ID.DIZ", "file_id.diz"}) {
    SCOPED_TRACE(inside);
    fs::remove_all(work_);
    testing_support::MakeDir(work_);
    const std::string archive = MakeZip("UPLOAD.ZIP", {{inside, "Old description\r\nsecond line\r\n"}});
    const std::map<std::string, std::string> before = EntryBytes(ReadBytes(archive));
    ASSERT_NO_FATAL_FAILURE(Start(EditOptions({"UPLOAD.ZIP"})));
    ASSERT_TRUE(FieldShows({"Old description", "second line"})) << Screen();
    ASSERT_NO_FATAL_FAILURE(ReplaceAndProcess("New description"));
    tmux_->SendKeys({"y"});
    EXPECT_EQ(ExitCodeWithTerminalRestored(), 0) << Screen();
    EXPECT_TRUE(EndsWith("talvo edit: UPLOAD.ZIP: FILE_ID.DIZ added\n")) << EndScreen();

    const std::string expected = "New description\r\nsecond line\r\n";
    EXPECT_EQ(ReadBytes(work_ + "/FILE_ID.DIZ"), expected);
    EXPECT_EQ(Unzip({"-p", archive, "FILE_ID.DIZ"}), expected);
    EXPECT_EQ(Names(archive), (std::vector<std::string>{"FILE_ID.DIZ", "TOOL.EXE", "readme.txt"}));
    const std::map<std::string, std::string> after = EntryBytes(ReadBytes(archive));
    for (const char* other : {"readme.txt", "TOOL.EXE"}) {
      ASSERT_EQ(after.count(other), 1u) << other;
      EXPECT_EQ(after.at(other), before.at(other)) << other;
    }
    EXPECT_EQ(RunCommand({"unzip", "-tq", archive}, kToolPath).status, 0);
    EXPECT_EQ(RunCommand({"7z", "t", archive}, kToolPath).status, 0);
  }
}

// An archive without a description starts from the current directory's, as a job
// loads it.
TEST_F(EditEndToEnd, WithoutOneItStartsFromTheDirectorysText) {
  MakeZip("UPLOAD.ZIP", {});
  WriteBytes(work_ + "/FILE_ID.DIZ", "The directory's text\r\n" + std::string(50, 'w') + "\r\n");
  ASSERT_NO_FATAL_FAILURE(Start(EditOptions({"UPLOAD.ZIP"})));
  EXPECT_TRUE(FieldShows({"The directory's text", std::string(45, 'w')})) << Screen();
  ASSERT_NO_FATAL_FAILURE(ProcessUnchanged());
  tmux_->SendKeys({"n"});
  EXPECT_EQ(ExitCodeWithTerminalRestored(), 1);
}

// N leaves the archive and the current directory as they were, byte for byte.
TEST_F(EditEndToEnd, DecliningChangesNothing) {
  const std::string archive = MakeZip("UPLOAD.ZIP", {{"FILE_ID.DIZ", "Old description\r\n"}});
  const std::string before = ReadBytes(archive);
  ASSERT_NO_FATAL_FAILURE(Start(EditOptions({"UPLOAD.ZIP"})));
  ASSERT_TRUE(FieldShows({"Old description"})) << Screen();
  ASSERT_NO_FATAL_FAILURE(ReplaceAndProcess("Not to be kept"));
  tmux_->SendKeys({"n"});
  EXPECT_EQ(ExitCodeWithTerminalRestored(), 1);
  EXPECT_TRUE(EndsWith("talvo edit: UPLOAD.ZIP: declined; nothing changed\n")) << EndScreen();
  EXPECT_EQ(ReadBytes(archive), before);
  EXPECT_EQ(testing_support::Listing(work_), std::vector<std::string>{"UPLOAD.ZIP"});
}

// Two archives, each from its own text: the first updated, the second declined.
TEST_F(EditEndToEnd, TwoArchivesInARow) {
  const std::string first = MakeZip("A.ZIP", {{"FILE_ID.DIZ", "Alpha text\r\n"}});
  const std::string second = MakeZip("B.ZIP", {{"FILE_ID.DIZ", "Beta text\r\n"}});
  const std::string second_before = ReadBytes(second);
  ASSERT_NO_FATAL_FAILURE(Start(EditOptions({"A.ZIP", "B.ZIP"})));
  ASSERT_TRUE(FieldShows({"Alpha text"})) << Screen();
  ASSERT_NO_FATAL_FAILURE(ReplaceAndProcess("Alpha, fixed"));
  tmux_->SendKeys({"y"});
  ASSERT_TRUE(tmux_->WaitForText("B.ZIP", 30000)) << Screen();
  EXPECT_TRUE(FieldShows({"Beta text"})) << Screen();
  ASSERT_NO_FATAL_FAILURE(ProcessUnchanged());
  tmux_->SendKeys({"n"});
  EXPECT_EQ(ExitCodeWithTerminalRestored(), 1);
  EXPECT_TRUE(EndsWith("talvo edit: A.ZIP: FILE_ID.DIZ added\ntalvo edit: B.ZIP: declined; nothing changed\n"))
      << EndScreen();
  EXPECT_EQ(Unzip({"-p", first, "FILE_ID.DIZ"}), "Alpha, fixed\r\n");
  EXPECT_EQ(ReadBytes(second), second_before);
}

// A damaged archive, or a damaged description in a sound one: a message, no screen,
// status 1, and nothing changed.
TEST_F(EditEndToEnd, ADamagedArchiveIsLeftAlone) {
  const std::string archive = MakeZip("SOUND.ZIP", {{"FILE_ID.DIZ", "A stored description\r\n"}});
  std::string bytes = ReadBytes(archive);
  // Info-ZIP stores so short a text: one letter of it changed breaks its CRC-32.
  const std::size_t text = bytes.find("A stored description");
  ASSERT_NE(text, std::string::npos) << "stored as it is";
  bytes[text] = 'B';
  WriteBytes(archive, bytes);
  WriteBytes(work_ + "/BAD.ZIP", "PK\x03\x04 and nothing of a zip archive");
  struct Case {
    const char* archive;
    std::string line;
  } cases[] = {
      {"BAD.ZIP", "talvo edit: BAD.ZIP is not a zip file or is damaged (no end of central directory); nothing changed"},
      {"SOUND.ZIP",
       "talvo edit: \"FILE_ID.DIZ\" in SOUND.ZIP is damaged: its data cannot be read or does not match its CRC-32; "
       "nothing changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    const std::string before = ReadBytes(work_ + "/" + c.archive);
    Options options = EditOptions({c.archive});
    options.ready_handshake = true;
    options.wait_for = "ready";
    options.width = 200;  // the line on one row
    ASSERT_NO_FATAL_FAILURE(Start(options));
    tmux_->SendKeys({"Enter"});
    EXPECT_EQ(ExitCodeWithTerminalRestored(), 1);
    EXPECT_TRUE(EndsWith(c.line + "\n")) << Screen();
    EXPECT_EQ(ReadBytes(work_ + "/" + c.archive), before);
    EXPECT_EQ(testing_support::Listing(work_), (std::vector<std::string>{"BAD.ZIP", "SOUND.ZIP"}));
  }
}

}  // namespace
