#pragma once

namespace talvo {

void RunArchiver();

}  // namespace talvo
