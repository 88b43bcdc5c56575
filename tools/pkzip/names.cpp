#include "names.h"

namespace pkzip {
namespace {

std::string LastComponent(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string WithZipExtension(const std::string& archive) {
  if (LastComponent(archive).find('.') != std::string::npos) return archive;
  return archive + ".ZIP";
}

std::string EntryName(const std::string& path) {
  std::string name = LastComponent(path);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace pkzip
