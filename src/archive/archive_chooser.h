#pragma once

namespace talvo {

void ArchiveChooser();

}  // namespace talvo
