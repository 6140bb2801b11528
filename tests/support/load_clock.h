#pragma once
// A load's time is taken from the system's coarse clock, which lags behind the times files
// are given. Waits until it has passed this moment, so that whatever was made before is
// older than the next load.
#include <chrono>
#include <ctime>
#include <thread>

inline void WaitUntilTheLoadClockPasses() {
  timespec moment, now;
  clock_gettime(CLOCK_REALTIME, &moment);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
  } while (now.tv_sec < moment.tv_sec || (now.tv_sec == moment.tv_sec && now.tv_nsec <= moment.tv_nsec));
}
