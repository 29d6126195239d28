/*
 * Reads a named regular file whole into memory under a byte limit chosen by its kind, and builds
 * the Chinese messages for each failure. readRegularFile opens without blocking, checks type and
 * size on the open descriptor with fstat, then reads in 64 KB chunks and rechecks the limit as
 * bytes arrive. Each failure comes back as a FileRead made by notRegular, tooLarge or
 * systemFailure, and a Descriptor closes the file on every return path. shortenedForMessage keeps
 * user text in messages short and valid UTF-8.
 */
#include "file_reader.h"

#include "utf8.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::files {

namespace {

constexpr std::uint64_t kMegabyte = 1024 * 1024;

FileRead notRegular(mode_t mode)
{
    FileRead read;
    read.error = ReadError::NotRegular;
    read.reason = "不是普通文件（是" + fileTypeName(mode) + "）";
    return read;
}

// atLeast is set when the file grew while it was read: its real size is then unknown, so the limit
// is reported as a lower bound ("超过").
FileRead tooLarge(FileKind kind, std::uint64_t size, std::uint64_t limit, bool atLeast)
{
    FileRead read;
    read.error = ReadError::TooLarge;
    read.reason = std::string("文件") + (atLeast ? "超过 " : "有 ") + sizeText(size) + "，超过"
        + fileKindName(kind) + "的上限 " + sizeText(limit);
    return read;
}

FileRead systemFailure(int error)
{
    FileRead read;
    read.error = ReadError::System;
    read.systemError = error;
    read.reason = systemReason(error);
    return read;
}

// Closes the descriptor when the reading ends, however it ends.
class Descriptor {
public:
    // Takes the descriptor even when negative (a failed open) and closes only a valid one; copying
    // is deleted so it is closed once.
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

const char* fileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Document: return "文档";
    case FileKind::DesignFile: return "设计文件";
    case FileKind::Csv: return "CSV 文件";
    case FileKind::Settings: return "设置文件";
    case FileKind::Help: return "帮助页";
    }
    return "文件";
}

std::uint64_t fileSizeLimit(FileKind kind)
{
    switch (kind) {
    // A report of a few hundred pages with its pictures; larger documents
    // would no longer stay responsive in the editor.
    case FileKind::Document: return 16 * kMegabyte;
    // A design with every part filled in is a few kilobytes.
    case FileKind::DesignFile: return 1 * kMegabyte;
    // A million three-cube groups (about 20 bytes a line) with room to spare.
    case FileKind::Csv: return 64 * kMegabyte;
    case FileKind::Settings: return 4 * kMegabyte;
    case FileKind::Help: return 4 * kMegabyte;
    }
    // Reached only for a value outside the enumerators.
    return kMegabyte;
}

std::string sizeText(std::uint64_t bytes)
{
    // Whole megabytes print exactly: 16777216 bytes gives "16 MB".
    if (bytes >= kMegabyte && bytes % kMegabyte == 0)
        return std::to_string(bytes / kMegabyte) + " MB";
    // Rounded to the nearest megabyte through tenths: 1572864 bytes gives (15 + 5) / 10 = "2 MB".
    if (bytes >= kMegabyte)
        return std::to_string((bytes * 10 / kMegabyte + 5) / 10) + " MB";
    // Rounded to the nearest kilobyte: 1536 bytes gives (1536 + 512) / 1024 = "2 KB".
    if (bytes >= 1024)
        return std::to_string((bytes + 512) / 1024) + " KB";
    return std::to_string(bytes) + " 字节";
}

std::string systemReason(int error)
{
    std::string reason = std::strerror(error);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    // strerrorname_np may give null for an unknown number, and then only the system's text is
    // used.
    if (const char* name = strerrorname_np(error))
        reason += std::string("（") + name + "）";
#endif
    return reason;
}

FileRead readRegularFile(const std::string& path, FileKind kind)
{
    return readRegularFile(path, kind, fileSizeLimit(kind));
}

FileRead readRegularFile(const std::string& path, FileKind kind, std::uint64_t limit)
{
    // Not blocking: opening a named pipe for reading would otherwise wait for
    // a writer. The type is checked on the open descriptor, so a name that
    // changes meanwhile cannot slip a pipe or a device past the check.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0)
        return systemFailure(errno);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        return systemFailure(errno);
    if (!S_ISREG(status.st_mode))
        return notRegular(status.st_mode);
    // A file already larger than the limit is refused before any byte is read.
    if (status.st_size < 0 || std::uint64_t(status.st_size) > limit)
        return tooLarge(kind, std::uint64_t(status.st_size), limit, false);

    FileRead read;
    // Reserving the reported size avoids regrowth for a file that does not change while it is
    // read.
    read.bytes.reserve(std::size_t(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return systemFailure(errno);
        if (got == 0)
            break;
        // The check runs before appending, so the bytes held never exceed the limit.
        if (read.bytes.size() + std::size_t(got) > limit)
            return tooLarge(kind, limit, limit, true);
        read.bytes.append(buffer, std::size_t(got));
    }
    return read;
}

std::string shortenedForMessage(std::string_view text, std::size_t maxCharacters)
{
    std::string shown;
    std::size_t characters = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // The cut happens only while bytes remain, so a text of exactly maxCharacters characters
        // gets no "…"; with 40, a 41-character text shows 40 characters and "…".
        if (characters == maxCharacters) {
            shown += "…";
            return shown;
        }
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The length comes from the lead byte; a continuation byte (0x80–0xBF) gives 0 and cannot
        // start a character.
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        // A bad or cut-off sequence costs one byte and one character and shows as U+FFFD; scanning
        // resumes at the next byte.
        if (length == 0 || i + length > text.size() || !utf8::isValid(text.substr(i, length))) {
            shown += "\xEF\xBF\xBD";  // U+FFFD
            i += 1;
        } else {
            shown.append(text.substr(i, length));
            i += length;
        }
        ++characters;
    }
    return shown;
}

std::string fileTypeName(unsigned int mode)
{
    // Checked in this order; any type not listed reads as "特殊文件".
    if (S_ISDIR(mode))
        return "文件夹";
    if (S_ISFIFO(mode))
        return "管道";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "设备";
    if (S_ISSOCK(mode))
        return "套接字";
    return "特殊文件";
}

} // namespace quorvane::files
