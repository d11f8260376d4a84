#pragma once

// Where Qt 5.15 and Qt 6 differ for reading pictures.

#include <QImageReader>
#include <QtGlobal>

namespace pic {

// Qt 6 refuses pictures above an allocation limit (128 MB by default); Qt 5
// has none, so there the size checks before decoding are the only bound.
inline void setImageAllocationLimit(int megabytes) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QImageReader::setAllocationLimit(megabytes);
#else
    Q_UNUSED(megabytes)
#endif
}

} // namespace pic
