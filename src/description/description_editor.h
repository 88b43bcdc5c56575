#pragma once

namespace talvo {

void DescriptionEditor();

}  // namespace talvo
