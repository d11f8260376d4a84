#pragma once

// Layout of page 0 of an Access file, shared by the header parser and the
// database writer.

#include <QtGlobal>
#include <array>

namespace jet::headerformat {

// Page 0 starts with 0x00 0x01, then the engine name.
constexpr int headerMarkerOffset = 1;
constexpr char headerMarker = 0x01;
constexpr int versionOffset = 0x14;
constexpr char versionJet4 = 0x01;
constexpr int engineNameOffset = 0x04;
constexpr int engineNameLength = 15;

// The block from 0x18 is RC4-encoded with a fixed key; 126 bytes in Jet 3,
// 128 bytes from Jet 4 on.
constexpr int maskedBlockOffset = 0x18;
constexpr int maskedBlockLengthJet3 = 126;
constexpr int maskedBlockLengthJet4 = 128;
constexpr std::array<unsigned char, 4> maskedBlockKey = {0xc7, 0xda, 0x39, 0x6b};

// Offsets inside the decoded header.
constexpr int sortOrderOffsetJet3 = 0x3a; // 2 bytes
constexpr int codePageOffset = 0x3c;      // 2 bytes
constexpr int encodingKeyOffset = 0x3e;   // 4 bytes
constexpr int passwordOffset = 0x42;
constexpr int passwordBytesJet3 = 20;     // 8-bit characters
constexpr int passwordBytesJet4 = 40;     // 20 UCS-2 characters
constexpr int sortOrderOffsetJet4 = 0x6e; // 4 bytes
constexpr int creationDateOffset = 0x72;  // 8-byte double, Jet 4 and later

constexpr int maxPasswordCharacters = 20;

// The engine's version text follows the encoded block ("4.0" in Jet 4).
constexpr int engineVersionTextOffset = 0x9c;

// Jet 4 masks the password further with the whole days of the creation
// date, as a 32-bit little-endian integer repeated over the 40 bytes.
std::array<unsigned char, 4> passwordDateMask(double creationDate);

} // namespace jet::headerformat
