#include "archive/archiver_location.h"

#include "config/settings_dir.h"
#include "os/file_system.h"
#include "os/paths.h"
#include "os/shared_directory.h"

namespace talvo {

namespace {

// A program that a run may take: a regular file, or what the rules refuse, so that the
// refusal is told rather than another archiver run in its place.
bool ThereToRun(const os::CheckedProgram& program) { return program.IsRegularFile() || os::IsRefusal(program.error()); }

}  // namespace

std::string ArchiverDirectory(const std::string& archiver_dir) {
  return archiver_dir.empty() ? SettingsDir() : archiver_dir;
}

std::string ArchiverPath(const std::string& archiver_dir) { return ArchiverDirectory(archiver_dir) + "/PKZIP.EXE"; }

std::string FindInstalledArchiver(os::FileSystem& files, const std::string& running_program,
                                  const std::string& build_known) {
  if (!running_program.empty()) {
    std::string beside = os::FullPath(os::DirectoryPart(running_program) + "/../libexec/talvo/PKZIP.EXE");
    if (files.IsRegularFile(beside)) return beside;
  }
  if (!build_known.empty() && files.IsRegularFile(build_known)) return build_known;
  return {};
}

std::string InstalledArchiver(os::FileSystem& files) {
  return FindInstalledArchiver(files, os::RunningProgram(), TALVO_INSTALLED_ARCHIVER);
}

ArchiverChoice ChooseArchiver(const std::string& archiver_dir, const std::string& installed_archiver) {
  os::CheckedProgram own = os::CheckedProgram::Find(ArchiverPath(archiver_dir));
  if (ThereToRun(own) || installed_archiver.empty()) return {own, false};
  os::CheckedProgram installed = os::CheckedProgram::Find(installed_archiver);
  if (ThereToRun(installed)) return {installed, true};
  return {own, false};
}

std::string InstalledArchiverLine(const ArchiverChoice& choice, const std::string& archiver_dir) {
  return "No PKZIP.EXE in " + ArchiverDirectory(archiver_dir) + ": running " + choice.program.path();
}

}  // namespace talvo
