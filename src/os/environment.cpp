#include "os/environment.h"

#include <cstdlib>

namespace os {

std::string GetEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool HasEnv(const char* name) { return std::getenv(name) != nullptr; }

}  // namespace os
