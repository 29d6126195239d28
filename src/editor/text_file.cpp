/*
 * Reads and writes document files. Reading goes through files::readRegularFile and then decodes
 * the bytes, either detecting the encoding or using the one chosen. Writing encodes the text;
 * writeFileBytes then follows symbolic links and checks that the target is absent or a writable
 * regular file. Next it writes and syncs a temporary file through a handle on the target's folder,
 * checks that the folder is still the one it opened, and renames the temporary file over the
 * target. SIGXFSZ stays blocked for the whole write, so an oversized file becomes an ordinary
 * error.
 */
#include "text_file.h"

#include "file_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <libgen.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

// Empty unless a test sets it. writeFileBytes calls it only after the temporary file has been
// written and closed without error.
std::function<void(const QString&)> beforeRenameHook;

// What the file in the way is, as the reader says it of files it refuses.
QString notARegularFile(mode_t mode)
{
    const char* what = S_ISDIR(mode)    ? "文件夹"
        : S_ISFIFO(mode)                ? "管道"
        : S_ISCHR(mode) || S_ISBLK(mode) ? "设备"
        : S_ISSOCK(mode)                ? "套接字"
                                        : "特殊文件";
    return QStringLiteral("不是普通文件（是%1）").arg(QString::fromUtf8(what));
}

QString systemReason(int error)
{
    return QString::fromStdString(files::systemReason(error));
}

TextFileResult failure(const QString& reason)
{
    TextFileResult result;
    result.error = reason;
    return result;
}

// While it lives, a write beyond the file-size limit fails with EFBIG
// instead of ending the program with SIGXFSZ.
class FileSizeSignalHeld {
public:
    // The previous mask is kept so the destructor restores exactly that mask, including when
    // SIGXFSZ was already blocked.
    FileSizeSignalHeld()
    {
        sigset_t xfsz;
        sigemptyset(&xfsz);
        sigaddset(&xfsz, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &xfsz, &m_previous);
    }
    ~FileSizeSignalHeld()
    {
        sigset_t xfsz;
        sigemptyset(&xfsz);
        sigaddset(&xfsz, SIGXFSZ);
        sigset_t pending;
        sigemptyset(&pending);
        // A SIGXFSZ raised while the signal was held is drained with a zero timeout before the old
        // mask returns, because unblocking it would deliver it. When the signal was blocked
        // before, it is left pending as it was.
        if (sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ)
            && !sigismember(&m_previous, SIGXFSZ)) {
            const timespec now{0, 0};
            while (sigtimedwait(&xfsz, nullptr, &now) == SIGXFSZ) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
    FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

private:
    sigset_t m_previous;
};

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // A partial write continues from where it stopped, and EINTR is retried. Any other error
        // returns false with errno still set for the caller.
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// A new file beside the target (`base` in the folder `dir`), readable and
// writable as the umask allows.
int createTemporaryBeside(int dir, const QByteArray& base, QByteArray& name)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = base + '.';
        for (int i = 0; i < 6; ++i)
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        const int fd = ::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL makes an existing name fail with EEXIST instead of opening it, so only that case
        // tries a new name. Any other failure returns -1 at once with errno set, and 100
        // collisions return -1 with errno EEXIST.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The file a path names once symbolic links are followed.
QString followLinks(const QString& path)
{
    QFileInfo info(path);
    // Follows at most 40 hops. A link whose target does not exist still yields that target, so
    // saving through a dangling link creates the file it points to.
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

} // namespace

TextFileResult readFileBytes(const QString& path, QByteArray& bytes)
{
    bytes.clear();
    files::FileRead read = files::readRegularFile(QFile::encodeName(path).toStdString(),
                                                  files::FileKind::Document);
    if (!read.ok())
        return failure(QString::fromStdString(read.reason));
    bytes = QByteArray::fromStdString(read.bytes);
    TextFileResult result;
    result.ok = true;
    return result;
}

TextFileResult readTextFile(const QString& path, std::optional<EncodingChoice> choice)
{
    QByteArray bytes;
    const TextFileResult read = readFileBytes(path, bytes);
    if (!read.ok)
        return read;
    const DecodedText decoded = choice ? decodeText(bytes, *choice) : decodeText(bytes);
    TextFileResult result;
    result.ok = true;
    result.text = decoded.text;
    result.encoding = decoded.encoding;
    result.firstUnreadableByte = decoded.firstUnreadableByte;
    return result;
}

TextFileResult writeTextFile(const QString& path, const QString& text, TextEncoding encoding)
{
    TextFileResult result = writeFileBytes(path, encodeText(text, encoding));
    if (result.ok) {
        result.text = text;
        result.encoding = encoding;
    }
    return result;
}

TextFileResult writeFileBytes(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(followLinks(path));
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    // A missing file is allowed and becomes a new file; any other stat failure is reported.
    if (!exists && errno != ENOENT)
        return failure(systemReason(errno));
    if (exists && !S_ISREG(existing.st_mode))
        return failure(notARegularFile(existing.st_mode));
    // A file the user may not change is not replaced either.
    if (exists && ::access(target.constData(), W_OK) != 0)
        return failure(systemReason(errno));

    // The temporary file is made, renamed and removed through the folder
    // itself, so it cannot be left behind should the folder's name change
    // meanwhile.
    QByteArray folderName = target;
    QByteArray baseName = target;
    // dirname and basename may change the buffer they are given, so each one works on its own
    // copy. "/home/u/a.txt" gives "/home/u" and "a.txt", while a bare "a.txt" gives "." and
    // "a.txt".
    folderName = QByteArray(::dirname(folderName.data()));
    baseName = QByteArray(::basename(baseName.data()));
    const int dir = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return failure(systemReason(errno));
    // The folder's device and inode are kept so they can be compared, just before the rename, with
    // what the folder's path names then.
    struct stat folderBefore {};
    if (::fstat(dir, &folderBefore) != 0) {
        const int error = errno;
        ::close(dir);
        return failure(systemReason(error));
    }

    FileSizeSignalHeld held;
    QByteArray temporary;
    const int fd = createTemporaryBeside(dir, baseName, temporary);
    if (fd < 0) {
        const int error = errno;
        ::close(dir);
        return failure(systemReason(error));
    }
    QString reason;
    int error = 0;
    if (exists)
        (void)::fchmod(fd, existing.st_mode & 07777);
    // errno is captured before close, which could overwrite it. A close failure only counts when
    // nothing failed earlier.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && beforeRenameHook)
        beforeRenameHook(QFile::decodeName(target));
    if (error == 0) {
        // The file goes where its name says, or nowhere: a folder moved or
        // removed meanwhile is not written into.
        struct stat folderNow {};
        if (::stat(folderName.constData(), &folderNow) != 0) {
            error = errno;
        } else if (folderNow.st_dev != folderBefore.st_dev
                   || folderNow.st_ino != folderBefore.st_ino) {
            reason = QStringLiteral("保存期间文件夹“%1”被移走或替换了")
                         .arg(QFile::decodeName(folderName));
        } else if (::renameat(dir, temporary.constData(), dir, baseName.constData()) != 0) {
            error = errno;
        }
    }
    // On any failure the temporary file is removed through the folder handle. A folder-change
    // reason takes precedence over errno.
    if (error != 0 || !reason.isEmpty()) {
        ::unlinkat(dir, temporary.constData(), 0);
        ::close(dir);
        return failure(reason.isEmpty() ? systemReason(error) : reason);
    }
    ::close(dir);
    TextFileResult result;
    result.ok = true;
    return result;
}

void setBeforeRenameHookForTesting(std::function<void(const QString&)> hook)
{
    // An empty function turns the hook off, since writeFileBytes tests it before calling it.
    beforeRenameHook = std::move(hook);
}

} // namespace quorvane
