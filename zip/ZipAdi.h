#pragma once
#include <QByteArray>
#include <QString>

// The name of an entry as its writer meant it: UTF-8 when flagged (`bayraklar`) or
// given in a Unicode path field (`unicodeAlan`, the field's data) that still matches the
// stored name; otherwise UTF-8 when the bytes are valid UTF-8 (tools that write UTF-8
// without the flag), else code page 437.
QString ZipAdiCoz(const QByteArray& ham, quint16 bayraklar, const QByteArray& unicodeAlan);
