/*
 * Checks what RunArchiver starts, prints, sounds and gives back for a job. RunArchiverTest puts
 * MarkingStarter in the place of real processes, so the console text shows how runs, clears and
 * messages follow one another. RealArchiverTest uses the system's starter with small shell scripts
 * written as PKZIP.EXE, to cover arguments, exit codes, signals and failed starts. In both, a test
 * prepares the directories first, then builds the inputs, whose archiver is picked by
 * ChooseArchiver, and then runs with standard output captured.
 */
#include "archive/screens/run_archiver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archiver_location.h"
#include "config/settings_dir.h"
#include "job/processing_options.h"
#include "os/console.h"
#include "os/process.h"
#include "support/headless_fixture.h"
#include "support/recording_starter.h"
#include "support/scratch_dir.h"
#include "support/stdout_capture.h"
#include "ui/sound.h"
#include "ui/toolkit.h"

namespace {

namespace fs = std::filesystem;
using testing_support::StartedProgram;
using testing_support::StdoutCapture;

// Moves the cursor home and erases the display; its place in the captured text shows when a clear
// happened.
const std::string kClear = "\033[H\033[2J";
// Only a name passed to the archiver; no test here creates the file.
const std::string kArchive = "/files/UPLOAD.ZIP";
const std::vector<ui::SoundEvent> kTwoTones = {{ui::SoundEvent::Kind::Tone, 800, 150},
                                               {ui::SoundEvent::Kind::JoinedTone, 600, 100}};

// Records the runs and marks each on the console, so that the order of runs,
// clears and lines can be read from the console output.
class MarkingStarter : public testing_support::RecordingStarter {
 public:
  bool Run(const os::CheckedProgram& program, const std::vector<std::string>& args,
           const std::string* stdin_file) override {
    // Records first, then marks. The base's answer is dropped and true returned, so each run
    // counts as started.
    testing_support::RecordingStarter::Run(program, args, stdin_file);
    os::WriteConsoleLine("<run>");
    return true;
  }
};

// In the order diz, sdi, verify, comment, which the braced lists below rely on.
struct Options {
  bool diz = false;
  bool sdi = false;
  bool verify = false;
  bool comment = false;
};

class RunArchiverTest : public testing_support::HeadlessTest {
 protected:
  // The inputs of a job with these options, its archiver chosen as a job chooses it.
  void Set(const Options& options, const std::string& archiver_dir, const std::string& archive = kArchive,
           const std::string& installed = "") {
    inputs.Options = {.MakeDiz = options.diz,
                      .MakeSdi = options.sdi,
                      .UseVerification = options.verify,
                      .AddZipComment = options.comment};
    inputs.ArchiverDir = archiver_dir;
    inputs.ArchiveName = archive;
    // Chosen here and not in Run, so the directories must already hold what a test wants found.
    inputs.Archiver = talvo::ChooseArchiver(archiver_dir, installed);
  }

  // Runs RunArchiver with the pointer shown and gives back the console output.
  std::string Run() {
    // Shown on purpose, so that finding it hidden afterwards proves that RunArchiver hid it.
    ui::ShowPointer();
    StdoutCapture capture;
    talvo::RunArchiver(inputs, starter, ui::CurrentBackend());
    return capture.Take();
  }

  MarkingStarter starter;
  talvo::ArchiverInputs inputs;
};

// A run that adds a file to the archive, with no file for its standard input.
StartedProgram AddRun(const std::string& dir, std::vector<std::string> args) {
  return {dir + "/PKZIP.EXE", std::move(args), std::nullopt};
}
// The run that sets the zip comment: the text reaches the archiver through standard input, not as
// an argument.
StartedProgram CommentStart(const std::string& dir) {
  return {dir + "/PKZIP.EXE", {kArchive, "-z"}, dir + "/COMMENT.DIZ"};
}
// The line printed before the comment run. It is written like a shell command, but no shell takes
// part.
std::string CommentLine(const std::string& dir) { return kArchive + " -z < " + dir + "/COMMENT.DIZ\n"; }

TEST_F(RunArchiverTest, RunsTheSelectedStepsInOrder) {
  // The order is FILE_ID.DIZ, DESC.SDI, then the comment after a second clear. Verification adds
  // "-!" to the adding runs only. With neither format chosen FILE_ID.DIZ is still added. A
  // directory ending in "/" keeps its doubled slash in the paths, and nothing on disk is needed,
  // since the starter only records.
  struct Case {
    const char* name;
    Options options;
    std::string dir;
    std::vector<StartedProgram> started;
    std::string console;
  } cases[] = {
      {"all flags",
       {true, true, true, true},
       "/pk",
       {AddRun("/pk", {"-a", "-!", kArchive, "FILE_ID.DIZ"}), AddRun("/pk", {"-a", "-!", kArchive, "DESC.SDI"}),
        CommentStart("/pk")},
       kClear + "<run>\n<run>\n" + kClear + CommentLine("/pk") + "<run>\n"},
      {"no format, no comment", {}, "/pk", {AddRun("/pk", {"-a", kArchive, "FILE_ID.DIZ"})}, kClear + "<run>\n"},
      {"no format, comment",
       {false, false, false, true},
       "/pk",
       {AddRun("/pk", {"-a", kArchive, "FILE_ID.DIZ"}), CommentStart("/pk")},
       kClear + "<run>\n" + kClear + CommentLine("/pk") + "<run>\n"},
      {"only DESC.SDI",
       {false, true, true, false},
       "/pk",
       {AddRun("/pk", {"-a", "-!", kArchive, "DESC.SDI"})},
       kClear + "<run>\n"},
      {"directory ending in /",
       {true, false, false, true},
       "/opt/pk/",
       {AddRun("/opt/pk/", {"-a", kArchive, "FILE_ID.DIZ"}), CommentStart("/opt/pk/")},
       kClear + "<run>\n" + kClear + kArchive + " -z < /opt/pk//COMMENT.DIZ\n<run>\n"},
      // An empty directory stands for the settings directory; the console line
      // names the COMMENT.DIZ that is read.
      {"empty directory",
       {true, false, false, true},
       "",
       {AddRun(talvo::SettingsDir(), {"-a", kArchive, "FILE_ID.DIZ"}), CommentStart(talvo::SettingsDir())},
       kClear + "<run>\n" + kClear + CommentLine(talvo::SettingsDir()) + "<run>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ResetToolkit();
    // The backend is shared by the cases, and the sounds and bells below are compared with the
    // count for one case.
    backend.ClearSounds();
    starter = MarkingStarter();
    // This counter runs on through the cases, so the check is for one more than before: however
    // many runs a job has, they share one suspend.
    int suspends = backend.suspends();
    Set(c.options, c.dir);

    EXPECT_EQ(Run(), c.console);
    EXPECT_EQ(starter.started(), c.started);
    EXPECT_EQ(backend.suspends(), suspends + 1);
    EXPECT_FALSE(ui::Pointer().visible);
    EXPECT_EQ(backend.sounds(), c.options.comment ? kTwoTones : std::vector<ui::SoundEvent>{});
    EXPECT_EQ(backend.bells(), c.options.comment ? 1 : 0) << "the two tones are one beep";
  }
}

// Without a PKZIP.EXE in the archiver directory the one installed with TALVO runs,
// and the console says so; COMMENT.DIZ still comes from the archiver directory.
TEST_F(RunArchiverTest, InstalledArchiverRunsWhenTheDirectoryHoldsNone) {
  testing_support::ScratchDir scratch;
  const std::string installed = scratch.path() + "/libexec/talvo/PKZIP.EXE";
  const std::string own = scratch.path() + "/own";
  testing_support::MakeDir(scratch.path() + "/libexec/talvo");
  testing_support::MakeDir(own);
  // Writable by its owner only. The last case takes COMMENT.DIZ from here, and a settings
  // directory that others may write is refused.
  testing_support::MakeDir(talvo::SettingsDir(), 0700);
  // The content does not matter: MarkingStarter does not execute it, and only the file's presence
  // is looked for.
  testing_support::WriteBytes(installed, "#!/bin/sh\n");
  // The line about the missing archiver comes before each of the two runs, not once for the job.
  // The comment file follows the archiver directory in all three cases, whichever program runs.
  struct Case {
    const char* name;
    std::string dir;
    bool own_archiver;
    std::string program;
    std::string comment_file;
    std::string console;
  } cases[] = {
      {"none in the directory", own, false, installed, own + "/COMMENT.DIZ",
       kClear + "No PKZIP.EXE in " + own + ": running " + installed + "\n<run>\n" + kClear + CommentLine(own) +
           "No PKZIP.EXE in " + own + ": running " + installed + "\n<run>\n"},
      {"one of its own", own, true, own + "/PKZIP.EXE", own + "/COMMENT.DIZ",
       kClear + "<run>\n" + kClear + CommentLine(own) + "<run>\n"},
      {"empty directory: the settings directory", "", false, installed, talvo::SettingsDir() + "/COMMENT.DIZ",
       kClear + "No PKZIP.EXE in " + talvo::SettingsDir() + ": running " + installed + "\n<run>\n" + kClear +
           CommentLine(talvo::SettingsDir()) + "No PKZIP.EXE in " + talvo::SettingsDir() + ": running " + installed +
           "\n<run>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what an earlier case wrote; removing a file that is not there is no error.
    std::filesystem::remove(own + "/PKZIP.EXE");
    if (c.own_archiver) testing_support::WriteBytes(own + "/PKZIP.EXE", "#!/bin/sh\n");
    ui::ResetToolkit();
    starter = MarkingStarter();
    // Comes after the files are in place, because the archiver is chosen inside.
    Set({true, false, false, true}, c.dir, kArchive, installed);
    EXPECT_EQ(Run(), c.console);
    EXPECT_EQ(starter.started(),
              (std::vector<StartedProgram>{{c.program, {"-a", kArchive, "FILE_ID.DIZ"}, std::nullopt},
                                           {c.program, {kArchive, "-z"}, c.comment_file}}));
  }
}

// A settings directory that others may write gives neither the program nor the
// comment; each run that would take one leaves a line saying why instead.
TEST_F(RunArchiverTest, NothingIsTakenFromASettingsDirectoryOthersMayWrite) {
  testing_support::ScratchDir scratch;
  const std::string settings = talvo::SettingsDir();
  const std::string installed = scratch.path() + "/PKZIP.EXE";
  testing_support::WriteBytes(installed, "#!/bin/sh\n");
  // The mode is what gets the directory refused. The comment file below does exist, so its absence
  // cannot be the reason.
  testing_support::MakeDir(settings, 0777);
  testing_support::WriteBytes(settings + "/COMMENT.DIZ", "comment\r\n");
  const std::string refused =
      "talvo: cannot use the settings directory " + settings + ": Group or others may write it\n";
  const std::string instead = "No PKZIP.EXE in " + settings + ": running " + installed + "\n";
  // A refused archiver is a start that failed: its notice waits for a key.
  const std::string notice = std::string(talvo::kFailedStartNotice) + "\n";
  // With its own PKZIP.EXE refused, nothing starts: the adding step waits for one key, then the
  // comment step prints its refusal without a notice. With the installed program the adding run
  // goes ahead, and just the comment is refused, as its file lies in the settings directory; no
  // key is waited for.
  struct Case {
    const char* name;
    bool own_archiver;
    std::vector<StartedProgram> started;
    std::string console;
    int key_waits;
  } cases[] = {
      {"its own PKZIP.EXE", true, {}, kClear + refused + notice + kClear + CommentLine(settings) + refused, 1},
      {"the installed PKZIP.EXE",
       false,
       {{installed, {"-a", kArchive, "FILE_ID.DIZ"}, std::nullopt}},
       kClear + instead + "<run>\n" + kClear + CommentLine(settings) + instead + refused,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(settings + "/PKZIP.EXE");
    if (c.own_archiver) testing_support::WriteBytes(settings + "/PKZIP.EXE", "#!/bin/sh\n");
    // A new backend for each case, so its count of key waits starts from zero.
    ui::HeadlessBackend local;
    ui::ResetToolkit();
    ui::SetBackend(&local);
    // Queued only where a wait is expected; ScriptDone below then tells that the key was used.
    if (c.key_waits > 0) local.Key('x');
    starter = MarkingStarter();
    Set({true, false, false, true}, "", kArchive, installed);
    EXPECT_EQ(Run(), c.console);
    EXPECT_EQ(starter.started(), c.started);
    EXPECT_EQ(local.suspended_console_key_waits(), c.key_waits);
    EXPECT_TRUE(local.ScriptDone());
  }
  // The local backends are gone by now, so the toolkit goes back to the fixture's own. The loop
  // uses checks that do not end the test, which makes sure this line is reached.
  ui::SetBackend(&backend);
}

// The real starter with a stand-in PKZIP.EXE that shows what reached it.
class RealArchiverTest : public testing_support::HeadlessTest {
 protected:
  std::string Run() {
    StdoutCapture capture;
    talvo::RunArchiver(inputs, starter, ui::CurrentBackend());
    return capture.Take();
  }

  // The inputs of a job, its archiver chosen as a job chooses it.
  static talvo::ArchiverInputs Inputs(const std::string& archiver_dir, const std::string& archive,
                                      const talvo::ProcessingOptions& options) {
    // The empty second argument means that no installed archiver can take the place of a missing
    // one.
    return {.ArchiverDir = archiver_dir,
            .ArchiveName = archive,
            .Options = options,
            .Archiver = talvo::ChooseArchiver(archiver_dir, "")};
  }

  testing_support::ScratchDir scratch_;
  fs::path dir_ = scratch_.path();
  // Ahead of starter, which is constructed with it.
  os::FileSystem files;
  os::SpawnStarter starter{files};
  talvo::ArchiverInputs inputs;
};

TEST_F(RealArchiverTest, TheArchiverGetsEachPieceAsOneArgument) {
  fs::create_directory(dir_ / "pk");
  // printf repeats its format for each argument, so the brackets show where one ends and the next
  // begins. The cat then copies standard input, which makes the comment text visible in the second
  // run.
  std::ofstream(dir_ / "pk" / "PKZIP.EXE") << "#!/bin/sh\nprintf '[%s]' \"$@\"\necho\nexec cat\n";
  fs::permissions(dir_ / "pk" / "PKZIP.EXE", fs::perms::owner_all);
  std::ofstream(dir_ / "pk" / "COMMENT.DIZ") << "Uploaded here\n";
  // Has spaces, a semicolon and a command substitution, which a shell would split and run.
  const std::string archive = (dir_ / "my $(touch x); upload.zip").string();
  inputs = Inputs((dir_ / "pk").string(), archive,
                  {.MakeDiz = true, .MakeSdi = false, .UseVerification = true, .AddZipComment = true});

  const std::string comment_file = (dir_ / "pk" / "COMMENT.DIZ").string();
  EXPECT_EQ(Run(), kClear + "[-a][-!][" + archive + "][FILE_ID.DIZ]\n" + kClear + archive + " -z < " + comment_file +
                       "\n[" + archive + "][-z]\nUploaded here\n");
  // Would exist if a shell had carried out the touch in the name.
  EXPECT_FALSE(fs::exists(dir_ / "x"));
  EXPECT_EQ(backend.sounds(), kTwoTones);
}

TEST_F(RealArchiverTest, RunsThatCannotStartLeaveOneLineEachAndTheBeepStillSounds) {
  const std::string pk = (dir_ / "missing").string();
  inputs = Inputs(pk, kArchive, {.MakeDiz = true, .MakeSdi = true, .UseVerification = false, .AddZipComment = true});
  // The script needs this one key for the notice after the adding runs.
  backend.Key('x');

  const std::string cannot_start = "talvo: cannot start " + pk + "/PKZIP.EXE: No such file or directory\n";
  // Two failed adding runs leave two lines but share one notice. In the comment step the line is
  // about COMMENT.DIZ: that it cannot be opened is reported instead of the missing program.
  EXPECT_EQ(Run(), kClear + cannot_start + cannot_start + talvo::kFailedStartNotice + "\n" + kClear + CommentLine(pk) +
                       "talvo: cannot open " + pk + "/COMMENT.DIZ: No such file or directory\n");
  EXPECT_EQ(backend.sounds(), kTwoTones);
  EXPECT_EQ(backend.suspends(), 1);
  EXPECT_EQ(backend.suspended_console_key_waits(), 1) << "the notice waits for a key before the comment step";
  EXPECT_TRUE(backend.ScriptDone());
}

// How the runs went comes back for whoever looks: the first run that did not start,
// was ended by a signal or ended with an errorlevel; every run is still made.
TEST_F(RealArchiverTest, TheFirstRunThatWentWrongIsGivenBack) {
  fs::create_directory(dir_ / "pk");
  const std::string pk = (dir_ / "pk").string();
  const std::string program = pk + "/PKZIP.EXE";
  std::ofstream(dir_ / "pk" / "COMMENT.DIZ") << "Uploaded here\n";
  // The script matches the end of its argument list, so each case picks which of the three runs
  // goes wrong. When two do, the first counts: 15 from DESC.SDI and not 7 from the comment.
  struct Case {
    const char* name;
    const char* ends;  // what PKZIP.EXE does after noting its run: by the run's last argument
    bool done;
    std::string problem;
  } cases[] = {
      {"every run ends with 0", "exit 0", true, ""},
      {"FILE_ID.DIZ's run ends with 3", "case \"$*\" in *FILE_ID.DIZ) exit 3;; esac", false,
       program + " ended with errorlevel 3"},
      {"DESC.SDI's run, then the comment's", "case \"$*\" in *DESC.SDI) exit 15;; *-z) exit 7;; esac", false,
       program + " ended with errorlevel 15"},
      {"only the comment's run", "case \"$*\" in *-z) exit 7;; esac", false, program + " ended with errorlevel 7"},
      {"a signal ends one", "case \"$*\" in *DESC.SDI) kill -TERM $$;; esac", false, program + " ended by signal 15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The script notes its arguments before the case's ending takes effect, so a run that fails or
    // kills itself is on record too.
    std::ofstream(program) << "#!/bin/sh\necho \"$*\" >> \"" << (dir_ / "runs").string() << "\"\n" << c.ends << "\n";
    fs::permissions(program, fs::perms::owner_all);
    // The script appends, so the notes of the case before have to go.
    fs::remove(dir_ / "runs");
    inputs = Inputs(pk, kArchive, {.MakeDiz = true, .MakeSdi = true, .UseVerification = false, .AddZipComment = true});
    StdoutCapture capture;
    talvo::ArchiverOutcome outcome = talvo::RunArchiver(inputs, starter, ui::CurrentBackend());
    capture.Take();
    EXPECT_EQ(outcome.done, c.done);
    EXPECT_EQ(outcome.problem, c.problem);
    // Three lines in all cases: a failure does not keep the later runs from being made.
    EXPECT_EQ(testing_support::ReadBytes((dir_ / "runs").string()),
              "-a " + kArchive + " FILE_ID.DIZ\n-a " + kArchive + " DESC.SDI\n" + kArchive + " -z\n");
  }
  // One that cannot start, its notice answered by a key.
  fs::remove(program);
  inputs = Inputs(pk, kArchive, {.MakeDiz = true, .MakeSdi = true, .UseVerification = false, .AddZipComment = true});
  backend.Key('x');
  StdoutCapture capture;
  talvo::ArchiverOutcome outcome = talvo::RunArchiver(inputs, starter, ui::CurrentBackend());
  capture.Take();
  EXPECT_FALSE(outcome.done);
  // A failed start is given back in general words, without the program's path; the path is on the
  // console.
  EXPECT_EQ(outcome.problem, "the archiver did not start");
}

// An archiver that cannot be started, whatever the reason, leaves its line on the
// console and a notice under it, and a key is waited for before the full screen
// comes back; an archiver that starts (however it ends) waits for nothing.
TEST_F(RealArchiverTest, AFailedStartIsShownUntilAKeyIsPressed) {
  fs::create_directory(dir_ / "pk");
  const std::string program = (dir_ / "pk" / "PKZIP.EXE").string();
  // A missing interpreter gives the same reason as a missing program, because the system reports
  // "No such file or directory" for both. The last case exits with 3 and still counts as started.
  struct Case {
    const char* name;
    const char* script;  // PKZIP.EXE's content; none when empty
    fs::perms perms;
    const char* reason;  // the failure line's reason; none when the archiver starts
  } cases[] = {
      {"no PKZIP.EXE and none installed", "", fs::perms::owner_all, "No such file or directory"},
      {"PKZIP.EXE not executable", "#!/bin/sh\n", fs::perms::owner_read | fs::perms::owner_write, "Permission denied"},
      {"its interpreter missing", "#!/nonexistent/sh\n", fs::perms::owner_all, "No such file or directory"},
      {"an archiver that starts and fails", "#!/bin/sh\nexit 3\n", fs::perms::owner_all, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(program);
    // An empty script means no file at all, and the permissions of that case go unused.
    if (*c.script) {
      std::ofstream(program) << c.script;
      fs::permissions(program, c.perms);
    }
    ui::HeadlessBackend local;
    ui::ResetToolkit();
    ui::SetBackend(&local);
    // Queued in each case, also where no wait is expected: left over at the end, it shows that
    // nothing asked for a key.
    local.Key('x');
    // These options give a single adding run and no comment step, so the console has one clear and
    // at most one failure line.
    inputs = Inputs((dir_ / "pk").string(), kArchive, {});

    std::string console = Run();
    if (c.reason) {
      EXPECT_EQ(console,
                kClear + "talvo: cannot start " + program + ": " + c.reason + "\n" + talvo::kFailedStartNotice + "\n");
      EXPECT_EQ(local.suspended_console_key_waits(), 1);
      EXPECT_TRUE(local.ScriptDone()) << "the key went to the notice";
    } else {
      EXPECT_EQ(console, kClear);
      EXPECT_EQ(local.console_key_waits(), 0);
      EXPECT_FALSE(local.ScriptDone());
    }
    // The full screen comes back exactly once, whether the archiver started or not.
    EXPECT_EQ(local.resumes(), 1);
  }
  // The local backends no longer exist here, so the fixture's own is put back before teardown.
  ui::SetBackend(&backend);
}

}  // namespace
