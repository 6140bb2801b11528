#pragma once
// Repeated measurements and their median: a figure is taken again until its spread is within
// a tenth of the median (or the runs run out), so that one busy moment cannot set it.
#include <functional>
#include <string>
#include <vector>

struct Sampled {
  bool ran = false;
  std::string reason;  // when no run gave a figure
  double median = 0;
  double spread = 0;  // (third quartile - first quartile) / median
  int runs = 0;
};

struct SampleOptions {
  int leastRuns = 5;
  int mostRuns = 40;
  double steadySpread = 0.10;
};

// measure gives one figure, or a negative value with reason set when it could not.
Sampled SampleUntilSteady(const std::function<double(std::string& reason)>& measure,
                          SampleOptions options = {});

// Two figures measured turn about in every run, so that the load of the moment weighs on
// both alike; steady when the spread of their ratios is.
struct PairSampled {
  Sampled first;
  Sampled second;
  Sampled ratio;  // first / second, run by run
};

PairSampled SamplePairUntilSteady(const std::function<double(std::string& reason)>& first,
                                  const std::function<double(std::string& reason)>& second,
                                  SampleOptions options = {});

// "12.3" with the format; "n/a" when it did not run.
std::string Figure(const Sampled& sampled, const char* format);
