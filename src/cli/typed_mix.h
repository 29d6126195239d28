#pragma once
// Reading a mix typed on the command line, shared by `correct` and `site`:
// "C,F,K,S,G,W[,A]" in kg/m³ (cement, fly ash, slag, sand, stone, water,
// admixture), and a batch volume "0.5", "0.5m3" or "500L".

#include "design.h"

#include <string>

namespace quorvane::cli {

// Throws UsageError with a message naming the option when the text is not
// six or seven numbers separated by commas (full-width commas too).
design::Masses readTypedMix(const std::string& text);

// A number for an option; UsageError naming the option otherwise.
double readNumberOption(const std::string& option, const std::string& text);

// The batch volume in m³: a plain number is m³, a number followed by L (or l)
// is litres, by m3 or m³ is m³. UsageError otherwise.
double readBatchVolume(const std::string& text);

} // namespace quorvane::cli
