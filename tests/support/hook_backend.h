#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <utility>

#include "ui/backend.h"
#include "ui/headless/headless_backend.h"

namespace testing_support {

// A headless backend that can run a step when the program first waits for input
// and deliver mouse events exactly as given before its script.
class HookBackend : public ui::HeadlessBackend {
 public:
  std::function<void()> on_first_wait;
  std::deque<ui::Event> raw;

  std::optional<ui::Event> WaitEvent(int timeout_ms) override {
    if (on_first_wait) std::exchange(on_first_wait, nullptr)();
    if (raw.empty()) return HeadlessBackend::WaitEvent(timeout_ms);
    ui::Event event = raw.front();
    raw.pop_front();
    return event;
  }
};

}  // namespace testing_support
