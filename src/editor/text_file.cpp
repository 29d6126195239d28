#include "text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

QString notARegularFile()
{
    return QStringLiteral("这不是普通文件（而是文件夹、设备或管道等），不能作为文档读写。");
}

// The system's words for an error number, with its symbolic name.
QString systemReason(int error)
{
    QString reason = QString::fromLocal8Bit(std::strerror(error));
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    if (const char* name = strerrorname_np(error))
        reason += QStringLiteral("（%1）").arg(QLatin1String(name));
#endif
    return reason;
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

// A new file beside the target, readable and writable as the umask allows.
int createTemporaryBeside(const QByteArray& target, QByteArray& name)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + '.';
        for (int i = 0; i < 6; ++i)
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The file a path names once symbolic links are followed.
QString followLinks(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

} // namespace

TextFileResult readFileBytes(const QString& path, QByteArray& bytes)
{
    bytes.clear();
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return failure(systemReason(errno));
    if (!S_ISREG(status.st_mode))
        return failure(notARegularFile());
    // Not blocking: should the name turn into a pipe meanwhile, fstat says so.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return failure(systemReason(errno));
    int error = 0;
    if (::fstat(fd, &status) != 0) {
        error = errno;
    } else if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return failure(notARegularFile());
    } else {
        bytes.reserve(qsizetype(status.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                error = errno;
            if (got <= 0)
                break;
            bytes.append(buffer, got);
        }
    }
    ::close(fd);
    if (error != 0)
        return failure(systemReason(error));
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
    if (!exists && errno != ENOENT)
        return failure(systemReason(errno));
    if (exists && !S_ISREG(existing.st_mode))
        return failure(notARegularFile());
    // A file the user may not change is not replaced either.
    if (exists && ::access(target.constData(), W_OK) != 0)
        return failure(systemReason(errno));

    FileSizeSignalHeld held;
    QByteArray temporary;
    const int fd = createTemporaryBeside(target, temporary);
    if (fd < 0)
        return failure(systemReason(errno));
    int error = 0;
    if (exists)
        (void)::fchmod(fd, existing.st_mode & 07777);
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return failure(systemReason(error));
    }
    TextFileResult result;
    result.ok = true;
    return result;
}

} // namespace quorvane
