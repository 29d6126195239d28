#pragma once
// Shared helpers of the design engine tests.

#include "design.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane::design::test {

// Worked example (b): C30, exposure 二a, fce 48.6 MPa, fly ash Ⅱ and slag S95
// at 20 % each, a water reducer of 25 % at 1.8 %.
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
