/*
 * Tells a held key's repeated presses from fresh ones by remembering, for each key, whether it is
 * down and when it was last pressed and released. An application-wide event filter feeds this
 * memory before the receivers get the event. A receiver asking later about the same press gets the
 * stored verdict, recognised by its time stamp.
 */
#include "key_repeats.h"

#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>

namespace ui {

namespace {

class KeyRepeatWatch : public QObject {
public:
    using QObject::QObject;

    // Idempotent: a press delivered to several receivers (it goes on to the
    // parent when a control does not use it) is judged once.
    bool isRepeat(const QKeyEvent& press) {
        KeyState& key = keys_[keyId(press)];
        const quint64 time = press.timestamp();
        if (key.down && key.pressedAt == time)
            return key.pressRepeats || press.isAutoRepeat();
        // A release and a press both stamped 5000 make a repeat. Zero is left out because
        // releasedAt starts at 0, so a press without a time stamp would seem paired.
        const bool pairedWithRelease = time != 0 && key.releasedAt == time;
        key.pressRepeats = press.isAutoRepeat() || key.down || pairedWithRelease;
        key.down = true;
        key.pressedAt = time;
        return key.pressRepeats;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            isRepeat(static_cast<const QKeyEvent&>(*event));
            break;
        case QEvent::KeyRelease: {
            const auto& release = static_cast<const QKeyEvent&>(*event);
            KeyState& key = keys_[keyId(release)];
            key.down = false;
            key.releasedAt = release.timestamp();
            break;
        }
        case QEvent::ApplicationStateChange:
            // Keys released while another program had the keyboard were
            // never seen released.
            if (watched == QCoreApplication::instance())
                keys_.clear();
            break;
        default:
            break;
        }
        // Nothing is consumed: every event goes on to its receiver.
        return false;
    }

private:
    struct KeyState {
        bool down = false;
        bool pressRepeats = false;
        quint64 pressedAt = 0;
        quint64 releasedAt = 0;
    };

    // The scan code stays the same when Shift changes between press and release, while key() may
    // not.
    static quint32 keyId(const QKeyEvent& key) {
        return key.nativeScanCode() != 0 ? key.nativeScanCode() : quint32(key.key());
    }

    QHash<quint32, KeyState> keys_;
};

QPointer<KeyRepeatWatch>& watch() {
    // The application owns the watch; the QPointer turns null when it is destroyed.
    static QPointer<KeyRepeatWatch> instance;
    return instance;
}

} // namespace

void watchKeyRepeats() {
    QCoreApplication* app = QCoreApplication::instance();
    if (watch() || !app)
        return;
    watch() = new KeyRepeatWatch(app);
    app->installEventFilter(watch());
}

bool isKeyRepeat(const QKeyEvent& press) {
    return watch() ? watch()->isRepeat(press) : press.isAutoRepeat();
}

} // namespace ui
