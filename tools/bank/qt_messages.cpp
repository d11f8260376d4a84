/*
 * Replaces Qt's message handler with one that discards everything but fatal messages.
 */
#include "qt_messages.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace bank {

namespace {

void dropUnlessFatal(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Qt aborts after the handler returns from a fatal message, so its text is printed first.
    if (type != QtFatalMsg)
        return;
    const QByteArray bytes = message.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

} // namespace

void silenceQtMessages() {
    qInstallMessageHandler(dropUnlessFatal);
}

} // namespace bank
