#include "ui/headless/headless_backend.h"

#include <algorithm>

#include "ui/keys.h"
#include "ui/paste.h"
#include "ui/toolkit.h"

namespace ui {

HeadlessBackend& HeadlessBackend::Key(int code) {
  script_.push_back({Step::Arrival, Event{code, 0, 0}});
  return *this;
}

HeadlessBackend& HeadlessBackend::Input(const Event& event) {
  script_.push_back({Step::Arrival, event});
  return *this;
}

HeadlessBackend& HeadlessBackend::Keys(std::initializer_list<int> codes) {
  for (int code : codes) Key(code);
  return *this;
}

HeadlessBackend& HeadlessBackend::Text(std::string_view bytes) {
  for (char c : bytes) Key(static_cast<unsigned char>(c));
  return *this;
}

HeadlessBackend& HeadlessBackend::Paste(std::string_view utf8) {
  script_.push_back({Step::Arrival, Event{key::kPaste, 0, 0, PasteCodes(utf8, true)}});
  return *this;
}

HeadlessBackend& HeadlessBackend::Press(int col, int row) {
  script_.push_back({Step::Arrival, Event{key::kLeftButton, col, row}});
  return *this;
}

HeadlessBackend& HeadlessBackend::Release(int col, int row) {
  script_.push_back({Step::Arrival, Event{key::kLeftRelease, col, row}});
  return *this;
}

HeadlessBackend& HeadlessBackend::Drag(int col, int row) {
  script_.push_back({Step::Arrival, Event{key::kMouseDrag, col, row}});
  return *this;
}

HeadlessBackend& HeadlessBackend::Click(int col, int row) { return Press(col, row).Release(col, row); }

HeadlessBackend& HeadlessBackend::Wait(int ms) {
  script_.push_back({Step::Pause, Event{}, ms});
  return *this;
}

HeadlessBackend& HeadlessBackend::Snapshot() {
  script_.push_back({Step::Mark, Event{}, 0});
  return *this;
}

int HeadlessBackend::bells() const {
  return static_cast<int>(std::count_if(sounds_.begin(), sounds_.end(), RingsBell));
}

void HeadlessBackend::Present(const CellScreen& screen, const CursorState& cursor) {
  ++presents_;
  last_.screen = screen;
  last_.cursor = cursor;
}

void HeadlessBackend::WaitForConsoleKey() {
  ++console_key_waits_;
  if (suspends_ > resumes_) ++suspended_console_key_waits_;
  WaitEvent(-1);
}

std::optional<Event> HeadlessBackend::WaitEvent(int timeout_ms) {
  std::uint64_t waited = 0;
  while (!script_.empty()) {
    Step& step = script_.front();
    if (step.kind == Step::Mark) {
      snapshots_.push_back(last_);
      script_.pop_front();
      continue;
    }
    if (step.kind == Step::Pause) {
      std::uint64_t left = timeout_ms < 0 ? UINT64_MAX : static_cast<std::uint64_t>(timeout_ms) - waited;
      if (static_cast<std::uint64_t>(step.ms) > left) {
        step.ms -= static_cast<int>(left);
        now_ms_ += left;
        return std::nullopt;
      }
      now_ms_ += static_cast<std::uint64_t>(step.ms);
      waited += static_cast<std::uint64_t>(step.ms);
      script_.pop_front();
      continue;
    }
    Event event = step.event;
    script_.pop_front();
    return event;
  }
  final_ = last_;
  throw ScriptEnd{};
}

}  // namespace ui
