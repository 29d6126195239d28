// Reading a file the user named: regular files only, within the kind's
// limit, never blocking, with the system's reason on failure.

#include "file_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace files = quorvane::files;
namespace fs = std::filesystem;

namespace {

class FileReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/quorvane-reader-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder_ = name;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path folder_;
};

TEST_F(FileReaderTest, ReadsARegularFileWhole)
{
    const std::string bytes = std::string("砂石,细砂\0水泥\r\n", 22);
    const files::FileRead read = files::readRegularFile(write("a.csv", bytes), files::FileKind::Csv);
    ASSERT_TRUE(read.ok()) << read.reason;
    EXPECT_EQ(read.bytes, bytes);
}

// A folder, a named pipe and a device are refused at once, before anything is
// read: a pipe with no writer would otherwise block and /dev/zero never ends.
TEST_F(FileReaderTest, RefusesWhatIsNotARegularFileWithoutReading)
{
    const std::string fifo = (folder_ / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {folder_.string(), "不是普通文件（是文件夹）"},
        {fifo, "不是普通文件（是管道）"},
        {"/dev/zero", "不是普通文件（是设备）"},
        {"/dev/null", "不是普通文件（是设备）"},
    };
    for (const auto& c : cases) {
        const files::FileRead read = files::readRegularFile(c.path, files::FileKind::Document);
        EXPECT_EQ(read.error, files::ReadError::NotRegular) << c.path;
        EXPECT_EQ(read.reason, c.reason) << c.path;
        EXPECT_TRUE(read.bytes.empty());
    }
}

TEST_F(FileReaderTest, RefusesAFileAboveTheKindsLimitNamingBoth)
{
    const std::string path = write("big.qvmix", std::string(3000, 'x'));
    const files::FileRead read = files::readRegularFile(path, files::FileKind::DesignFile, 2048);
    EXPECT_EQ(read.error, files::ReadError::TooLarge);
    EXPECT_EQ(read.reason, "文件有 3 KB，超过设计文件的上限 2 KB");
    EXPECT_TRUE(read.bytes.empty());
    // Exactly at the limit is read.
    EXPECT_TRUE(files::readRegularFile(write("edge", std::string(2048, 'x')), files::FileKind::DesignFile, 2048).ok());
    EXPECT_EQ(files::sizeText(files::fileSizeLimit(files::FileKind::Document)), "16 MB");
}

TEST_F(FileReaderTest, GivesTheSystemsReasonWithItsName)
{
    const files::FileRead read = files::readRegularFile((folder_ / "无此文件.qvmix").string(),
                                                        files::FileKind::DesignFile);
    EXPECT_EQ(read.error, files::ReadError::System);
    EXPECT_EQ(read.systemError, ENOENT);
    EXPECT_NE(read.reason.find("（ENOENT）"), std::string::npos) << read.reason;
}

TEST(ShortenedForMessage, KeepsWholeCharactersAndMarksTheCut)
{
    EXPECT_EQ(files::shortenedForMessage("水泥", 40), "水泥");
    EXPECT_EQ(files::shortenedForMessage(std::string(41, 'a'), 40), std::string(40, 'a') + "…");
    EXPECT_EQ(files::shortenedForMessage("砂石细砂水泥", 3), "砂石细…");
    // A cut-off or invalid sequence never reaches a message as raw bytes.
    EXPECT_EQ(files::shortenedForMessage("a\xE6\xB0", 40), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

} // namespace
