// Cost of one durable settings write into a store that already holds a few
// hundred keys (a typical save file).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/Settings.h"

namespace {

// An even count matters: the index wraps from 399 to 0, so even keys always get ints and odd keys
// strings, as in SetUp.
constexpr int kKeys = 400;

class SettingsFixture : public benchmark::Fixture {
public:
    // Opens a new database in its own directory and fills it before each run, so the timed writes
    // replace existing entries and the store does not grow.
    void SetUp(benchmark::State& state) override {
        bench::QuietLog();
        dir_ = std::make_unique<bench::TempDir>();
        if (!dir_->ok()) {
            state.SkipWithError("cannot create a temp directory");
            return;
        }
        settings_ = std::make_unique<engine::Settings>(
            engine::OpenSqliteSettingsBackend(dir_->path() / engine::kSettingsFileName));
        keys_.clear();
        for (int i = 0; i < kKeys; ++i) {
            // The keys are spread over eight slot prefixes, and the entry number keeps them
            // unique: key 13 is built from slot 5 and entry 13.
            keys_.push_back(bench::Numbered(bench::Numbered("save.slot", i % 8) + ".entry", i));
            if (i % 2 == 0) {
                settings_->SetInt(keys_.back(), i);
            } else {
                settings_->SetString(keys_.back(), bench::Numbered("initial value ", i));
            }
        }
    }

    void TearDown(benchmark::State& /*state*/) override {
        settings_.reset(); // closes the database before its files go
        dir_.reset();
    }

protected:
    // Declared before settings_, so that default destruction also closes the store before the
    // directory goes, the same order as in TearDown.
    std::unique_ptr<bench::TempDir> dir_;
    std::unique_ptr<engine::Settings> settings_;
    std::vector<std::string> keys_;
};

// Each iteration rewrites one key (ints and strings alternate). Besides the
// mean, the per-write median and 99th percentile are reported, since the
// occasional WAL checkpoint makes the distribution long-tailed.
BENCHMARK_DEFINE_F(SettingsFixture, DurableWrite400Keys)(benchmark::State& state) {
    // Still null when SetUp could not make its directory; the error is already recorded there.
    if (!settings_) {
        return;
    }
    static const std::array<std::string, 4> kStrings = {"Tractor", "Harvester", "Pickup truck",
                                                        "A much longer string value for a save"};
    using Clock = std::chrono::steady_clock;
    std::vector<double> samples;
    // Room for 65536 samples is taken up front, and the loop stops sampling when it is full. No
    // reallocation can then disturb the timing; later writes count towards the mean but not the
    // percentiles.
    samples.reserve(1 << 16);
    std::size_t next = 0;
    std::int32_t value = 0;
    for (auto _ : state) {
        const std::string& key = keys_[next];
        const auto start = Clock::now();
        if (next % 2 == 0) {
            // The counter moves on with string writes too, so the first ints written are 1, 3 and
            // 5.
            settings_->SetInt(key, ++value);
        } else {
            settings_->SetString(key,
                                 kStrings[static_cast<std::size_t>(value++) % kStrings.size()]);
        }
        const auto end = Clock::now();
        if (samples.size() < samples.capacity()) {
            samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
        next = (next + 1) % keys_.size();
    }
    state.SetItemsProcessed(state.iterations());
    // Without samples, size() - 1 would wrap around and there would be no element to return.
    if (!samples.empty()) {
        // Takes the sample at the rank fraction * (size - 1), rounded down: of 1000 samples, p50
        // is rank 499 and p99 rank 989. nth_element sorts only as far as needed and reorders the
        // samples, which does no harm because each call selects afresh.
        auto at = [&samples](double fraction) {
            auto nth = samples.begin() + static_cast<std::ptrdiff_t>(
                                             fraction * static_cast<double>(samples.size() - 1));
            std::nth_element(samples.begin(), nth, samples.end());
            return *nth;
        };
        state.counters["p50_us"] = at(0.50);
        state.counters["p99_us"] = at(0.99);
    }
}
// The percentiles are computed within each repetition, so the printed aggregates summarise five
// separate p50 and p99 values rather than one pooled set.
BENCHMARK_REGISTER_F(SettingsFixture, DurableWrite400Keys)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
