#pragma once

// Tables of cases where every row goes through the same call: each row holds what
// goes in and what must come out (and, where the input does not say it, a name),
// and one loop checks them all. A failure says which row it is and shows its input.
//
//   const testing_support::TestCase<std::string, std::vector<std::string>> cases[] = {
//       {"/bin:/usr/bin", {"/bin", "/usr/bin"}},
//       {"/bin::/sbin", {"/bin", "", "/sbin"}},
//   };
//   testing_support::ExpectEachRow(cases, os::SplitSearchPath);
//
// For a case that needs more than a call, a parameterised test named with CaseName
// (case_name.h) fits better.

#include <gtest/gtest.h>

#include <cstddef>
#include <source_location>
#include <string>

namespace testing_support {

template <typename Input, typename Result = Input>
struct TestCase {
  Input input;
  Result result;
};

template <typename Input, typename Result = Input>
struct NamedCase {
  const char* name;
  Input input;
  Result result;
};

// Expects result_of(row.input) == row.result for every row of `rows`; a failure is
// traced to the line that asks for the check.
template <typename Rows, typename ResultOf>
void ExpectEachRow(const Rows& rows, ResultOf result_of,
                   const std::source_location& where = std::source_location::current()) {
  std::size_t index = 0;
  for (const auto& row : rows) {
    std::string which = "row " + std::to_string(index++);
    if constexpr (requires { row.name; }) which += std::string(" (") + row.name + ")";
    const ::testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()), which);
    EXPECT_EQ(result_of(row.input), row.result) << which << ", input " << ::testing::PrintToString(row.input);
  }
}

}  // namespace testing_support
