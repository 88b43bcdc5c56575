#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "ui/keys.h"

// Small helpers for driving a description field with keys in tests.
namespace field_keys {

using Lines = std::array<std::string, 10>;

inline Lines Text(std::vector<std::string> given) {
  Lines lines;
  for (std::size_t i = 0; i < given.size(); ++i) lines[i] = given[i];
  return lines;
}

// One step of a key sequence: a key code, or the bytes of a text typed one by one.
struct Step {
  Step(int key) : codes{key} {}
  Step(const char* text) {
    for (const char* c = text; *c; ++c) codes.push_back(static_cast<unsigned char>(*c));
  }
  std::vector<int> codes;
};

inline Step Times(int key, int count) {
  Step step(key);
  step.codes.assign(static_cast<std::size_t>(count), key);
  return step;
}

inline std::vector<int> Keys(std::initializer_list<Step> steps) {
  std::vector<int> codes;
  for (const Step& step : steps) codes.insert(codes.end(), step.codes.begin(), step.codes.end());
  return codes;
}

}  // namespace field_keys
