#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testing_support {

// Names each case of a parameterised test after its `name` field, so that a
// failure says which row of the table failed. Characters a test name may not hold
// (anything but letters, digits and "_") become "_".
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
    std::string name(param.param.name);
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
  }
};

}  // namespace testing_support
