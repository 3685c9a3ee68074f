/*
 * Turns command-line bytes into QString and back. Bytes that decode completely as UTF-8 become
 * ordinary text; otherwise each byte is mapped on its own, so 0xE9 becomes the unit 0xDCE9.
 * argumentBytes maps such units back to bytes, and the printable functions show them in hex for
 * messages.
 */
#include "argumenttext.h"

#include <QDir>
#include <QTextCodec>

namespace {

constexpr ushort escapeBase = 0xDC00;

bool isEscapedByte(QChar unit) { return unit.unicode() >= 0xDC80 && unit.unicode() <= 0xDCFF; }

}  // namespace

QString argumentText(const QByteArray& bytes)
{
    // A leading byte order mark is part of the name, not a header to drop.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text =
        QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // One invalid or cut-off sequence sends the whole argument to the bytewise form, its valid
    // sequences too: C3 A9 FF becomes DCC3 DCA9 DCFF.
    if (state.invalidChars == 0 && state.remainingChars == 0) return text;
    QString escaped;
    for (const char byte : bytes) {
        const uchar value = uchar(byte);
        escaped += value < 0x80 ? QChar(value) : QChar(ushort(escapeBase + value));
    }
    return escaped;
}

QStringList argumentTexts(int argc, char** argv)
{
    QStringList texts;
    for (int i = 0; i < argc; ++i) texts << argumentText(QByteArray(argv[i]));
    return texts;
}

QByteArray argumentBytes(const QString& text)
{
    QByteArray bytes;
    int runStart = 0;
    // The extra pass at i == size() flushes the run after the last escaped unit; without it plain
    // text would give no bytes at all.
    for (int i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isEscapedByte(text.at(i))) continue;
        bytes += text.mid(runStart, i - runStart).toUtf8();
        if (i < text.size()) bytes += char(text.at(i).unicode() - escapeBase);
        runStart = i + 1;
    }
    return bytes;
}

QString printableArgument(const QString& text)
{
    QString shown;
    for (const QChar unit : text) {
        if (isEscapedByte(unit))
            shown += QStringLiteral("\\x%1").arg(unit.unicode() - escapeBase, 2, 16);
        else
            shown += unit;
    }
    return shown;
}

QString printableAbsolutePath(const QString& name)
{
    // QDir joins and cleans the text without encoding it, so the escaped bytes survive.
    return printableArgument(QDir::cleanPath(QDir::current().absoluteFilePath(name)));
}
