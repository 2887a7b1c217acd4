// The benchmarks' main: the library's table as usual, then every figure that has the
// floor beside it (a C door in poll() on the same line, in the same run) as the door's
// value, the floor's and their ratio, and the many-node figures as ratios to one node.
// A figure is only ever compared within one run, so a busy machine shifts both sides.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using Figures = std::map<std::string, std::map<std::string, double>>;

constexpr const char* kDoorTag = "/trivarch";
constexpr const char* kFloorTag = "/floor";

class SideBySideReporter : public benchmark::ConsoleReporter {
 public:
  // The library's table in colour on a terminal only, so that a saved run reads plainly.
  SideBySideReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      std::map<std::string, double>& figures = figures_[name];
      for (const auto& [key, counter] : run.counters) figures[key] = counter.value;
      figures["time_ms"] =
          run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    PrintBesideTheFloor();
    PrintNodes();
    PrintLargeRoster();
  }

 private:
  const std::map<std::string, double>* Find(const std::string& name) const {
    const auto found = figures_.find(name);
    return found == figures_.end() ? nullptr : &found->second;
  }

  void PrintBesideTheFloor() const {
    std::printf("\nBeside the floor (same line, same run):\n%-44s %-18s %10s %10s %8s\n",
                "benchmark", "figure", "trivarch", "floor", "ratio");
    for (const auto& [name, figures] : figures_) {
      const auto tag = name.find(kDoorTag);
      if (tag == std::string::npos) continue;
      const std::string floorName =
          name.substr(0, tag) + kFloorTag + name.substr(tag + std::string(kDoorTag).size());
      const auto* floor = Find(floorName);
      if (floor == nullptr) continue;
      const std::string shown =
          name.substr(0, tag) + name.substr(tag + std::string(kDoorTag).size());
      for (const auto& [key, value] : figures) {
        if (key == "time_ms" || key == "cpu_ms" || !floor->contains(key)) continue;
        const double floorValue = floor->at(key);
        std::printf("%-44s %-18s %10.3f %10.3f ", shown.c_str(), key.c_str(), value, floorValue);
        if (floorValue > 0) {
          std::printf("%8.2f\n", value / floorValue);
        } else {
          std::printf("%8s\n", value > 0 ? "(0)" : "=");
        }
      }
    }
  }

  // The time per challenge of N nodes on one board as a ratio to one node, per mode.
  void PrintNodes() const {
    std::printf("\nMany nodes on one board, as a ratio to one node:\n");
    for (const int points : {0, 1}) {
      const std::string mode = std::to_string(points);
      const auto* one =
          Find("BM_NodesOnOneBoard/nodes:1/rounds:8/points:" + mode + "/stagger_ms:0");
      if (one == nullptr) continue;
      for (const auto& [name, figures] : figures_) {
        if (name.find("BM_NodesOnOneBoard/") != 0 ||
            name.find("/points:" + mode + "/") == std::string::npos ||
            name.find("nodes:1/") != std::string::npos)
          continue;
        const double perChallenge = one->at("ms_per_challenge");
        const double perCall = one->at("door_cpu_ms_per_call");
        std::printf(
            "%-44s ms_per_challenge %.2fx (%.2f / %.2f ms), door_cpu_ms_per_call %.2fx, refused "
            "%g (%.2f ms)\n",
            name.c_str() + std::string("BM_NodesOnOneBoard/").size(),
            perChallenge > 0 ? figures.at("ms_per_challenge") / perChallenge : 0,
            figures.at("ms_per_challenge"), perChallenge,
            perCall > 0 ? figures.at("door_cpu_ms_per_call") / perCall : 0,
            figures.at("refused_exchanges"), figures.at("ms_per_refused"));
      }
    }
  }

  void PrintLargeRoster() const {
    std::printf("\nThe largest points rosters (load, sort, bulletins; the probe's peak):\n");
    for (const auto& [name, figures] : figures_) {
      if (name.find("BM_RosterRebuild/points/") != 0 || name.find("/100000") == std::string::npos)
        continue;
      std::printf("%-44s %8.1f ms %8.2f MiB\n", name.c_str(), figures.at("time_ms"),
                  figures.contains("peak_MiB") ? figures.at("peak_MiB") : 0.0);
    }
  }

  Figures figures_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SideBySideReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
