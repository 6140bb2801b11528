/*
 * Repeats a measurement until its figures agree, then reduces them to a median and a spread. Both
 * samplers add one figure or pair a run and stop at mostRuns, at a failed run, or once leastRuns
 * are in and the spread from Summary is small enough. Summary takes median and quartiles from
 * Quantile.
 */
#include "bench/samples.h"

#include <algorithm>
#include <cstdio>

namespace {

// Interpolates between neighbours of the sorted copy: for 1, 2, 3, 4 and 0.5, at is 1.5 and the
// result 2.5. values must not be empty, as size() - 1 would wrap.
double Quantile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const double at = fraction * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(at);
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

Sampled Summary(const std::vector<double>& values) {
  Sampled sampled;
  sampled.ran = true;
  sampled.runs = static_cast<int>(values.size());
  sampled.median = Quantile(values, 0.5);
  sampled.spread = sampled.median > 0 ? (Quantile(values, 0.75) - Quantile(values, 0.25)) / sampled.median : 0;
  return sampled;
}

}  // namespace

Sampled SampleUntilSteady(const std::function<double(std::string& reason)>& measure, SampleOptions options) {
  std::vector<double> values;
  std::string reason;
  for (int run = 0; run < options.mostRuns; ++run) {
    const double value = measure(reason);
    // A failed run ends the sampling, but the figures taken before it still count.
    if (value < 0) break;
    values.push_back(value);
    if (static_cast<int>(values.size()) >= options.leastRuns && Summary(values).spread <= options.steadySpread) break;
  }
  if (values.empty()) return Sampled{.reason = reason};
  return Summary(values);
}

PairSampled SamplePairUntilSteady(const std::function<double(std::string& reason)>& first,
                                  const std::function<double(std::string& reason)>& second, SampleOptions options) {
  std::vector<double> firsts, seconds, ratios;
  std::string reason;
  for (int run = 0; run < options.mostRuns; ++run) {
    // Each goes first every other run, so that neither always finds the caches warm.
    double a = -1, b = -1;
    if (run % 2 == 0) {
      a = first(reason);
      if (a >= 0) b = second(reason);
    } else {
      b = second(reason);
      if (b >= 0) a = first(reason);
    }
    // A half pair is dropped, so the three lists stay equally long and match run by run.
    if (a < 0 || b < 0) break;
    firsts.push_back(a);
    seconds.push_back(b);
    ratios.push_back(b > 0 ? a / b : 0);
    // Only the ratios decide: both figures may drift together while their ratio is steady.
    if (static_cast<int>(ratios.size()) >= options.leastRuns && Summary(ratios).spread <= options.steadySpread) break;
  }
  if (ratios.empty()) {
    const Sampled none{.reason = reason};
    return {none, none, none};
  }
  return {Summary(firsts), Summary(seconds), Summary(ratios)};
}

std::string Figure(const Sampled& sampled, const char* format) {
  if (!sampled.ran) return "n/a";
  char text[48];
  std::snprintf(text, sizeof text, format, sampled.median);
  return text;
}
