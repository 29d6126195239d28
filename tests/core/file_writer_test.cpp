// Writing a whole file the user named: what is written reads back unchanged;
// a folder, a pipe or a missing folder is refused with its reason and nothing
// is left behind; a replaced file keeps its permissions and a link stays a link.

#include "file_reader.h"
#include "file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace files = quorvane::files;
namespace fs = std::filesystem;

namespace {

class FileWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/quorvane-writer-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder_ = name;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string at(const std::string& name) const { return (folder_ / name).string(); }
    static std::string contents(const std::string& path)
    {
        const files::FileRead read = files::readRegularFile(path, files::FileKind::Csv);
        return read.ok() ? read.bytes : "(unread: " + read.reason + ")";
    }
    // The folder's entries: a failed write leaves no temporary file.
    std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {})); }

    fs::path folder_;
};

TEST_F(FileWriterTest, WhatIsWrittenReadsBackAndReplacesTheOldFile)
{
    const std::string text = "\xEF\xBB\xBF工程,部位,组强度\r\n\"砂石 10kg, 细砂\",水泥库,35.2\r\n";
    const std::string path = at("强度记录.csv");
    ASSERT_EQ(files::replaceFile(path, "旧的内容"), std::nullopt);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(files::replaceFile(path, text), std::nullopt);
    EXPECT_EQ(contents(path), text);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), 1u);

    // Through a link: the file it names is replaced, the link stays.
    const std::string link = at("link.csv");
    fs::create_symlink(path, link);
    ASSERT_EQ(files::replaceFile(link, "水泥"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(path), "水泥");
}

TEST_F(FileWriterTest, WhatIsNoRegularFileIsRefusedAndLeftAlone)
{
    const std::string folder = at("文件夹");
    fs::create_directory(folder);
    const std::string pipe = at("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {folder, "不是普通文件（是文件夹）"},
        {pipe, "不是普通文件（是管道）"},
        {at("没有/a.csv"), "文件夹“" + at("没有") + "”不存在"},
        {"", "没有给出文件名"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files::replaceFile(c.path, "砂石"), c.reason) << c.path;
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(entries(), 2u);
}

} // namespace
