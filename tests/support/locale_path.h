#pragma once

#include <cstdlib>
#include <string>

namespace testing_support {

// LOCPATH for the locales a test made in `dir`, ahead of those the tests run with
// (an emulated architecture's own, which scripts/test-arch names), so that the
// locales that are not in `dir`, C.UTF-8 among them, are still the right ones.
inline std::string LocalePathWith(const std::string& dir) {
  const char* own = std::getenv("LOCPATH");
  return own != nullptr && *own != '\0' ? dir + ":" + own : dir;
}

}  // namespace testing_support
