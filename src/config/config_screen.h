#pragma once

namespace talvo {

void ConfigScreen();
void EnsureConfig();

}  // namespace talvo
