#pragma once

#include <string>

namespace os {

// The value of an environment variable, empty when it is not set.
std::string GetEnv(const char* name);
bool HasEnv(const char* name);

}  // namespace os
