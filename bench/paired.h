#pragma once
// Ratios that mean the same on a shared machine. The work and its baseline run in turns,
// the order alternating pair by pair, so that a change of load falls on both sides; a run
// prints the median of the pairs' ratios with its spread (the quartiles of those ratios),
// and refuses to give a ratio when its baseline is no larger than the baseline's own
// noise (the distance between its quartiles), as happens when the baseline is a small
// difference of two large times.
//
//   bench::Pairs p = bench::RunPairs(9, [&] { return TimeOf(plainRead); }, [&] { return TimeOf(open); });
//   bench::PrintRatio("open / read", bench::Summarise(p), "goal <= 1.5");
//
// QV_BENCH_PAIRS overrides the number of pairs of every bench.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace bench {

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The seconds one call of `work` takes.
template <class Work>
double TimeOf(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return SecondsSince(start);
}

/// The processor seconds the calling thread spends in one call of `work` (its own and the
/// system's work for it): on a machine whose processors are shared, the time the thread
/// waits for a processor, or for the disk, is not in it. For work done on this thread only.
template <class Work>
double ThreadTimeOf(Work&& work) {
  auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  const double start = now();
  work();
  return now() - start;
}

/// `wanted`, or QV_BENCH_PAIRS when it is set to a number of at least 3.
inline int PairCount(int wanted) {
  if (const char* text = std::getenv("QV_BENCH_PAIRS")) {
    const int n = std::atoi(text);
    if (n >= 3) return n;
  }
  return wanted;
}

/// Seconds of both sides, pair by pair.
struct Pairs {
  std::vector<double> baseline;
  std::vector<double> measured;
  bool failed = false;  // a side answered a negative time: the pairs so far are kept
};

/// Runs `count` pairs (see PairCount); the baseline first in even pairs, the work first
/// in odd ones. A side answering a negative time failed and ends the run.
inline Pairs RunPairs(int count, const std::function<double()>& baseline, const std::function<double()>& measured) {
  Pairs pairs;
  count = PairCount(count);
  for (int i = 0; i < count; ++i) {
    double b = 0;
    double m = 0;
    if (i % 2 == 0) {
      b = baseline();
      m = b < 0 ? -1 : measured();
    } else {
      m = measured();
      b = m < 0 ? -1 : baseline();
    }
    if (b < 0 || m < 0) {
      pairs.failed = true;
      break;
    }
    pairs.baseline.push_back(b);
    pairs.measured.push_back(m);
  }
  return pairs;
}

/// The value at fraction q (0 .. 1) of the sorted values, interpolated.
inline double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const double at = q * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(at));
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

inline double Median(const std::vector<double>& values) { return Quantile(values, 0.5); }

struct Ratio {
  double median = 0;  // of measured ÷ baseline over the pairs
  double low = 0;     // first quartile of the ratios
  double high = 0;    // third quartile
  double baseline = 0;       // median of the baseline, seconds
  double baselineNoise = 0;  // distance between the baseline's quartiles
  double measured = 0;       // median of the work, seconds
  std::size_t pairs = 0;
  bool refused = false;
  std::string reason;
  /// Half the distance between the quartiles of the ratios, as a share of the median.
  [[nodiscard]] double Spread() const { return median > 0 ? (high - low) / 2 / median : 0; }
};

/// The ratio of the pairs; refused with fewer than three pairs or a baseline that is not
/// above its noise.
inline Ratio Summarise(const Pairs& pairs) {
  Ratio r;
  r.pairs = pairs.baseline.size();
  if (r.pairs < 3) {
    r.refused = true;
    r.reason = pairs.failed ? "a side failed" : "fewer than three pairs";
    return r;
  }
  std::vector<double> ratios;
  for (std::size_t i = 0; i < r.pairs; ++i)
    ratios.push_back(pairs.baseline[i] > 0 ? pairs.measured[i] / pairs.baseline[i] : 0);
  r.median = Median(ratios);
  r.low = Quantile(ratios, 0.25);
  r.high = Quantile(ratios, 0.75);
  r.baseline = Median(pairs.baseline);
  r.baselineNoise = Quantile(pairs.baseline, 0.75) - Quantile(pairs.baseline, 0.25);
  r.measured = Median(pairs.measured);
  if (r.baseline <= 0 || r.baseline <= r.baselineNoise) {
    r.refused = true;
    r.reason = "the baseline is below its noise";
  }
  return r;
}

/// Seconds in a unit that suits them.
inline std::string TimeText(double seconds) {
  char text[32];
  if (seconds >= 1)
    std::snprintf(text, sizeof text, "%.3f s", seconds);
  else if (seconds >= 1e-3)
    std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
  else
    std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
  return text;
}

/// One line: "what: 1.23 (quartiles 1.20-1.27, spread ±2.4%, 9 pairs; 12.3 ms vs baseline
/// 10.0 ms) goal" or the refusal with its reason.
inline void PrintRatio(const char* what, const Ratio& r, const char* goal) {
  if (r.refused) {
    std::printf("%s: no ratio: %s (%zu pairs, baseline %s, its noise %s)\n", what, r.reason.c_str(), r.pairs,
                TimeText(r.baseline).c_str(), TimeText(r.baselineNoise).c_str());
  } else {
    std::printf("%s: %.2f (quartiles %.2f-%.2f, spread ±%.1f%%, %zu pairs; %s vs baseline %s) %s\n", what, r.median,
                r.low, r.high, r.Spread() * 100, r.pairs, TimeText(r.measured).c_str(), TimeText(r.baseline).c_str(),
                goal);
  }
  std::fflush(stdout);
}

}  // namespace bench
