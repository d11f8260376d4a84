#pragma once

#include <QByteArray>
#include <QString>

namespace jet::detail {

// Jet 4 text: UTF-16LE, or the compressed form that starts with FF FE.
QString decodeJet4Text(const char* data, int length);
// Jet 3 text: 8-bit Windows-1252.
QString decodeJet3Text(const char* data, int length);

// Jet 4 text as the writer stores it: UTF-16LE. A text that starts with
// U+FEFF is written compressed (see text_codec.cpp); false when it cannot be.
bool encodeJet4Text(const QString& text, QByteArray& out);

inline QString decodeJetText(bool jet4, const char* data, int length) {
    return jet4 ? decodeJet4Text(data, length) : decodeJet3Text(data, length);
}

} // namespace jet::detail
