// Two programs writing to one library at once lose nothing: each waits for
// the other's transaction instead of failing or overwriting.

#include "storage_backends.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <set>

namespace quorvane::storage {
namespace {

using testing::LibraryTest;
using ConcurrentWritersTest = LibraryTest;

TEST_P(ConcurrentWritersTest, TwoProcessesAddingAtOnceLoseNothing)
{
    constexpr int kEach = 150;
    const QString where = QString::fromStdString(location().display());
    QProcess a, b;
    a.start(QStringLiteral(QUORVANE_STORAGE_WRITER), {where, QStringLiteral("甲"), QString::number(kEach)});
    b.start(QStringLiteral(QUORVANE_STORAGE_WRITER), {where, QStringLiteral("乙"), QString::number(kEach)});
    for (QProcess* p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(300000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    Result<std::vector<Material>> all = lib->materials();
    ASSERT_TRUE(all.ok()) << all.error.message;
    std::set<std::string> names;
    for (const Material& m : *all)
        names.insert(m.latest.name);
    EXPECT_EQ(all->size(), 2u * kEach);
    EXPECT_EQ(names.size(), 2u * kEach);
    EXPECT_TRUE(names.count("甲-1") && names.count("乙-" + std::to_string(kEach)));
    // Each writer's first material got a record after every one it added: 1 + kEach.
    for (const Material& m : *all)
        if (m.latest.name == "甲-1" || m.latest.name == "乙-1")
            EXPECT_EQ(lib->material(m.id)->history.size(), 1u + kEach) << m.latest.name;
}

INSTANTIATE_TEST_SUITE_P(Backends, ConcurrentWritersTest, testing::kBackends, testing::backendName);

} // namespace
} // namespace quorvane::storage
