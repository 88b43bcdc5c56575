#pragma once

#include <string>

#include "ui/fields/text_field.h"

namespace ui {

// A field of one cell per mask character. Mask "!" takes any character and stores
// it in upper case; any other mask character takes it as typed. With a non-empty
// set of allowed characters, every other character is refused with the beep.
class MaskedField : public TextField {
 public:
  MaskedField(int col, int row, std::string mask, std::string allowed);

 protected:
  std::optional<char> Accept(int position, unsigned char c) const override;

 private:
  std::string mask_;
  std::string allowed_;
};

}  // namespace ui
