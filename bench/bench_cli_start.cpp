// Start-up cost of quarnel-sld for one formula against the process floor: the
// same fork, exec and wait of /bin/true. Both are started in turn in every
// iteration, so a busy machine slows both alike; the counters give the median
// of each (ms) and their ratio.
//
// QUARNEL_SLD_COMPARE=/path/to/an/earlier/quarnel-sld adds that program to the
// rotation (its median and its ratio to the floor), for a before and after in
// one run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs the program with its arguments, standard output to /dev/null, and
// returns the wall-clock time from fork to the end of wait, in ms.
double run_once(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

void BM_QuarnelSldStartAgainstTrue(benchmark::State& state) {
    const std::vector<std::string> floor = {"/bin/true"};
    const std::vector<std::string> tool = {QUARNEL_SLD_PATH, "H2O", "1.0"};
    const char* compare_path = std::getenv("QUARNEL_SLD_COMPARE");
    const std::vector<std::string> compare = {compare_path ? compare_path : "", "H2O", "1.0"};
    std::vector<double> floor_ms, tool_ms, compare_ms;
    for (auto _ : state) {
        const double f = run_once(floor);
        const double t = run_once(tool);
        const double c = compare_path ? run_once(compare) : 0.0;
        if (f < 0 || t < 0 || c < 0) {
            state.SkipWithError("a program did not run or did not exit with status 0");
            return;
        }
        floor_ms.push_back(f);
        tool_ms.push_back(t);
        if (compare_path) compare_ms.push_back(c);
    }
    const double floor_median = median(floor_ms);
    state.counters["true_ms"] = floor_median;
    state.counters["quarnel_sld_ms"] = median(tool_ms);
    state.counters["ratio"] = median(tool_ms) / floor_median;
    if (compare_path) {
        state.counters["compare_ms"] = median(compare_ms);
        state.counters["compare_ratio"] = median(compare_ms) / floor_median;
    }
}
BENCHMARK(BM_QuarnelSldStartAgainstTrue)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
