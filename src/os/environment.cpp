#include "os/environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace os {

std::string GetEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool HasEnv(const char* name) { return std::getenv(name) != nullptr; }

std::string HomeDirectory() {
  std::string home = GetEnv("HOME");
  if (!home.empty()) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

}  // namespace os
