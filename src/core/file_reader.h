#pragma once
// Reading a file the user named, for every kind of file the program opens:
// documents, design files, CSV tables, settings and help pages.
//
// - Only a regular file is read. A folder, a named pipe, a device or a
//   socket is refused at once, before a byte is read ("不是普通文件（是管道）");
//   opening never blocks, so a pipe cannot stop the program.
// - Each kind of file has a size limit suited to it (fileSizeLimit()); a
//   larger file is refused before it is read, and a file that grows past the
//   limit while it is read is refused too, so memory stays bounded.
// - A failure names the system's reason with its symbolic name
//   ("No such file or directory（ENOENT）").
//
// Plain C++ and POSIX: no Qt, so the engine and the command line use it.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::files {

enum class FileKind {
    Document,     // a text, HTML or other document opened in the editor
    DesignFile,   // a .qvmix design file
    Csv,          // a table of strength groups
    Settings,     // a settings or library file
    Help,         // a help page
};

// The kind's name as messages use it: "文档", "设计文件", "CSV 文件",
// "设置文件", "帮助页".
const char* fileKindName(FileKind kind);
// The largest file of the kind that is read, in bytes.
std::uint64_t fileSizeLimit(FileKind kind);
// The limit as a person reads it: "16 MB".
std::string sizeText(std::uint64_t bytes);

enum class ReadError {
    None,
    NotRegular,   // a folder, pipe, device or socket
    TooLarge,     // larger than the kind's limit
    System,       // the system refused (no such file, no permission, an I/O error)
};

struct FileRead {
    ReadError error = ReadError::None;
    int systemError = 0;      // errno for ReadError::System
    std::string bytes;        // the file's bytes when ok()
    // Why the file was not read, in Chinese, without the path:
    // "不是普通文件（是文件夹）", "文件有 20 MB，超过设计文件的上限 1 MB",
    // "No such file or directory（ENOENT）".
    std::string reason;

    bool ok() const { return error == ReadError::None; }
};

// Reads the whole file at `path` (bytes as the system takes them, UTF-8 on
// this platform) within the kind's limit.
FileRead readRegularFile(const std::string& path, FileKind kind);
// The same with a limit of the caller's own.
FileRead readRegularFile(const std::string& path, FileKind kind, std::uint64_t limit);

// The system's words for an error number with its symbolic name.
std::string systemReason(int error);
// What a file that is not a regular file is, as messages name it: "文件夹",
// "管道", "设备", "套接字" or "特殊文件" (the st_mode of stat()).
std::string fileTypeName(unsigned int mode);

// A text a user gave, shortened for a message: at most `maxCharacters`
// characters (whole UTF-8 sequences) and then "…". Invalid UTF-8 bytes are
// shown as U+FFFD so a message stays valid text.
std::string shortenedForMessage(std::string_view text, std::size_t maxCharacters = 40);

} // namespace quorvane::files
