// Loading a workbook beside the rest of a Get/Try: a column of N Items (unique
// reference designators, bench/workloads.h) saved as a workbook folder (one CSV file)
// and as an xlsx file, then
//   save     the time SaveWorkbook takes to write each (in this process),
//   load     the median time of K loads of each into a new application (in this process),
//   get      one `quillary get FILE A1:AN` of the program of this build on each, as a
//            whole process: its wall time, and of it the load phase and the rest (the
//            gathering, sorting, counting and rendering of the Get/Try, and the exit),
//            from QUILLARY_PHASES=1.
// The CSV row is the reference the xlsx row is read beside. Before those, for a
// workbook of C such columns, each in a child process of its own:
//   made/loaded  the memory the workbook holds (resident, MB) once made, or once loaded
//                from the folder or the xlsx file the rows above saved;
//   save s       the time SaveWorkbook takes: to a new folder, to a new xlsx file, over
//                the xlsx file the workbook was loaded from, and the same once a cell
//                changed (its sheet's part written again);
//   peak MB      the process's peak resident memory during that save (the workbook
//                included): the high-water mark is set back to what it holds as the
//                save starts;
//   digest       the saved file's ContentDigest, which tells whether two builds write the
//                same bytes.
// Exits 1 when a run fails.
//
// Usage: quillary_load_bench [--quillary PATH] [--loads K] [--cols C] [N ...]
//        (default: K 3, C 1, N 1000000)
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/workloads.h"
#include "platform/excel/memory/memory.h"
#include "workbook/failure.h"
#include "workbook/plain_file.h"
#include "workbook/source_stamp.h"
#include "workbook/workbook_io.h"

namespace {

using namespace quillary;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

struct GetRun {
  double wall = 0, load = 0;
};

GetRun RunGet(const std::string& quillary, const fs::path& workbook, std::int64_t n, const fs::path& scratch) {
  const fs::path err = scratch / "get.err";
  const std::string command = "QUILLARY_PHASES=1 '" + quillary + "' get '" + workbook.string() + "' A1:A" +
                              std::to_string(n) + " > /dev/null 2> '" + err.string() + "'";
  const auto start = Clock::now();
  const int status = std::system(command.c_str());
  GetRun run{Seconds(start), 0};
  if (status != 0) throw std::runtime_error("quillary get " + workbook.string() + " failed");
  std::ifstream in(err);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string who, phase, name;
    double seconds = 0;
    if (words >> who >> phase >> name >> seconds && phase == "phase" && name == "load") run.load = seconds;
  }
  return run;
}

double MedianLoad(const fs::path& workbook, int loads) {
  std::vector<double> times;
  for (int i = 0; i < loads; ++i) {
    auto app = xl::memory::CreateApplication();
    const std::vector<fs::path> paths{workbook};
    const auto start = Clock::now();
    workbook::Notes notes;
    workbook::LoadWorkbook(*app, paths, notes);
    times.push_back(Seconds(start));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The workbook of `cols` columns of N Items each (the first that of the table above).
xl::Workbook& MakeBook(xl::memory::MemoryApplication& app, std::int64_t n, int cols) {
  xl::Workbook& book = app.AddWorkbook(xl::memory::GridSize::Large);
  for (int c = 1; c <= cols; ++c) {
    bench::ReferenceLayout layout;
    layout.seed += static_cast<std::uint64_t>(c - 1);
    std::vector<Variant> values;
    for (Text& t : bench::ReferenceItems(n, layout)) values.emplace_back(std::move(t));
    book.Sheets().Item(1).WriteValues({1, c, static_cast<long>(n), c}, values);
  }
  return book;
}

// A figure of this process's memory from /proc/self/status ("VmRSS", "VmHWM"), in MB.
double MemoryMb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(key + ":")) return std::atof(line.c_str() + key.size() + 1) / 1024.0;
  }
  return 0;
}

// Sets the process's high-water mark of resident memory back to what it holds now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Runs `body` in a child process of its own; false when it fails.
template <class Body>
bool InChild(Body&& body) {
  std::fflush(stdout);
  ::malloc_trim(0);  // what this process freed is no part of the child's memory
  const pid_t child = fork();
  if (child == 0) {
    int code = 0;
    try {
      body();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "quillary_load_bench: %s\n", e.what());
      code = 1;
    }
    std::fflush(stdout);
    _exit(code);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) < 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One save of the table of saves: the workbook `make` gives, saved to `target`.
template <class Make>
bool MeasureSave(const char* what, std::int64_t n, int cols, const fs::path& target, Make&& make) {
  return InChild([&] {
    auto app = xl::memory::CreateApplication();
    xl::Workbook& book = make(*app);
    const double held = MemoryMb("VmRSS");
    ResetPeak();
    const auto start = Clock::now();
    workbook::Notes notes;
    workbook::SaveWorkbook(book, target, notes);
    const double save = Seconds(start);
    const double peak = MemoryMb("VmHWM");
    const fs::path file = fs::is_directory(target) ? target / "Sheet1.csv" : target;
    const std::string bytes = workbook::ReadPlainFile(file);
    std::printf("%9lld %4d  %-12s %9.0f %9.3f %9.0f  %016llx\n", static_cast<long long>(n), cols, what, held, save,
                peak, static_cast<unsigned long long>(workbook::ContentDigest(bytes)));
  });
}

// The table of saves for a workbook of `cols` columns of N Items.
bool MeasureSaves(std::int64_t n, int cols, const fs::path& scratch) {
  const fs::path folder = scratch / "saves", xlsx = scratch / "saves.xlsx";
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::remove(xlsx, ec);
  const auto made = [&](xl::memory::MemoryApplication& app) -> xl::Workbook& { return MakeBook(app, n, cols); };
  const auto loaded = [&](const fs::path& from, bool edit) {
    return [from, edit](xl::memory::MemoryApplication& app) -> xl::Workbook& {
      workbook::Notes notes;
      const std::vector<fs::path> paths{from};
      xl::Workbook& book = workbook::LoadWorkbook(app, paths, notes);
      if (edit) book.Sheets().Item(1).WriteValues({1, 1, 1, 1}, std::vector<Variant>{Variant(u"changed")});
      return book;
    };
  };
  bool ok = MeasureSave("new folder", n, cols, folder, made);
  ok = ok && MeasureSave("new xlsx", n, cols, xlsx, made);
  ok = ok && MeasureSave("folder again", n, cols, folder, loaded(folder, false));
  ok = ok && MeasureSave("over xlsx", n, cols, xlsx, loaded(xlsx, false));
  ok = ok && MeasureSave("over edited", n, cols, xlsx, loaded(xlsx, true));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string quillary = QUILLARY_PROGRAM;
  int loads = 3, cols = 1;
  std::vector<std::int64_t> sizes;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quillary" && i + 1 < argc) {
      quillary = argv[++i];
    } else if (arg == "--loads" && i + 1 < argc) {
      loads = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--cols" && i + 1 < argc) {
      cols = std::max(1, std::atoi(argv[++i]));
    } else {
      sizes.push_back(std::atoll(argv[i]));
    }
  }
  if (sizes.empty()) sizes = {1000000};
  const fs::path scratch = fs::temp_directory_path() / ("quillary-load-bench-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  int status = 0;
  try {
    // The saves first, while this process holds little that their processes could share.
    std::printf("%9s %4s  %-12s %9s %9s %9s  %s\n", "N", "cols", "save", "held MB", "save s", "peak MB", "digest");
    for (const std::int64_t n : sizes) {
      if (!MeasureSaves(n, cols, scratch)) throw std::runtime_error("a save failed");
    }
    std::printf("\n");
    std::printf("%9s  %-6s %9s %9s %10s %9s %9s %11s\n", "N", "format", "bytes", "save s", "load s", "get s",
                "get load", "get rest s");
    for (const std::int64_t n : sizes) {
      auto app = xl::memory::CreateApplication();
      xl::Workbook& book = MakeBook(*app, n, 1);
      for (const char* format : {"csv", "xlsx"}) {
        const fs::path target = scratch / (std::string("book") + (format == std::string("xlsx") ? ".xlsx" : ""));
        auto start = Clock::now();
        workbook::Notes notes;
        workbook::SaveWorkbook(book, target, notes);
        const double save = Seconds(start);
        const auto bytes = fs::is_directory(target) ? fs::file_size(target / "Sheet1.csv") : fs::file_size(target);
        const double load = MedianLoad(target, loads);
        const GetRun get = RunGet(quillary, target, n, scratch);
        std::printf("%9lld  %-6s %9llu %9.3f %10.3f %9.3f %9.3f %11.3f\n", static_cast<long long>(n), format,
                    static_cast<unsigned long long>(bytes), save, load, get.wall, get.load, get.wall - get.load);
        std::fflush(stdout);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillary_load_bench: %s\n", e.what());
    status = 1;
  }
  std::error_code ec;
  if (std::getenv("QUILLARY_BENCH_KEEP") == nullptr) fs::remove_all(scratch, ec);
  return status;
}
