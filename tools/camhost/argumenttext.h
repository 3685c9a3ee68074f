// Command-line arguments as text that gives back their bytes: file names need
// not be UTF-8, and a name is used as given.
#ifndef CAMHOST_ARGUMENTTEXT_H
#define CAMHOST_ARGUMENTTEXT_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// Valid UTF-8 reads as itself. In an argument that is not, each byte from 0x80
// up stands as the code unit 0xDC00 + the byte, which no valid text contains.
QString argumentText(const QByteArray& bytes);
QStringList argumentTexts(int argc, char** argv);

// The bytes that argumentText read, for text made of its results.
QByteArray argumentBytes(const QString& text);

// For messages: the text, with the bytes that are not UTF-8 shown as \xNN.
QString printableArgument(const QString& text);

// The same for a file name, made absolute against the working directory.
QString printableAbsolutePath(const QString& name);

#endif  // CAMHOST_ARGUMENTTEXT_H
