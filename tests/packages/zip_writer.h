#pragma once

// Zip files written by minizip's writer.

#include <QByteArray>
#include <vector>

namespace testpackages {

struct ZipEntry {
    QByteArray name;
    QByteArray bytes;
};

enum class ZipMethod { Deflated, Stored };

// The zip file of `entries`, in their order. Throws std::runtime_error when
// it cannot be written.
QByteArray zipOf(const std::vector<ZipEntry>& entries, ZipMethod method = ZipMethod::Deflated);

} // namespace testpackages
