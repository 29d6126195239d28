// The design model: one computation per change, the later steps the pages
// show, fields that cannot be read, and saving and opening through the
// engine's design files (a failed save leaves the old file and nothing else).

#include "design_model.h"

#include "design_file.h"
#include "design_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quorvane::design {
namespace {

using test::designB;

struct Watched {
    DesignModel model;
    int changes = 0;
    int replaced = 0;
    Watched()
    {
        model.onChange([this](bool inputReplaced) {
            ++changes;
            replaced += inputReplaced ? 1 : 0;
        });
    }
};

TEST(DesignModel, EachChangeComputesTheDesignAndTheLaterStepsOnce)
{
    Watched w;
    // Before the first change nothing is computed: a view made then shows no design yet.
    EXPECT_FALSE(w.model.outcome().ok());
    EXPECT_TRUE(w.model.outcome().errors.empty());
    EXPECT_EQ(w.model.laterSteps(), nullptr);
    w.model.setInput(designB());
    EXPECT_EQ(w.changes, 1);
    EXPECT_EQ(w.replaced, 1);
    ASSERT_TRUE(w.model.outcome().ok());
    // The same design as the engine's own function gives.
    EXPECT_EQ(w.model.outcome().result->masses.cement, design(designB()).result->masses.cement);
    EXPECT_EQ(w.model.outcome().result->input, designB());   // no trial or site part added to the input

    // The pages see a trial sheet and a site mix before anything is typed,
    // from the parts at their defaults.
    const LaterSteps* later = w.model.laterSteps();
    ASSERT_NE(later, nullptr);
    ASSERT_TRUE(later->trial && later->trial->ok());
    EXPECT_EQ(later->trial->sheet->batchLitres, 20);
    ASSERT_TRUE(later->site.has_value());
    EXPECT_FALSE(later->siteFromLaboratory);
    EXPECT_FALSE(later->adjustment.has_value());

    TrialInput trial;
    trial.batchLitres = 30;
    w.model.setTrial(trial);
    EXPECT_EQ(w.changes, 2);
    EXPECT_EQ(w.replaced, 1);
    EXPECT_EQ(w.model.laterSteps()->trial->sheet->batchLitres, 30);
    EXPECT_EQ(w.model.outcome().result->input.trial, trial);

    SiteInput site;
    site.batchM3 = 0.5;
    w.model.setSite(site);
    EXPECT_EQ(w.changes, 3);
    EXPECT_EQ(w.model.laterSteps()->site->input.batchM3, 0.5);
}

TEST(DesignModel, TheDesignFieldsKeepTheTrialAndSiteParts)
{
    DesignModel model;
    DesignInput in = designB();
    in.trial = TrialInput{};
    in.trial->wbStep = 0.03;
    in.site = SiteInput{};
    model.setInput(in);

    DesignInput fields = designB();
    fields.grade = 35;
    model.setDesignFields(fields, {});
    EXPECT_EQ(model.input().grade, 35);
    EXPECT_EQ(model.input().trial, in.trial);
    EXPECT_EQ(model.input().site, in.site);
}

TEST(DesignModel, FieldsThatCannotBeReadAreTheOutcome)
{
    Watched w;
    w.model.setInput(designB());
    const std::vector<FieldError> unreadable = {{"grade", "设计强度等级 fcu,k 应为数字（15～100 MPa）。"}};
    w.model.setDesignFields(designB(), unreadable);
    EXPECT_FALSE(w.model.outcome().ok());
    EXPECT_EQ(w.model.outcome().errors, unreadable);
    EXPECT_EQ(w.model.laterSteps(), nullptr);
    EXPECT_EQ(w.model.readableInput(), nullptr);
    ASSERT_TRUE(w.model.lastReadable().has_value());
    EXPECT_EQ(*w.model.lastReadable(), designB());   // what a closed window remembers

    // A refused design (readable, but out of range) is the engine's refusal.
    DesignInput low = designB();
    low.grade = 5;
    w.model.setDesignFields(low, {});
    ASSERT_FALSE(w.model.outcome().ok());
    EXPECT_EQ(w.model.outcome().errors[0].field, "grade");
    EXPECT_NE(w.model.readableInput(), nullptr);
}

class DesignModelFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / ("quorvane-model-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::size_t filesInDir() const
    {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()));
    }
    static std::string bytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::filesystem::path dir_;
};

TEST_F(DesignModelFiles, SavesAndOpensWithTheTrialAndSiteParts)
{
    DesignInput in = designB();
    in.trial = TrialInput{};
    in.trial->results[1].strength = 41.2;
    in.site = SiteInput{};
    in.site->sandMoisture = 3;
    Watched w;
    w.model.setInput(in);
    const auto path = dir_ / "砂石 细砂 水泥.qvmix";
    ASSERT_EQ(w.model.save(path), std::nullopt);
    EXPECT_EQ(w.model.path(), path);
    EXPECT_EQ(bytes(path), writeDesignJson(in));
    EXPECT_EQ(filesInDir(), 1u) << "no temporary file is left behind";

    Watched other;
    const DesignFileReading r = other.model.open(path);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(other.model.input(), in);
    EXPECT_EQ(other.replaced, 1);
    EXPECT_EQ(other.model.path(), path);
    ASSERT_NE(other.model.laterSteps(), nullptr);
    EXPECT_TRUE(other.model.laterSteps()->adjustment.has_value());
}

// A file the reader refuses, or one naming a value no list holds, changes nothing.
TEST_F(DesignModelFiles, ARefusedFileLeavesTheModelAsItWas)
{
    DesignInput odd = designB();
    odd.cement.grade = 40;   // read from a file, but no 水泥强度等级 of the standard
    ASSERT_EQ(writeDesignFile(dir_ / "odd.qvmix", odd), std::nullopt);
    std::ofstream(dir_ / "bad.qvmix") << "{\"format\": \"quorvane-mix-design\", \"version\": 1, \"grade\": \"C30\"}";

    Watched w;
    w.model.setInput(designB());
    const DesignFileReading listed = w.model.open(dir_ / "odd.qvmix");
    EXPECT_FALSE(listed.ok());
    EXPECT_EQ(listed.error, "水泥强度等级应为 32.5、42.5 或 52.5。");
    const DesignFileReading bad = w.model.open(dir_ / "bad.qvmix");
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.error, "设计文件中 “grade” 的类型不对，应为数字。");
    EXPECT_EQ(w.model.input(), designB());
    EXPECT_EQ(w.changes, 1);
    EXPECT_TRUE(w.model.path().empty());
}

TEST_F(DesignModelFiles, AFailedSaveKeepsTheOldFileAndLeavesNoTemporary)
{
    const auto path = dir_ / "a.qvmix";
    DesignModel model;
    model.setInput(designB());
    ASSERT_EQ(model.save(path), std::nullopt);
    const std::string before = bytes(path);

    // A folder where the temporary file goes: the save fails with the system's reason.
    std::filesystem::create_directory(dir_ / "a.qvmix.saving");
    DesignInput changed = designB();
    changed.grade = 35;
    model.setInput(changed);
    const std::optional<std::string> reason = model.save(path);
    ASSERT_TRUE(reason.has_value());
    EXPECT_NE(reason->find("EEXIST"), std::string::npos) << *reason;
    EXPECT_EQ(bytes(path), before);
    std::filesystem::remove(dir_ / "a.qvmix.saving");
    EXPECT_EQ(filesInDir(), 1u);

    // A folder in the place of the file itself: the rename fails, the temporary file goes.
    const auto folder = dir_ / "folder.qvmix";
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(folder / "inside");   // not empty, so no rename replaces it
    ASSERT_TRUE(model.save(folder).has_value());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "folder.qvmix.saving"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "inside"));
}

// A temporary file left by a crash (or a link put there) is replaced, never written through.
TEST_F(DesignModelFiles, AnOldTemporaryFileOrLinkIsNotWrittenThrough)
{
    const auto path = dir_ / "b.qvmix";
    const auto elsewhere = dir_ / "elsewhere.txt";
    std::ofstream(elsewhere) << "not a design";
    std::filesystem::create_symlink(elsewhere, dir_ / "b.qvmix.saving");
    ASSERT_EQ(writeDesignFile(path, designB()), std::nullopt);
    EXPECT_EQ(bytes(elsewhere), "not a design");
    EXPECT_EQ(bytes(path), writeDesignJson(designB()));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir_ / "b.qvmix.saving")));
}

TEST_F(DesignModelFiles, ASavedFileKeepsItsPermissionsAndItsLink)
{
    const auto path = dir_ / "c.qvmix";
    ASSERT_EQ(writeDesignFile(path, designB()), std::nullopt);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    DesignInput changed = designB();
    changed.slump = 160;
    ASSERT_EQ(writeDesignFile(path, changed), std::nullopt);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Saving through a link writes the file it names; the link stays a link.
    const auto link = dir_ / "link.qvmix";
    std::filesystem::create_symlink(path, link);
    ASSERT_EQ(writeDesignFile(link, designB()), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(bytes(path), writeDesignJson(designB()));
}

} // namespace
} // namespace quorvane::design
