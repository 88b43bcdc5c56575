#include "help/instructions_viewer.h"

namespace talvo {

// Filled in with the instructions viewer.
void InstructionsViewer() {}

}  // namespace talvo
