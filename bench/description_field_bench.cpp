// The description field's worst keystroke: a character inserted at line 1, column 1
// of a full 10 x 45 text. Every line overflows in turn, so the re-wrap breaks all ten
// lines (the last word falls off line 10) before the field is redrawn.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "description/field/description_field.h"
#include "ui/keys.h"

namespace {

using Lines = std::array<std::string, 10>;

// Ten lines of exactly 45 characters, words of 3 to 8 letters, each line ending in
// the space of its soft break as typed text does.
Lines FullText() {
  Lines lines;
  int length = 3;
  for (std::string& line : lines) {
    while (line.size() < 45) {
      std::string word(static_cast<std::size_t>(length), 'w');
      length = length == 8 ? 3 : length + 1;
      if (line.size() + word.size() + 1 > 45) word.resize(44 - line.size());
      line += word + " ";
    }
  }
  return lines;
}

void BM_InsertAtStartOfFullText(benchmark::State& state) {
  const Lines full = FullText();
  Lines lines = full;
  talvo::DescriptionField field(17, 8, 48, 11, "");
  field.Bind(lines.data(), 10, 45);
  field.FrameOn();
  field.Draw(true);
  field.HandleKey(ui::key::kIns);
  for (auto _ : state) {
    lines = full;
    field.Bind(lines.data(), 10, 45);
    field.HandleKey('x');
    benchmark::DoNotOptimize(lines.data());
  }
  // The cascade reached line 10 only if it changed.
  if (lines[0].front() != 'x' || lines[9] == full[9]) state.SkipWithError("the keystroke did not re-wrap");
}
BENCHMARK(BM_InsertAtStartOfFullText);

}  // namespace

BENCHMARK_MAIN();
