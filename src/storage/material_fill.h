#pragma once
// A library material's latest test in a design: the design's fields it fills
// (through the design field table), and what it cannot fill and why.
//
//   std::vector<std::string> notes = fillDesign(input, material);
//
// Cement: type, strength grade (42.5R as 42.5), fce, density; fly ash: class,
// density; slag: grade, density; sand: coarseness, apparent density and, when
// the design has its site part, moisture; stone: type, maximum size, apparent
// density, site moisture; admixture: water reduction, dosage and, with the
// site part, solids. Silica fume has no field in the design.

#include "design_input.h"
#include "library.h"

#include <string>
#include <vector>

namespace quorvane::storage {

struct DesignUse {
    std::vector<std::string> filled;   // the design fields' keys: "cement.fce"
    std::vector<std::string> notes;    // what was left and why, in Chinese
};

DesignUse fillDesign(design::DesignInput& input, const Material& material);

} // namespace quorvane::storage
