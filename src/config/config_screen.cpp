#include "config/config_screen.h"

namespace talvo {

// Filled in with the configuration screen.
void ConfigScreen() {}
void EnsureConfig() {}

}  // namespace talvo
