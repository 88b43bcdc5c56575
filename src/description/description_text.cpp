#include "description/description_text.h"

namespace talvo {

std::array<std::string, kDescriptionLines> DescriptionText;

}  // namespace talvo
