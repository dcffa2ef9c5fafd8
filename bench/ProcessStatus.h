#pragma once
// What the kernel says of this process (/proc/self/status), for the benchmarks' memory
// figures.

#include <QString>

// The value of a line such as "VmHWM:" (peak resident memory), "?" when there is none.
QString ProcessStatusValue(const char *key);

// The number of kB of a line such as "VmRSS:"; 0 when there is none.
long ProcessStatusKb(const char *key);

// Starts the peak resident memory ("VmHWM:") again at what the process holds now.
void ResetPeakMemory();
