#include "pkzip/names.h"

#include "common/ascii.h"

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

std::string EntryName(const std::string& path) { return talvo::AsciiUpper(LastComponent(path)); }

bool SameName(std::string_view a, std::string_view b) { return talvo::SameIgnoringAsciiCase(a, b); }

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace pkzip
