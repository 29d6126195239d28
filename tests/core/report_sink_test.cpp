/*
 * Checks that ReportText puts "\r\n" before a line rather than after it, so pieces without a break
 * join directly.
 */
#include "report_sink.h"

#include <gtest/gtest.h>

using namespace quorvane;

namespace {

TEST(ReportText, LineBreakGoesBeforeTheLine)
{
    ReportText report;
    report.putText("A", true);
    EXPECT_EQ(report.text(), "\r\nA");
    report.clear();
    report.putText("X", false);
    report.putText("Y", false);
    EXPECT_EQ(report.text(), "XY");
    report.putText("Z", true);
    report.putText("标题\r\n一、设计要求：", true);
    EXPECT_EQ(report.text(), "XY\r\nZ\r\n标题\r\n一、设计要求：");
}

} // namespace
