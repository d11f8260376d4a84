#pragma once

#include <QRect>
#include <QWidget>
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

protected:
    // The part of construction that follows the loading of the designed
    // layout: a derived window calls it once its controls exist, before its
    // creation handler.
    void Create();

private:
    void ComputeScales();
    void ScaleFonts();
    void CollectBounds(QWidget* control);
    void ApplyBounds(QWidget* control);

    double FontScale_ = 1.0;
    std::vector<QRect> bounds_;
    std::size_t index_ = 0;
};
