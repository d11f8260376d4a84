#pragma once

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <vector>

// Base class of the program's windows. A window is laid out in pixels for a
// 1024 x 768 screen; on any other screen its construction rescales the
// window, every control and every owned component's font, once, before the
// window's creation handler runs.
class TfmForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 1024;
    static constexpr int DesignHeight = 768;

    // The window is always a top-level window; the owner only owns it.
    explicit TfmForm(QWidget* owner = nullptr);

    double HorzScale = 1.0;
    double VertScale = 1.0;
    bool Adjusted = false;

    // Adapts the window to the screen; throws std::runtime_error with the
    // message "屏幕分辨率自适应调整出现错误。" followed by the cause.
    void AdaptToScreen();

    // A control is aligned to fill its parent's client area when it carries
    // the dynamic property "align" with the value "alClient".
    static bool isClientAligned(const QWidget* control);

    // The window's designed outer bounds, given to it now and kept for the
    // adaptation, which scales the window from them whatever the platform
    // made of its size in the meantime (Windows fits a window larger than
    // the screen to it).
    void SetDesignedBounds(const QRect& bounds);

    // Gives the window its outer bounds, frame included as far as the
    // platform knows the frame before the window is shown (Windows and the
    // offscreen platform do once the native window exists; X11 does not
    // until a window manager has framed the window), keeping its state: a
    // maximized window stays maximized, the bounds being those it takes when
    // it is restored.
    void SetOuterBounds(const QRect& bounds);

protected:
    // The part of construction that follows the loading of the designed
    // layout: a derived window calls it once its controls exist, before its
    // creation handler.
    void Create();

    // Gives a control its new bounds in one call (the window itself its
    // outer bounds). A window may override it to refuse bounds by throwing;
    // the adaptation then stops there.
    virtual void SetControlBounds(QWidget* control, const QRect& bounds);

private:
    // A control's rectangle as left, top, right, bottom; right = left + width
    // and bottom = top + height.
    struct Bounds {
        std::int32_t left;
        std::int32_t top;
        std::int32_t right;
        std::int32_t bottom;
    };

    void ComputeScales();
    void ScaleFonts();
    void CollectBounds(QWidget* control);
    void ApplyBounds(QWidget* control);

    // Values shared by the steps of one adaptation only.
    double FontScale_ = 1.0;
    std::vector<Bounds> bounds_;
    QRect designedBounds_; // null until SetDesignedBounds
    std::size_t index_ = 0;
};
