#include "archive/archiver_location.h"

#include <unistd.h>

#include <utility>

#include "config/config_file.h"
#include "config/settings_dir.h"
#include "os/file_system.h"
#include "os/paths.h"

namespace talvo {
namespace {

std::string& InstalledOverride() {
  static std::string path;
  return path;
}

std::string RunningProgram() {
  std::string path(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  return path;
}

}  // namespace

std::string ArchiverDirectory() {
  return ConfigEntries.ArchiverDir.empty() ? SettingsDir() : ConfigEntries.ArchiverDir;
}

std::string InstalledArchiver() {
  if (!InstalledOverride().empty()) return InstalledOverride();
  std::string program = RunningProgram();
  if (program.empty()) return {};
  return os::FullPath(os::DirectoryPart(program) + "/../lib/talvo/PKZIP.EXE");
}

void SetInstalledArchiverForTests(std::string path) { InstalledOverride() = std::move(path); }

ArchiverChoice ChooseArchiver() {
  std::string own = ArchiverDirectory() + "/PKZIP.EXE";
  if (os::IsRegularFile(own)) return {own, false};
  std::string installed = InstalledArchiver();
  if (!installed.empty() && os::IsRegularFile(installed)) return {installed, true};
  return {own, false};
}

std::string InstalledArchiverLine(const ArchiverChoice& choice) {
  return "No PKZIP.EXE in " + ArchiverDirectory() + ": running " + choice.program;
}

}  // namespace talvo
