#pragma once
// Inputs shared by the strength evaluation and report tests.

#include "strength_acceptance.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace acceptance_fixtures {

using quorvane::statistics::AcceptanceInput;
using quorvane::statistics::AcceptanceMethod;
using quorvane::statistics::GroupEntry;

inline AcceptanceInput makeInput(std::string grade, AcceptanceMethod method,
                                 std::initializer_list<std::vector<std::string>> groups, std::string sigma0 = "")
{
    AcceptanceInput input;
    input.grade = std::move(grade);
    input.method = method;
    input.sigma0 = std::move(sigma0);
    for (const std::vector<std::string>& texts : groups)
        input.groups.push_back(GroupEntry{texts, 0});
    return input;
}

// The worked example, C30, automatic method, eleven groups:
//
//   1: cubes 28.5 29.3 29.2 -> sorted 28.5 29.2 29.3; 15 % of 29.2 = 4.38,
//      differences 0.7 and 0.1 -> mean 87.0 / 3 = 29.0
//   2: 35.0   3: 32.0
//   4: cubes 38.0 45.0 37.6 -> sorted 37.6 38.0 45.0; 15 % of 38.0 = 5.7,
//      45.0 - 38.0 = 7.0 > 5.7 -> the middle one, 38.0
//   5: 34.0   6: 31.0   7: 37.0
//   8: cubes 30.0 36.0 24.0 -> 15 % of 30.0 = 4.5, both differ by 6.0 ->
//      invalid, does not count
//   9: 30.0   10: 39.0   11: 35.0
//
// n = 10 valid groups -> statistical method, sigma unknown; 10 to 14 groups:
// lambda1 = 1.15, lambda2 = 0.90.
// Values 29 35 32 38 34 31 37 30 39 35, sum 340 -> mfcu = 34.00.
// Deviations -5 1 -2 4 0 -3 3 -4 5 1, squares 25+1+4+16+0+9+9+16+25+1 = 106;
// Sfcu = sqrt(106 / 9) = sqrt(11.778) = 3.4319 -> 3.43 (not below 2.5).
// mfcu 34.00 >= 30 + 1.15 x 3.43 = 33.9445: met.
// fcu,min 29.00 >= 0.90 x 30 = 27.00: met.  -> 合格
inline AcceptanceInput workedExample()
{
    return makeInput("C30", AcceptanceMethod::Auto,
                     {{"28.5", "29.3", "29.2"}, {"35.0"}, {"32.0"}, {"38.0", "45.0", "37.6"}, {"34.0"}, {"31.0"},
                      {"37.0"}, {"30.0", "36.0", "24.0"}, {"30.0"}, {"39.0"}, {"35.0"}});
}

} // namespace acceptance_fixtures
