// Benchmark of a media list of 300,000 entries against one sort of the same paths.
//
// A media list of 300,000 entries, filled as a scan of a long questions file fills it and
// then read in order, against the least a sorted list of the same paths costs: one sort
// of all of them with the same comparison, and one pass dropping repeats.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "inputs.h"
#include "medialist.h"

namespace {

// 300,000 questions: 300,000 entries, and a repeated sound with each question.
const std::vector<std::string>& paths()
{
    static const std::vector<std::string> all = MakeMediaPaths(300000, "/home/mestra/xogos/historia/");
    return all;
}

void BM_MediaList(benchmark::State& state)
{
    const std::vector<std::string>& adds = paths();
    for (auto _ : state) {
        TMediaList list;
        for (std::size_t i = 0; i < adds.size(); ++i)
            list.Add(adds[i], i % 2 == 0 ? TMediaUse::Picture : TMediaUse::Sound);
        std::size_t bytes = 0;
        for (const std::string& entry : list)
            bytes += entry.size();
        benchmark::DoNotOptimize(bytes);
        if (list.Count() != 300007)
            state.SkipWithError("the list holds the wrong number of entries");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * adds.size()));
}

void BM_SortOnce(benchmark::State& state)
{
    const std::vector<std::string>& adds = paths();
    for (auto _ : state) {
        std::vector<std::string> sorted(adds);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const std::string& a, const std::string& b) { return CompareTextIgnoringCase(a, b) < 0; });
        sorted.erase(std::unique(sorted.begin(), sorted.end(),
                                 [](const std::string& a, const std::string& b) { return CompareTextIgnoringCase(a, b) == 0; }),
                     sorted.end());
        benchmark::DoNotOptimize(sorted.data());
        if (sorted.size() != 300007)
            state.SkipWithError("the sort kept the wrong number of entries");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * adds.size()));
}

} // namespace

BENCHMARK(BM_MediaList)->Name("medialist/quelvor/300000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortOnce)->Name("medialist/sort-once/300000")->Unit(benchmark::kMillisecond);
