#pragma once
#include <string>
#include <vector>

#include "autoplay/LevelAccount.h"

// The plot a level designer tunes prices and waves with: for each level played, the money over
// game time with every wave start, purchase and the win marked, and the prices of what stayed
// unbought, as one SVG document with a panel per level.
std::string BalanceReportSvg(const std::vector<LevelAccount>& levels);

// Writes the plot to `path` in one atomic step; false with `error` set when it cannot.
bool WriteBalanceReport(const std::string& path, const std::vector<LevelAccount>& levels, std::string& error);
