// Texts of SDK records read within their fields: a record that came from the
// network may fill a field without a NUL byte.
#ifndef DEVICEFIELDTEXT_H
#define DEVICEFIELDTEXT_H

#include <QByteArray>
#include <cstddef>
#include <cstring>

// The bytes before the field's first NUL, or the whole field when it has none.
template <std::size_t N>
QByteArray fieldText(const char (&field)[N])
{
    return QByteArray(field, static_cast<int>(strnlen(field, N)));
}

#endif  // DEVICEFIELDTEXT_H
