/*
 * Reads a CSV file the user named through the shared file reader and decodes its bytes in the
 * detected encoding. It returns either the text or a message naming the file and, for undecodable
 * data, the 1-based byte position.
 */
#include "csv_file.h"

#include "file_reader.h"
#include "text_codec.h"

namespace quorvane {

CsvFileText readCsvFile(const std::string& path)
{
    const std::string name = "CSV 文件“" + files::shortenedForMessage(path, 200) + "”";
    const files::FileRead read = files::readRegularFile(path, files::FileKind::Csv);
    if (!read.ok())
        return {std::nullopt, "无法读取 " + name + "：" + read.reason};
    // Wraps the read buffer without copying, so read must stay alive while decoding runs.
    const QByteArray bytes = QByteArray::fromRawData(read.bytes.data(), static_cast<qsizetype>(read.bytes.size()));
    const DecodedText decoded = decodeText(bytes);
    if (!decoded.clean())
        return {std::nullopt, name + "的第" + std::to_string(decoded.firstUnreadableByte + 1)
                                  + "字节无法识别：应为 GB18030、UTF-8 或带 BOM 的 UTF-16 文本"};
    return {decoded.text.toStdString(), {}};
}

} // namespace quorvane
