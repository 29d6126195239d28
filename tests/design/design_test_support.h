#pragma once
// Shared helpers of the design engine tests.

#include "design.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quorvane::design {

// How a failed EXPECT_EQ on masses shows them.
inline void PrintTo(const Masses& m, std::ostream* os)
{
    *os << "{cement " << m.cement << ", fly ash " << m.flyAsh << ", slag " << m.slag << ", sand " << m.sand
        << ", stone " << m.stone << ", water " << m.water << ", admixture " << m.admixture << "}";
}

} // namespace quorvane::design

namespace quorvane::design::test {

// Design (b) of the design tests: C30 without records (σ 5.0, fcu,0 38.2),
// class 二a (max W/B 0.55), measured fce 48.6, fly ash II and slag S95 20 %
// each, admixture 1.8 % reducing water 25 %.
inline DesignInput designB()
{
    DesignInput in;
    in.exposure = Exposure::IIa;
    in.cement.fce = 48.6;
    in.flyAsh = {FlyAshClass::II, 20};
    in.slag = {SlagGrade::S95, 20};
    in.admixture = {25, 1.8};
    return in;
}

// The result of a design that must succeed; a refused input fails the test
// with the engine's own messages.
inline DesignResult designed(const DesignInput& input)
{
    DesignOutcome out = design(input);
    if (!out.ok()) {
        std::string messages;
        for (const FieldError& e : out.errors)
            messages += e.field + ": " + e.message + "\n";
        ADD_FAILURE() << "design refused:\n" << messages;
        return DesignResult{};
    }
    return *out.result;
}

inline CheckState stateOf(const DesignResult& r, std::string_view id)
{
    const Check* c = r.check(id);
    EXPECT_NE(c, nullptr) << "no check " << id;
    return c ? c->state : CheckState::Note;
}

inline std::string stepFormula(const DesignResult& r, std::string_view id)
{
    const Step* s = r.step(id);
    EXPECT_NE(s, nullptr) << "no step " << id;
    return s ? s->formula : std::string();
}

inline std::string stepValue(const DesignResult& r, std::string_view id)
{
    const Step* s = r.step(id);
    EXPECT_NE(s, nullptr) << "no step " << id;
    return s ? s->valueText : std::string();
}

} // namespace quorvane::design::test
