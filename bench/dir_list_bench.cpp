// The directory list on a real directory of n entries (1% subdirectories, the rest
// archives with scattered names), on the headless backend:
// - ListAndFirstFrame: reading, selecting and sorting the entries and drawing the
//   first complete frame of the list;
// - Down and CtrlPgDn: one key and the redraw after it, on the full list.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "os/directory.h"
#include "ui/dir_list/dir_list.h"
#include "ui/headless/headless_backend.h"
#include "ui/keys.h"
#include "ui/toolkit.h"

namespace {

namespace fs = std::filesystem;

// Test directories made once per size and removed at exit.
class Trees {
 public:
  ~Trees() {
    if (!root_.empty()) fs::remove_all(root_);
  }
  const std::string& For(int n) {
    auto found = dirs_.find(n);
    if (found != dirs_.end()) return found->second;
    if (root_.empty()) {
      std::string pattern = fs::temp_directory_path() / "talvo-dirlist-XXXXXX";
      root_ = mkdtemp(pattern.data());
    }
    std::string dir = root_ + "/n" + std::to_string(n);
    fs::create_directories(dir);
    std::uint32_t x = 12345;
    for (int i = 0; i < n; ++i) {
      x = x * 1664525u + 1013904223u;
      char name[64];
      if (i % 100 == 0) {
        std::snprintf(name, sizeof name, "%s/SUB%08x", dir.c_str(), x);
        fs::create_directory(name);
        continue;
      }
      std::snprintf(name, sizeof name, "%s/ar%08x-%06d.%s", dir.c_str(), x, i, i % 3 ? "zip" : "ZIP");
      int fd = open(name, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      if (fd >= 0) close(fd);
    }
    return dirs_[n] = dir;
  }

 private:
  std::string root_;
  std::map<int, std::string> dirs_;
};

Trees& TestTrees() {
  static Trees trees;
  return trees;
}

ui::WindowLook Look() {
  ui::WindowLook look;
  look.frame_style = 3;
  look.border = 14;
  look.body = 31;
  look.title = 116;
  look.icons = 4;
  return look;
}

// Runs the list until its script is used up.
void RunUntilScriptEnd(ui::DirList& list) {
  try {
    list.Run();
  } catch (const ui::ScriptEnd&) {
  }
}

struct Session {
  explicit Session(int n) : start(fs::current_path()) {
    fs::current_path(TestTrees().For(n));
    ui::ResetToolkit();
    ui::SetBackend(&backend);
  }
  ~Session() {
    ui::SetBackend(nullptr);
    fs::current_path(start);
  }
  fs::path start;
  ui::HeadlessBackend backend;
};

void ListAndFirstFrame(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  Session session(n);
  std::size_t shown = 0;
  os::SystemDirectories directories;
  for (auto _ : state) {
    ui::DirList list(directories, "*.ZIP", Look(), {});
    list.ReadCurrentDirectory();
    list.SortByName();
    RunUntilScriptEnd(list);  // ends at its first wait for a key, the frame presented
    shown = list.entries().size();
  }
  state.counters["entries"] = static_cast<double>(shown);
  state.SetComplexityN(n);
}

// One key at a time on the full list; the counter gives the time per key.
void KeyOnFullList(benchmark::State& state, int key, int back) {
  constexpr int kKeysPerRun = 1000;
  Session session(static_cast<int>(state.range(0)));
  os::SystemDirectories directories;
  ui::DirList list(directories, "*.ZIP", Look(), {});
  list.ReadCurrentDirectory();
  list.SortByName();
  for (auto _ : state) {
    session.backend.Key(ui::key::kCtrlPgUp);
    for (int i = 0; i < kKeysPerRun / 2; ++i) session.backend.Keys({key, back});
    RunUntilScriptEnd(list);
  }
  state.SetItemsProcessed(state.iterations() * kKeysPerRun);
  state.SetComplexityN(state.range(0));
}

void Down(benchmark::State& state) { KeyOnFullList(state, ui::key::kDown, ui::key::kDown); }
void CtrlPgDn(benchmark::State& state) { KeyOnFullList(state, ui::key::kCtrlPgDn, ui::key::kCtrlPgUp); }

BENCHMARK(ListAndFirstFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
BENCHMARK(Down)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::o1);
BENCHMARK(CtrlPgDn)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::o1);

}  // namespace
