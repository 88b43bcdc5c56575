// talvo edit on the headless backend: which text each archive's editor starts from,
// what a yes and a no do, the options it starts with, several archives in a row and
// the lines it ends with. Archives are made by Info-ZIP zip; the archiver runs are
// recorded, not started, unless a test gives them an outcome.
#include "app/edit_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/archive_edit.h"
#include "app/failure_report.h"
#include "description/description_text.h"
#include "os/directory.h"
#include "os/file_system.h"
#include "os/process.h"
#include "support/child_process.h"
#include "support/headless_fixture.h"
#include "support/recording_starter.h"
#include "support/scratch_dir.h"
#include "support/screen_matcher.h"
#include "support/stdout_capture.h"
#include "ui/keys.h"
#include "ui/toolkit.h"

namespace {

namespace fs = std::filesystem;
namespace key = ui::key;
using testing_support::ReadBytes;
using testing_support::RowText;
using testing_support::WriteBytes;

// The headless backend stands in for the terminal; it counts how often it is taken.
class HeadlessScreen : public talvo::EditScreen {
 public:
  bool Open(std::string& error) override {
    ++opened;
    error = refusal;
    return refusal.empty();
  }
  void Close() override { ++closed; }

  std::string refusal;  // not empty: Open fails with it
  int opened = 0;
  int closed = 0;
};

// A starter whose every run ends with `exit_code`, recorded.
class EndingStarter : public testing_support::RecordingStarter {
 public:
  explicit EndingStarter(int exit_code) : exit_code_(exit_code) {}
  os::ProgramStatus RunForStatus(const os::CheckedProgram& program, const std::vector<std::string>& args,
                                 const std::string* stdin_file, os::ProgramOutput) override {
    Run(program, args, stdin_file);
    return {true, exit_code_, 0};
  }

 private:
  int exit_code_;
};

// The text of the editor's field on rows 9 to 17 (45 columns from column 18).
std::vector<std::string> FieldRows(const ui::CellScreen& s) {
  std::vector<std::string> rows;
  for (int row = 9; row <= 17; ++row) {
    std::string text = RowText(s, row, 18, 62);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    rows.push_back(text);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

class EditCommandTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override { WriteBytes(Path("TALVO.CFG"), "/opt/talvo\r\n/opt/pkzip\r\nN\r\nN\r\n"); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // An archive of these files (and readme.txt), made by Info-ZIP zip.
  void MakeZip(const std::string& archive, const std::map<std::string, std::string>& files) const {
    std::vector<std::string> argv = {"zip", "-q", "-X", "-D", archive, "readme.txt"};
    WriteBytes(Path("readme.txt"), "inside\n");
    for (const auto& [name, bytes] : files) {
      WriteBytes(Path(name), bytes);
      argv.push_back(name);
    }
    testing_support::ChildOptions options;
    options.cwd = dir_.string();
    ASSERT_EQ(testing_support::RunChild(argv, options).exit_code, 0);
    fs::remove(Path("readme.txt"));
    for (const auto& [name, bytes] : files) fs::remove(Path(name));
  }

  // Runs talvo edit with these arguments to its end; its status, in `printed` the
  // lines it ends with (after whatever the archiver runs left on the console).
  int Edit(const std::vector<std::string>& args) {
    testing_support::StdoutCapture console;
    int status = -1;
    bool ended = RunScript([&] { status = talvo::RunEdit(args, services_, screen_); });
    printed = console.Take();
    std::size_t end_lines = printed.find("talvo edit: ");
    printed.erase(0, end_lines == std::string::npos ? printed.size() : end_lines);
    EXPECT_TRUE(ended) << "talvo edit waited for more keys";
    return status;
  }

  // The editor finished at once, the options too, then the answer.
  void ScriptUnchanged(int answer) { backend.Keys({key::kF10, key::kF10, answer}); }

  // The editor's screen as the first snapshot of the script showed it.
  std::vector<std::string> FirstField() const { return FieldRows(backend.snapshots().at(0).screen); }

  testing_support::ScratchDir scratch_;  // the current directory while the test runs
  fs::path dir_ = fs::canonical(scratch_.path());
  os::FileSystem files_;
  os::SystemDirectories directories_;
  testing_support::RecordingStarter starter_;
  talvo::Services services_{files_, directories_, starter_, ""};
  HeadlessScreen screen_;
  std::string printed;
};

// The text is, in this order: the archive's FILE_ID.DIZ at the root in any letter
// case, its DESC.SDI, the current directory's description as a job loads it, or none.
TEST_F(EditCommandTest, EachArchiveStartsFromItsOwnTextFirst) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> inside;
    std::map<std::string, std::string> here;
    std::vector<std::string> field;
  } cases[] = {
      {"FILE_ID.DIZ inside and here",
       {{"FILE_ID.DIZ", "From the archive\r\nline two\r\n"}, {"DESC.SDI", "Its SDI\r\n"}},
       {{"FILE_ID.DIZ", "From the directory\r\n"}},
       {"From the archive", "line two"}},
      {"lower-case file_id.diz inside",
       {{"file_id.diz", "Lower case\r\n"}},
       {{"FILE_ID.DIZ", "Here\r\n"}},
       {"Lower case"}},
      {"only DESC.SDI inside", {{"DESC.SDI", "Its SDI\r\n"}}, {{"FILE_ID.DIZ", "Here\r\n"}}, {"Its SDI"}},
      {"none inside", {{"other.txt", "x"}}, {{"FILE_ID.DIZ", "From the directory\r\n"}}, {"From the directory"}},
      {"none inside, DESC.SDI here", {}, {{"DESC.SDI", "The SDI here\r\n"}}, {"The SDI here"}},
      {"none anywhere", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(Path("UPLOAD.ZIP"));
    fs::remove(Path("FILE_ID.DIZ"));
    fs::remove(Path("DESC.SDI"));
    MakeZip("UPLOAD.ZIP", c.inside);
    for (const auto& [name, bytes] : c.here) WriteBytes(Path(name), bytes);
    backend = ui::HeadlessBackend();
    backend.Snapshot();
    ScriptUnchanged('n');
    EXPECT_EQ(Edit({"UPLOAD.ZIP"}), 1);
    EXPECT_EQ(FirstField(), c.field);
    EXPECT_EQ(RowText(backend.snapshots()[0].screen, 4, 36, 45), "UPLOAD.ZIP");
    EXPECT_EQ(RowText(backend.snapshots()[0].screen, 6), std::string(80, '\xB2')) << "nothing was cut";
  }
}

// No: nothing is written, nothing runs, the line says so and the status is 1. Yes:
// the files of the options are written and added as in a job, status 0.
TEST_F(EditCommandTest, OnlyAYesWritesAndRuns) {
  MakeZip("UPLOAD.ZIP", {{"FILE_ID.DIZ", "Old text\r\n"}});
  WriteBytes(Path("FILE_ID.DIZ"), "The directory's own\r\n");
  const std::string before = ReadBytes(Path("UPLOAD.ZIP"));
  for (int no : {int{'n'}, int{'N'}, key::kEsc}) {
    backend = ui::HeadlessBackend();
    backend.Text("New").Keys({key::kF10, key::kF10, no});
    EXPECT_EQ(Edit({"UPLOAD.ZIP"}), 1);
    EXPECT_EQ(printed, "talvo edit: UPLOAD.ZIP: declined; nothing changed\n");
    EXPECT_TRUE(starter_.started().empty());
    EXPECT_EQ(ReadBytes(Path("FILE_ID.DIZ")), "The directory's own\r\n");
    EXPECT_EQ(testing_support::Listing(dir_), (std::vector<std::string>{"FILE_ID.DIZ", "TALVO.CFG", "UPLOAD.ZIP"}));
    EXPECT_EQ(ReadBytes(Path("UPLOAD.ZIP")), before);
  }
  backend = ui::HeadlessBackend();
  backend.Text("New").Keys({key::kF10, key::kF10, 'y'});
  EXPECT_EQ(Edit({"UPLOAD.ZIP"}), 0);
  EXPECT_EQ(printed, "talvo edit: UPLOAD.ZIP: FILE_ID.DIZ added\n");
  EXPECT_EQ(ReadBytes(Path("FILE_ID.DIZ")), "New text\r\n");
  ASSERT_EQ(starter_.started().size(), 1u);
  EXPECT_EQ(starter_.started()[0].program, "/opt/pkzip/PKZIP.EXE");
  EXPECT_EQ(starter_.started()[0].args, (std::vector<std::string>{"-a", Path("UPLOAD.ZIP"), "FILE_ID.DIZ"}));
  EXPECT_EQ(screen_.opened, 4);
  EXPECT_EQ(screen_.closed, 4);
  EXPECT_FALSE(ui::Pointer().visible);
}

// --sdi and --both choose the files as talvo add does: the boxes start so, and so
// the options stand when the options screen is left with Esc.
TEST_F(EditCommandTest, SdiAndBothChooseTheFiles) {
  struct Case {
    std::vector<std::string> args;
    int options_key;
    std::vector<std::string> written;
    std::string line;
  } cases[] = {
      {{"--sdi"}, key::kF10, {"DESC.SDI"}, "DESC.SDI added"},
      {{"--sdi"}, key::kEsc, {"DESC.SDI"}, "DESC.SDI added"},
      {{"--both"}, key::kF10, {"FILE_ID.DIZ", "DESC.SDI"}, "FILE_ID.DIZ and DESC.SDI added"},
      {{}, key::kEsc, {"FILE_ID.DIZ"}, "FILE_ID.DIZ added"},
      {{"--both"}, 'i', {"FILE_ID.DIZ", "DESC.SDI"}, "FILE_ID.DIZ and DESC.SDI added, the comment set"},
  };
  MakeZip("UPLOAD.ZIP", {{"FILE_ID.DIZ", "Text\r\n"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    fs::remove(Path("FILE_ID.DIZ"));
    fs::remove(Path("DESC.SDI"));
    starter_ = {};
    backend = ui::HeadlessBackend();
    backend.Key(key::kF10).Key(c.options_key);
    if (c.options_key == 'i') backend.Key(key::kF10);
    backend.Key('y');
    std::vector<std::string> args = c.args;
    args.push_back("UPLOAD.ZIP");
    EXPECT_EQ(Edit(args), 0);
    EXPECT_EQ(printed, "talvo edit: UPLOAD.ZIP: " + c.line + "\n");
    std::vector<std::string> added;
    for (const auto& run : starter_.started())
      if (run.args.front() == "-a") added.push_back(run.args.back());
    EXPECT_EQ(added, c.written);
    for (const std::string& file : c.written) EXPECT_EQ(ReadBytes(Path(file)), "Text\r\n");
  }
}

// What the loader cut of the archive's text is said under the heading, before any key.
TEST_F(EditCommandTest, WhatWasCutIsSaidBeforeAnyKey) {
  std::string text = std::string(50, 'a') + "\r\n";
  for (int i = 2; i <= 12; ++i) text += "line " + std::to_string(i) + "\r\n";
  MakeZip("UPLOAD.ZIP", {{"file_id.diz", text}});
  backend.Snapshot();
  ScriptUnchanged('n');
  EXPECT_EQ(Edit({"UPLOAD.ZIP"}), 1);
  const std::string note = " file_id.diz cut to fit: line 1 at 45 characters; lines 11-12 left out ";
  const int col = (80 - static_cast<int>(note.size())) / 2 + 1;
  EXPECT_TRUE(testing_support::Shows(backend.snapshots().at(0).screen, testing_support::Cells(col, 6, note, 79)));
  EXPECT_EQ(FirstField().front(), std::string(45, 'a'));
}

TEST(CutNote, SaysWhichLinesLostWhat) {
  struct Case {
    std::vector<int> cut;
    int left_out;
    std::string note;
  } cases[] = {
      {{}, 0, ""},
      {{3}, 0, "FILE_ID.DIZ cut to fit: line 3 at 45 characters"},
      {{1, 2, 3, 5, 7, 8}, 0, "FILE_ID.DIZ cut to fit: lines 1-3, 5, 7-8 at 45 characters"},
      {{}, 1, "FILE_ID.DIZ cut to fit: line 11 left out"},
      {{10}, 1200, "FILE_ID.DIZ cut to fit: line 10 at 45 characters; lines 11-1210 left out"},
  };
  for (const Case& c : cases) {
    talvo::LoadedDescription loaded;
    loaded.cut_lines = c.cut;
    loaded.lines_left_out = c.left_out;
    EXPECT_EQ(talvo::CutNote("FILE_ID.DIZ", loaded), c.note);
  }
}

// One archive after the other, each from its own text; one that cannot be read is
// passed over without a screen; one line each at the end, in their order.
TEST_F(EditCommandTest, SeveralArchivesInARow) {
  MakeZip("A.ZIP", {{"FILE_ID.DIZ", "Alpha\r\n"}});
  WriteBytes(Path("B.ZIP"), "PK\x03\x04 and nothing more");
  MakeZip("C.ZIP", {{"FILE_ID.DIZ", "Gamma\r\n"}});
  const std::string c_before = ReadBytes(Path("C.ZIP"));
  backend.Snapshot().Keys({key::kF10, key::kF10, 'y'}).Snapshot().Keys({key::kF10, key::kF10, 'n'});
  EXPECT_EQ(Edit({"A.ZIP", "B.ZIP", "NONE.ZIP", "C.ZIP"}), 1);
  EXPECT_EQ(FieldRows(backend.snapshots().at(0).screen), std::vector<std::string>{"Alpha"});
  EXPECT_EQ(FieldRows(backend.snapshots().at(1).screen), std::vector<std::string>{"Gamma"});
  EXPECT_EQ(printed,
            "talvo edit: A.ZIP: FILE_ID.DIZ added\n"
            "talvo edit: B.ZIP is not a zip file or is damaged (no end of central directory); nothing changed\n"
            "talvo edit: cannot open NONE.ZIP: No such file or directory; nothing changed\n"
            "talvo edit: C.ZIP: declined; nothing changed\n");
  ASSERT_EQ(starter_.started().size(), 1u);
  EXPECT_EQ(starter_.started()[0].args[1], Path("A.ZIP"));
  EXPECT_EQ(ReadBytes(Path("FILE_ID.DIZ")), "Alpha\r\n");
  EXPECT_EQ(ReadBytes(Path("C.ZIP")), c_before);
  EXPECT_EQ(screen_.opened, 1) << "the terminal is taken once";
  EXPECT_EQ(screen_.closed, 1);
}

// Archives that cannot be read need no terminal; a terminal that cannot be taken
// ends the command with 1 before anything is edited.
TEST_F(EditCommandTest, WithoutAnArchiveToEditNoScreenIsTaken) {
  WriteBytes(Path("BAD.ZIP"), "not a zip");
  EXPECT_EQ(Edit({"BAD.ZIP"}), 1);
  EXPECT_EQ(screen_.opened, 0);
  EXPECT_EQ(printed,
            "talvo edit: BAD.ZIP is not a zip file or is damaged (no end of central directory); nothing "
            "changed\n");

  MakeZip("UPLOAD.ZIP", {{"FILE_ID.DIZ", "Text\r\n"}});
  screen_.refusal = "standard input is not a terminal";
  EXPECT_EQ(Edit({"BAD.ZIP", "UPLOAD.ZIP"}), 1);
  EXPECT_EQ(screen_.closed, 0);
  EXPECT_NE(printed.find("BAD.ZIP is not a zip file"), std::string::npos) << printed;
  EXPECT_EQ(testing_support::Listing(dir_), (std::vector<std::string>{"BAD.ZIP", "TALVO.CFG", "UPLOAD.ZIP"}));
}

// An archiver that ends with an errorlevel: the files are written as in a job, and
// the line and the status say it failed.
TEST_F(EditCommandTest, AFailingArchiverIsReported) {
  MakeZip("UPLOAD.ZIP", {{"FILE_ID.DIZ", "Text\r\n"}});
  EndingStarter failing(15);
  talvo::Services services{files_, directories_, failing, ""};
  ScriptUnchanged('y');
  testing_support::StdoutCapture console;
  int status = -1;
  ASSERT_TRUE(RunScript([&] { status = talvo::RunEdit({"UPLOAD.ZIP"}, services, screen_); }));
  EXPECT_EQ(status, 1);
  EXPECT_NE(console.Take().find("talvo edit: UPLOAD.ZIP: the archiver failed: /opt/pkzip/PKZIP.EXE ended with "
                                "errorlevel 15\n"),
            std::string::npos);
  EXPECT_EQ(ReadBytes(Path("FILE_ID.DIZ")), "Text\r\n");
}

// An archive the archiver could not update is passed over before anyone types: the
// archive or its directory may not be written (faked, so that root sees it too).
TEST_F(EditCommandTest, AnArchiveThatCannotBeUpdatedGetsNoScreen) {
  struct ReadOnlyFiles : os::FileSystem {
    std::string refused;  // MayWrite fails for this name alone
    int MayWrite(const char* path) override {
      if (path != refused) return os::FileSystem::MayWrite(path);
      errno = EACCES;
      return -1;
    }
  };
  fs::create_directory(Path("in"));
  const struct {
    const char* refused;
    const char* line;
  } cases[] = {
      {"in/A.ZIP", "talvo edit: in/A.ZIP is read-only (Permission denied); nothing changed\n"},
      {"in",
       "talvo edit: in/A.ZIP cannot be updated: its directory in is read-only (Permission denied); nothing "
       "changed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    MakeZip("in/A.ZIP", {{"FILE_ID.DIZ", "Alpha\r\n"}});
    MakeZip("B.ZIP", {{"FILE_ID.DIZ", "Beta\r\n"}});
    const std::string a_before = ReadBytes(Path("in/A.ZIP"));
    ReadOnlyFiles files;
    files.refused = c.refused;
    talvo::Services services{files, directories_, starter_, ""};
    backend.Snapshot();
    ScriptUnchanged('n');
    testing_support::StdoutCapture console;
    int status = -1;
    ASSERT_TRUE(RunScript([&] { status = talvo::RunEdit({"in/A.ZIP", "B.ZIP"}, services, screen_); }));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(console.Take(), std::string(c.line) + "talvo edit: B.ZIP: declined; nothing changed\n");
    EXPECT_EQ(FieldRows(backend.snapshots().back().screen), std::vector<std::string>{"Beta"}) << "B's editor";
    EXPECT_EQ(ReadBytes(Path("in/A.ZIP")), a_before);
    fs::remove(Path("in/A.ZIP"));
    fs::remove(Path("B.ZIP"));
  }
  EXPECT_EQ(screen_.opened, 2) << "once for each run, for B";
}

// A run-time error in a later archive ends the command as it ends a job, and the
// lines of the archives done before it still come, before its report.
TEST_F(EditCommandTest, ARunTimeErrorKeepsTheLinesOfTheArchivesBeforeIt) {
  MakeZip("A.ZIP", {{"FILE_ID.DIZ", "Alpha\r\n"}});
  MakeZip("B.ZIP", {{"FILE_ID.DIZ", "Beta\r\n"}});
  fs::create_directory(Path("FILE_ID.DIZ"));  // the save of B's description fails on it
  backend.Keys({key::kF10, key::kF10, 'n', key::kF10, key::kF10, 'y'});
  EXPECT_EXIT(
      {
        ::dup2(2, 1);  // the kept lines and the report, in their order, on one stream
        talvo::InstallFailureReport(talvo::ConsoleCode::Utf8);
        RunScript([&] { talvo::RunEdit({"A.ZIP", "B.ZIP"}, services_, screen_); });
      },
      ::testing::ExitedWithCode(5),
      "^talvo edit: A\\.ZIP: declined; nothing changed\nRuntime error 5: cannot create FILE_ID\\.DIZ "
      "\\([^)]*\\)\nBeta\n$");
  EXPECT_TRUE(starter_.started().empty());
}

// As in every job, without a TALVO.CFG the configuration screen comes first.
TEST_F(EditCommandTest, WithoutTalvoCfgTheConfigurationScreenComesFirst) {
  const std::optional<std::string> saved_path =
      std::getenv("PATH") ? std::optional<std::string>(std::getenv("PATH")) : std::nullopt;
  ::unsetenv("PATH");
  fs::remove(Path("TALVO.CFG"));
  MakeZip("UPLOAD.ZIP", {{"FILE_ID.DIZ", "Text\r\n"}});
  backend.Snapshot().Key(key::kEsc).Snapshot();
  ScriptUnchanged('n');
  EXPECT_EQ(Edit({"UPLOAD.ZIP"}), 1);
  if (saved_path) ::setenv("PATH", saved_path->c_str(), 1);
  EXPECT_NE(RowText(backend.snapshots().at(0).screen, 20).find("F10 to save and ESC to quit"), std::string::npos);
  EXPECT_EQ(FieldRows(backend.snapshots().at(1).screen), std::vector<std::string>{"Text"});
}

TEST_F(EditCommandTest, CommandLinesItDoesNotTake) {
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{}, 64},        {{"--sdi", "--both", "X.ZIP"}, 64}, {{"--comment", "X.ZIP"}, 64}, {{"--sdi=yes", "X.ZIP"}, 64},
      {{"--help"}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Edit(c.args), c.status);
    EXPECT_EQ(screen_.opened, 0);
  }
}

}  // namespace
