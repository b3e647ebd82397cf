#pragma once
// What the benchmarks compute their figures with: wall-clock time comparable across processes (the
// pages' performance.timeOrigin + now()) and centiles.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace mesures {

// Milliseconds since the epoch, as a page's performance.timeOrigin + performance.now() gives them.
inline double epoch_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The value below which `c` (0 to 1) of the values lie; 0 for none.
inline double centile(std::vector<double> valeurs, double c) {
    if (valeurs.empty()) return 0;
    std::sort(valeurs.begin(), valeurs.end());
    return valeurs[std::min(valeurs.size() - 1, static_cast<std::size_t>(std::ceil(c * static_cast<double>(valeurs.size()))) - 1)];
}

}  // namespace mesures
