// PKZIP.EXE next to Info-ZIP zip (followed by a sync of the archive and its directory,
// the durability PKZIP.EXE gives) and 7-Zip, each adding a 400-byte FILE_ID.DIZ to a
// fresh copy of the same archive. Five archives: 1 MB of 20 entries, 200 MB of 20
// entries, 50,000 small entries, and two that need ZIP64: 70,000 small entries, and an
// entry of more than 4 GiB (zeros, deflated to 4 MB). Prints medians of the wall time,
// the ratio to zip + sync, the bytes written to storage (write_bytes of /proc/PID/io),
// the bytes passed to write calls (wchar), and of the archiver itself (sync left out)
// its CPU time (/proc/PID/schedstat), page faults and peak resident memory (VmHWM). On
// the 1 MB archive those last three are mostly the cost of starting the program.
//
//   archiver_figures [RUNS]     (default 7; works in $TMPDIR)
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Cost {
  double ms = 0;
  long long write_bytes = 0;
  long long wchar = 0;
  double cpu_ms = 0;  // of the archiver itself, as the three below
  long long faults = 0;
  long peak_kib = 0;
};

long long IoField(const std::string& io, const std::string& name) {
  const auto at = io.find(name + ": ");
  return at == std::string::npos ? 0 : std::atoll(io.c_str() + at + name.size() + 2);
}

std::string ReadProc(pid_t pid, const char* name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/" + name);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Minor and major page faults, fields 10 and 12 of /proc/PID/stat.
long long Faults(const std::string& stat) {
  const auto end_of_name = stat.rfind(')');
  if (end_of_name == std::string::npos) return 0;
  std::vector<long long> fields;
  const char* at = stat.c_str() + end_of_name + 2;
  for (int field = 3; field <= 12 && *at != '\0'; ++field) {
    char* end = nullptr;
    fields.push_back(field == 3 ? 0 : std::strtoll(at, &end, 10));
    at = field == 3 ? at + 1 : end;
    while (*at == ' ') ++at;
  }
  return fields.size() >= 10 ? fields[7] + fields[9] : 0;
}

// Runs argv in `dir` with output discarded; false when it did not exit with 0. The child
// is traced only to stop it as it exits, while its memory is still there to be read:
// VmHWM is then the peak of the program itself, not of the process that started it.
// `archiver` adds its CPU time, page faults and peak to `cost`.
bool Run(const std::vector<std::string>& argv, const std::string& dir, Cost& cost, bool archiver = false) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (chdir(dir.c_str()) != 0 || ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);  // stopped at the exec
  if (WIFSTOPPED(status))
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
  int pass_on = 0;
  while (true) {
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass_on)));
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) break;
    pass_on = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      cost.ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      const std::string io = ReadProc(pid, "io");
      cost.write_bytes += IoField(io, "write_bytes");
      cost.wchar += IoField(io, "wchar");
      if (archiver) {
        cost.cpu_ms += static_cast<double>(std::atoll(ReadProc(pid, "schedstat").c_str())) / 1e6;
        cost.faults += Faults(ReadProc(pid, "stat"));
        const std::string memory = ReadProc(pid, "status");
        const auto at = memory.find("VmHWM:");
        if (at != std::string::npos) cost.peak_kib = std::max(cost.peak_kib, std::atol(memory.c_str() + at + 6));
      }
    } else if (WSTOPSIG(status) != SIGTRAP) {
      pass_on = WSTOPSIG(status);
    }
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Random(std::size_t size, std::mt19937& random) {
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

std::string Text(std::size_t size, std::mt19937& random) {
  static const char* const kWords[] = {"upload ", "archive ", "board ", "file ", "night ", "modem ", "zip ", "\r\n"};
  std::string text;
  while (text.size() < size) text += kWords[random() % 8];
  text.resize(size);
  return text;
}

void SyncFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

struct Shape {
  std::string name;
  std::string archive;  // made once, copied fresh for every run
};

void MakeSparse(const std::string& path, long long size) {
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  if (fd >= 0) {
    if (ftruncate(fd, size) != 0) std::perror(path.c_str());
    close(fd);
  }
}

// Builds the five archives with zip in `root`.
std::vector<Shape> MakeShapes(const std::string& root) {
  std::mt19937 random(1);
  std::vector<Shape> shapes;
  Cost ignored;
  const auto make = [&](const std::string& name, const std::string& label, int files, std::size_t size, bool text,
                        const std::vector<std::string>& zip_options) {
    const std::string dir = root + "/" + name;
    fs::create_directories(dir + "/files");
    for (int i = 0; i < files; ++i)
      Write(dir + "/files/f" + std::to_string(i) + ".dat", text ? Text(size, random) : Random(size, random));
    std::vector<std::string> argv{"zip", "-q", "-r"};
    argv.insert(argv.end(), zip_options.begin(), zip_options.end());
    argv.insert(argv.end(), {"../base.zip", "."});
    if (!Run(argv, dir + "/files", ignored)) std::fprintf(stderr, "zip failed for %s\n", name.c_str());
    fs::remove_all(dir + "/files");
    shapes.push_back({label, dir + "/base.zip"});
  };
  make("small", "1 MB, 20 entries", 20, 120 * 1024, true, {});
  make("large", "200 MB, 20 entries", 20, 10 * 1024 * 1024, false, {"-0"});
  make("many", "50,000 small entries", 50000, 120, true, {});
  make("zip64-many", "70,000 entries, ZIP64", 70000, 120, true, {});
  const std::string big = root + "/zip64-big";
  fs::create_directories(big + "/files");
  MakeSparse(big + "/files/zeros.bin", (4LL << 30) + (1 << 20));
  if (!Run({"zip", "-q", "../base.zip", "zeros.bin"}, big + "/files", ignored)) std::fprintf(stderr, "zip failed\n");
  fs::remove_all(big + "/files");
  shapes.push_back({"4 GiB+ entry, ZIP64", big + "/base.zip"});
  return shapes;
}

struct Tool {
  const char* name;
  std::vector<std::vector<std::string>> commands;  // "ARC" stands for the archive
};

Cost Median(std::vector<Cost> costs) {
  std::sort(costs.begin(), costs.end(), [](const Cost& a, const Cost& b) { return a.ms < b.ms; });
  return costs[costs.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const char* tmp = std::getenv("TMPDIR");
  std::string root = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/archiver-figures-XXXXXX";
  if (mkdtemp(root.data()) == nullptr) return 1;
  const std::string pkzip = TALVO_BINARY_DIR "/libexec/talvo/PKZIP.EXE";
  std::mt19937 random(2);
  Write(root + "/FILE_ID.DIZ", Text(400, random));

  std::printf("building the archives in %s ...\n", root.c_str());
  std::fflush(stdout);
  const std::vector<Shape> shapes = MakeShapes(root);
  const std::vector<Tool> tools = {
      {"PKZIP.EXE -a", {{pkzip, "-a", "ARC", "FILE_ID.DIZ"}}},
      {"zip + sync", {{"zip", "-q", "ARC", "FILE_ID.DIZ"}, {"sync", "ARC", "."}}},
      {"7z a", {{"7z", "a", "-tzip", "-bd", "-bso0", "-bsp0", "ARC", "FILE_ID.DIZ"}}},
  };

  std::printf("\nmedians of %d runs\n", runs);
  std::printf("%-22s %-13s %10s %10s %14s %14s %8s %8s %10s\n", "archive", "tool", "time ms", "/ zip+sync",
              "write_bytes", "wchar", "cpu ms", "faults", "peak KiB");
  sync();  // the archives just made are on disk before anything is timed
  for (const Shape& shape : shapes) {
    // The tools take turns, so that the disk's state affects each alike.
    std::vector<std::vector<Cost>> costs(tools.size());
    std::vector<bool> ok(tools.size(), true);
    for (int run = 0; run < runs; ++run) {
      for (std::size_t t = 0; t < tools.size(); ++t) {
        const std::string work = root + "/work.zip";
        fs::copy_file(shape.archive, work, fs::copy_options::overwrite_existing);
        SyncFile(work);  // the copy's own writing is not the tool's
        sync();
        Cost cost;
        for (std::size_t c = 0; c < tools[t].commands.size(); ++c) {
          std::vector<std::string> command = tools[t].commands[c];
          for (std::string& arg : command)
            if (arg == "ARC") arg = work;
          ok[t] = Run(command, root, cost, c == 0) && ok[t];
        }
        costs[t].push_back(cost);
      }
    }
    std::vector<Cost> medians;
    for (const std::vector<Cost>& tool_costs : costs) medians.push_back(Median(tool_costs));
    for (std::size_t t = 0; t < tools.size(); ++t) {
      const Cost& m = medians[t];
      std::printf("%-22s %-13s %10.1f %10.2f %14lld %14lld %8.2f %8lld %10ld%s\n", shape.name.c_str(), tools[t].name,
                  m.ms, m.ms / medians[1].ms, m.write_bytes, m.wchar, m.cpu_ms, m.faults, m.peak_kib,
                  ok[t] ? "" : "  (failed)");
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  fs::remove_all(root);
  return 0;
}
