#include "support/talvo_tmux.h"

namespace testing_support {

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

TalvoInTmux::TalvoInTmux(const std::filesystem::path& parent)
    : scratch_(parent),
      work_(scratch_.path() + "/work"),
      settings_(scratch_.path() + "/settings"),
      archiver_(scratch_.path() + "/pk"),
      record_(scratch_.path() + "/record") {
  for (const std::string& dir : {work_, settings_, archiver_, record_}) MakeDir(dir);
  std::filesystem::copy_file(ShippedPkzip(), archiver_ + "/PKZIP.EXE");
  WriteBytes(scratch_.path() + "/readme.txt", "inside\n");
}

void TalvoInTmux::MakeArchive(const std::string& name) {
  archive_ = work_ + "/" + name;
  ASSERT_EQ(RunCommand({"zip", "-q", "-j", archive_, scratch_.path() + "/readme.txt"}, kToolPath).status, 0);
}

void TalvoInTmux::StandInArchiver(const std::string& dir, const std::string& script) {
  WriteBytes(dir + "/PKZIP.EXE", "#!/bin/sh\n" + script + "\n");
  ::chmod((dir + "/PKZIP.EXE").c_str(), 0755);
}

void TalvoInTmux::Start(const Options& options) {
  tmux_.reset();
  options_ = options;
  for (const char* name : {"before", "after", "pid", "rc", "err"}) std::remove((record_ + "/" + name).c_str());
  if (options.settings)
    WriteBytes((options.settings_in.empty() ? settings_ : options.settings_in) + "/TALVO.CFG", *options.settings);
  std::string program_env = "HOME=" + ShellQuoted(scratch_.path()) + " PATH=" + ShellQuoted(SearchPath()) +
                            " LC_ALL=" + ShellQuoted(options.locale);
  if (!options.locale_path.empty()) program_env += " LOCPATH=" + ShellQuoted(options.locale_path);
  for (const auto& [name, value] : options.env) program_env += " " + name + "=" + ShellQuoted(value);
  std::string program = ShellQuoted(TalvoProgram());
  for (const std::string& arg : options.args) program += " " + ShellQuoted(arg);
  TmuxSession::Options session;
  session.command = "stty -g > " + Record("before") + "; ";
  if (options.ready_handshake) session.command += "echo ready; read -r go; ";
  session.command += program_env + " sh -c 'echo $$ > \"$0\"; exec \"$@\"' " + Record("pid") + " " + program;
  if (options.record_errors) session.command += " 2> " + Record("err");
  session.command += "; echo $? > " + Record("rc") + "; stty -g > " + Record("after");
  if (!options.then.empty()) session.command += "; " + options.then;
  session.working_dir = options.working_dir.empty() ? work_ : options.working_dir;
  session.term = options.term;
  session.without_bce = options.without_bce;
  session.width = options.width;
  session.height = options.height;
  tmux_ = std::make_unique<TmuxSession>(session);
  ASSERT_TRUE(tmux_->started());
  if (!options.wait_for.empty()) {
    ASSERT_TRUE(tmux_->WaitForText(options.wait_for)) << Screen();
  }
}

TalvoInTmux::Options TalvoInTmux::JobOptions() {
  Options options;
  options.settings = kJobSettings;
  options.record_errors = true;
  return options;
}

std::string TalvoInTmux::Screen() const {
  std::string text;
  for (const std::string& row : tmux_->Capture()) text += row + "\n";
  if (tmux_->Dead()) {
    text += "pane ended with " + tmux_->Format("#{pane_dead_status}") + "; recorded:";
    for (const char* name : {"before", "pid", "rc", "err", "after"})
      text += std::string(" ") + name + "=[" + Recorded(name) + "]";
    text += "\n";
  }
  return text;
}

void TalvoInTmux::OpenEditor() {
  tmux_->SendKeys({"s"});
  ASSERT_TRUE(tmux_->WaitForText("Press ESC to Quit")) << Screen();
  tmux_->SendKeys({"Enter"});
  ASSERT_TRUE(tmux_->WaitForText("Enter the FILE_ID.DIZ Text for File")) << Screen();
}

void TalvoInTmux::ComposeAndProcess(const std::string& text, const std::vector<std::string>& options) {
  tmux_->SendKeys({"-N", "45", "DC"});
  tmux_->SendKeys({"-l", text});
  ASSERT_TRUE(tmux_->WaitForText(text)) << Screen();
  tmux_->SendKeys({"F10"});
  ASSERT_TRUE(tmux_->WaitForText("Choose Processing Options for File")) << Screen();
  for (const std::string& key : options) tmux_->SendKeys({key});
  tmux_->SendKeys({"F10"});
}

void TalvoInTmux::WaitForMainMenu() {
  ASSERT_TRUE(tmux_->WaitFor([&] { return tmux_->Row(11).find("Main Menu") != std::string::npos; }, 30000)) << Screen();
}

int TalvoInTmux::ExitCodeWithTerminalRestored(int timeout_ms) {
  EXPECT_TRUE(tmux_->WaitFor([&] { return !Recorded("after").empty(); }, timeout_ms)) << Screen();
  EXPECT_EQ(Recorded("before"), Recorded("after")) << "stty -g before and after";
  EXPECT_EQ(tmux_->Format("#{alternate_on}"), "0");
  if (options_.then.empty()) {
    EXPECT_EQ(tmux_->WaitForExit(timeout_ms), 0) << "the shell ends normally";
  }
  std::string rc = Recorded("rc");
  return rc.empty() ? -1 : std::stoi(rc);
}

void TalvoInTmux::Quit() {
  tmux_->SendKeys({"e"});
  EXPECT_EQ(ExitCodeWithTerminalRestored(), 0);
}

std::string TalvoInTmux::Unzip(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"unzip"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunCommand(argv, kToolPath).output;
}

}  // namespace testing_support
