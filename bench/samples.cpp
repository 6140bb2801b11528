#include "bench/samples.h"

#include <algorithm>
#include <cstdio>

namespace {

double Quantile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const double at = fraction * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(at);
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

}  // namespace

Sampled SampleUntilSteady(const std::function<double(std::string& reason)>& measure, SampleOptions options) {
  Sampled sampled;
  std::vector<double> values;
  for (int run = 0; run < options.mostRuns; ++run) {
    std::string reason;
    const double value = measure(reason);
    if (value < 0) {
      sampled.reason = reason;
      if (values.empty()) return sampled;
      break;
    }
    values.push_back(value);
    if (static_cast<int>(values.size()) < options.leastRuns) continue;
    const double median = Quantile(values, 0.5);
    const double spread = median > 0 ? (Quantile(values, 0.75) - Quantile(values, 0.25)) / median : 0;
    if (spread <= options.steadySpread) break;
  }
  sampled.ran = true;
  sampled.runs = static_cast<int>(values.size());
  sampled.median = Quantile(values, 0.5);
  sampled.spread = sampled.median > 0 ? (Quantile(values, 0.75) - Quantile(values, 0.25)) / sampled.median : 0;
  return sampled;
}

std::string Figure(const Sampled& sampled, const char* format) {
  if (!sampled.ran) return "n/a";
  char text[48];
  std::snprintf(text, sizeof text, format, sampled.median);
  return text;
}
