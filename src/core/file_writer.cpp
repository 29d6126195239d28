/*
 * Replaces a file's content by writing a temporary file beside it and renaming that over the
 * target. replaceFile first stats the path, following links, to refuse anything that is not a
 * regular file and to keep the old permission bits. It then resolves the real file, and creates,
 * fills, syncs and closes the temporary file. Each failure after the temporary file exists removes
 * it and returns the system's reason.
 */
#include "file_writer.h"

#include "file_reader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::files {

namespace {

// The mode a new file gets: rw for everyone the umask lets through.
mode_t newFileMode()
{
    // umask can only be read by setting it, so it is set to 0 and put back at once; 0666 with mask
    // 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

std::optional<std::string> replaceFile(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        return std::string("没有给出文件名");
    // A link is followed, so that it keeps naming the file it named.
    std::string target = path;
    struct stat existing {};
    // stat follows links, so a link to a regular file passes and its target's mode is kept.
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists) {
        if (!S_ISREG(existing.st_mode))
            return "不是普通文件（是" + fileTypeName(existing.st_mode) + "）";
        // When realpath fails, the path is used as given.
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    const std::size_t slash = target.find_last_of('/');
    // "a.txt" gives ".", "/a.txt" gives "/", "/x/a.txt" gives "/x".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    std::string temporary = folder + "/.quorvane-XXXXXX";
    // Made in the target's own folder so the rename stays within one file system.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return errno == ENOENT ? "文件夹“" + shortenedForMessage(folder, 60) + "”不存在" : systemReason(errno);
    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return std::optional<std::string>(systemReason(error));
    };
    // mkstemp creates the file with owner-only access, so the mode is set explicitly: the old
    // file's permission bits, or the umask-based default.
    if (::fchmod(fd, exists ? (existing.st_mode & 07777) : newFileMode()) != 0)
        return fail(errno);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes would loop forever, so it is taken as EIO.
        if (n <= 0)
            return fail(n < 0 ? errno : EIO);
        done += static_cast<std::size_t>(n);
    }
    // Synced before the rename, so the new content is on disk before it replaces the old.
    if (::fsync(fd) != 0)
        return fail(errno);
    // The descriptor is released even when close fails, so only the temporary file is removed
    // here.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return systemReason(error);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return systemReason(error);
    }
    return std::nullopt;
}

} // namespace quorvane::files
