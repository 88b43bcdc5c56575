#include "archive/processing_options.h"

namespace talvo {

std::string ArchiveDisplayName(const std::string& archive_name) {
  std::string name = archive_name.substr(archive_name.find_last_of('/') + 1);
  auto dot = name.find_last_of('.');
  if (dot == std::string::npos) return name + ".";
  return name.substr(0, dot) + "." + name.substr(dot + 1);
}

}  // namespace talvo
