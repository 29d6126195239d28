#include "text_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace quorvane {

namespace {

const char kCodePage[] = "GB18030";

// Whether the bytes are well-formed UTF-8 with at least one character beyond
// ASCII. Chinese text in GBK practically never is, so such a file came from
// a program that writes UTF-8 without a byte-order mark.
bool looksLikeUtf8(const QByteArray& bytes)
{
    bool beyondAscii = false;
    for (char c : bytes)
        beyondAscii = beyondAscii || static_cast<unsigned char>(c) >= 0x80;
    if (!beyondAscii)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8.decode(bytes));
    return !utf8.hasError();
}

} // namespace

QByteArray encodeDocumentText(const QString& text)
{
    QString crlf = text;
    crlf.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    crlf.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QStringEncoder encoder(kCodePage);
    if (!encoder.isValid())
        return crlf.toUtf8();
    return encoder.encode(crlf);
}

QString decodeDocumentText(const QByteArray& bytes)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (looksLikeUtf8(bytes)) {
        text = QString::fromUtf8(bytes);
    } else {
        QStringDecoder decoder(kCodePage);
        text = decoder.isValid() ? QString(decoder.decode(bytes)) : QString::fromLocal8Bit(bytes);
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

TextFileResult readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, {}, file.errorString()};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {false, {}, file.errorString()};
    return {true, decodeDocumentText(bytes), {}};
}

TextFileResult writeTextFile(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, {}, file.errorString()};
    const QByteArray bytes = encodeDocumentText(text);
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {false, {}, reason};
    }
    if (!file.commit())
        return {false, {}, file.errorString()};
    return {true, text, {}};
}

} // namespace quorvane
