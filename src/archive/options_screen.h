#pragma once

namespace talvo {

void OptionsScreen();

}  // namespace talvo
