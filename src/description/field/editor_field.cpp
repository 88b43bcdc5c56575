#include "description/field/editor_field.h"

namespace talvo {

EditorField::EditorField(DescriptionLines& text) : DescriptionField(17, 8, 48, 11, "") {
  Bind(text.data(), kDescriptionLines, kDescriptionWidth);
  FrameOn();
  RewrapAll();
}

}  // namespace talvo
