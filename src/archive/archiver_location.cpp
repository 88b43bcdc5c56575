#include "archive/archiver_location.h"

#include <unistd.h>

#include "config/settings_dir.h"
#include "os/file_system.h"
#include "os/paths.h"

namespace talvo {
namespace {

std::string RunningProgram() {
  std::string path(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  return path;
}

}  // namespace

std::string ArchiverDirectory(const std::string& archiver_dir) {
  return archiver_dir.empty() ? SettingsDir() : archiver_dir;
}

std::string FindInstalledArchiver(const std::string& running_program, const std::string& build_known) {
  if (!running_program.empty()) {
    std::string beside = os::FullPath(os::DirectoryPart(running_program) + "/../libexec/talvo/PKZIP.EXE");
    if (os::IsRegularFile(beside)) return beside;
  }
  if (!build_known.empty() && os::IsRegularFile(build_known)) return build_known;
  return {};
}

std::string InstalledArchiver() { return FindInstalledArchiver(RunningProgram(), TALVO_INSTALLED_ARCHIVER); }

ArchiverChoice ChooseArchiver(const std::string& archiver_dir, const std::string& installed) {
  std::string own = ArchiverDirectory(archiver_dir) + "/PKZIP.EXE";
  if (os::IsRegularFile(own)) return {own, false};
  if (!installed.empty() && os::IsRegularFile(installed)) return {installed, true};
  return {own, false};
}

std::string InstalledArchiverLine(const ArchiverChoice& choice, const std::string& archiver_dir) {
  return "No PKZIP.EXE in " + ArchiverDirectory(archiver_dir) + ": running " + choice.program;
}

}  // namespace talvo
