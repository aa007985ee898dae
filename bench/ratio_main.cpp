// main() for every benchmark program: runs the cases, then prints one line
// "ratio NAME VALUE" for each pair of cases "NAME/ours" and "NAME/gmp" (or another peer
// after the slash), so figures from a noisy shared machine are read as ratios.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const std::string name = run.benchmark_name();
            const auto slash = name.find('/');
            if (slash == std::string::npos) continue;
            std::string side = name.substr(slash + 1);
            const auto nextSlash = side.find('/');
            if (nextSlash != std::string::npos) side.resize(nextSlash);
            seconds_[name.substr(0, slash)][side] = run.GetAdjustedRealTime();
        }
    }

    void PrintRatios() const {
        for (const auto& [name, sides] : seconds_) {
            const auto ours = sides.find("ours");
            if (ours == sides.end()) continue;
            for (const auto& [peer, time] : sides) {
                if (peer == "ours" || time <= 0) continue;
                const char* suffix = peer == "gmp" ? "" : peer.c_str();
                std::printf("ratio %s%s%s %.4f\n", name.c_str(), *suffix ? "_vs_" : "", suffix,
                            ours->second / time);
            }
        }
        std::fflush(stdout);
    }

  private:
    std::map<std::string, std::map<std::string, double>> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
