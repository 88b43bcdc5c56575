#include "archive/archiver_location.h"

#include "config/settings_dir.h"
#include "os/file_system.h"
#include "os/paths.h"

namespace talvo {

std::string ArchiverDirectory(const std::string& archiver_dir) {
  return archiver_dir.empty() ? SettingsDir() : archiver_dir;
}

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

ArchiverChoice ChooseArchiver(os::FileSystem& files, const std::string& archiver_dir, const std::string& installed) {
  std::string own = ArchiverDirectory(archiver_dir) + "/PKZIP.EXE";
  if (files.IsRegularFile(own)) return {own, false};
  if (!installed.empty() && files.IsRegularFile(installed)) return {installed, true};
  return {own, false};
}

std::string InstalledArchiverLine(const ArchiverChoice& choice, const std::string& archiver_dir) {
  return "No PKZIP.EXE in " + ArchiverDirectory(archiver_dir) + ": running " + choice.program;
}

}  // namespace talvo
