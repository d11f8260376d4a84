/*
 * Rescales a window laid out for a 1024 x 768 screen to the size of the primary screen: rectangles
 * by separate horizontal and vertical factors, fonts by the smaller of the two. An adaptation
 * computes the factors, scales the fonts, records the rectangles in one walk over the controls and
 * applies the scaled ones in a second walk. The two walks share bounds_ and index_ and match
 * rectangles to controls by visiting order alone, so both must visit the same controls in the same
 * order. A failure at any step leaves AdaptToScreen as one std::runtime_error, which Create
 * absorbs.
 */
#include "ScreenDistinguish.h"

#include "extended_arithmetic.h"
#include "font_points.h"

#include "ui/screen.h"

#include <QFont>
#include <QMargins>
#include <QMetaProperty>
#include <QRect>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

const char kAdaptationFailed[] = "屏幕分辨率自适应调整出现错误。";

// The bounds list lives for one adaptation: empty at its start, released
// with all its rectangles at its end, whichever way it ends.
template <typename List> class BoundsListScope {
public:
    BoundsListScope(List& list, std::size_t& index) : list_(list), index_(index) { release(); }
    ~BoundsListScope() { release(); }
    BoundsListScope(const BoundsListScope&) = delete;
    BoundsListScope& operator=(const BoundsListScope&) = delete;

private:
    void release() {
        // Swapping with a temporary also frees the storage; clear() would keep the capacity.
        List().swap(list_);
        index_ = 0;
    }
    List& list_;
    std::size_t& index_;
};

// The component's "FONT" property (letter case ignored) when it holds a font.
bool findFontProperty(const QObject* component, QMetaProperty& found) {
    const QMetaObject* meta = component->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (QLatin1String(property.name()).compare(QLatin1String("FONT"), Qt::CaseInsensitive) ==
                0 &&
            property.isReadable() && property.isWritable() &&
            property.userType() == QMetaType::QFont) {
            found = property;
            return true;
        }
    }
    return false;
}

// The controls a container holds, in its child order. Separate windows
// parented to it are not controls inside it.
QList<QWidget*> childControls(const QWidget* container) {
    QList<QWidget*> controls;
    for (QObject* child : container->children()) {
        // Children that are not widgets, such as layouts and actions, give null here and are
        // dropped.
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow())
            controls.append(widget);
    }
    return controls;
}

std::int32_t toInt32(std::int64_t value, const char* message) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        throw std::range_error(message);
    return static_cast<std::int32_t>(value);
}

// Edges are scaled, not widths, so controls that touch in the design still touch afterwards. With
// a factor of 1366 / 1024, edges 100 and 200 become 133 and 267, a width of 134, where scaling the
// width 100 itself would give 133.
std::int32_t scaledCoordinate(std::int32_t coordinate, double scale) {
    const auto product = adapt::roundedExtendedProduct(coordinate, scale);
    if (!product)
        throw std::range_error("控件位置超出范围。");
    return toInt32(*product, "控件位置超出范围。");
}

} // namespace

TfmForm::TfmForm(QWidget* owner) : QWidget(owner, Qt::Window) {}

// A control without the property yields an empty string and counts as not aligned, as does a null
// pointer.
bool TfmForm::isClientAligned(const QWidget* control) {
    return control && control->property("align").toString() == QLatin1String("alClient");
}

void TfmForm::Create() {
    VertScale = 1.0;
    HorzScale = 1.0;
    if (!Adjusted) {
        try {
            AdaptToScreen();
            // Also reached when the screen has the designed size and nothing was moved, so a later
            // call does not adapt again.
            Adjusted = true;
        } catch (...) {
            // The window keeps whatever the adaptation reached; nothing is shown.
            Adjusted = false;
        }
    }
}

void TfmForm::AdaptToScreen() {
    BoundsListScope<std::vector<Bounds>> boundsList(bounds_, index_);
    try {
        const QSize screen = ui::primaryScreenSize();
        if (screen.width() != DesignWidth || screen.height() != DesignHeight) {
            ComputeScales();
            ScaleFonts();
            CollectBounds(this);
            index_ = 0;
            ApplyBounds(this);
        }
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string(kAdaptationFailed) + error.what());
    } catch (...) {
        throw std::runtime_error(kAdaptationFailed);
    }
}

void TfmForm::ComputeScales() {
    // Fonts are given in pixels and all sizes are taken at 96 pixels per
    // inch, so there is no scaling by the system's text size to switch off.
    const QSize screen = ui::primaryScreenSize();
    // A zero size would give a zero factor and collapse the rectangles to nothing.
    if (screen.width() <= 0 || screen.height() <= 0)
        throw std::range_error("屏幕尺寸无效。");
    VertScale = adapt::extendedQuotient(screen.height(), DesignHeight);
    HorzScale = adapt::extendedQuotient(screen.width(), DesignWidth);
    // The smaller factor keeps text within controls that grow less in one direction: on a 1366 x
    // 768 screen the factors are about 1.334 and 1, and fonts keep their size.
    FontScale_ = VertScale < HorzScale ? VertScale : HorzScale;
}

void TfmForm::ScaleFonts() {
    // These are the window's direct children only; controls nested deeper are not written to here.
    const QObjectList owned = children();
    for (auto i = owned.size() - 1; i >= 0; --i) {
        QObject* component = owned.at(i);
        QMetaProperty fontProperty;
        if (!findFontProperty(component, fontProperty))
            continue;
        // The read gives a copy of the font, so the changed font has to be written back below.
        QFont font = fontProperty.read(component).value<QFont>();
        // Rounds to whole points, then to whole pixels: at a factor of 1.25 a 12 pixel font is 9
        // points, 11.25 rounds to 11, and 11 points become 15 pixels.
        const auto points =
            adapt::roundedExtendedProduct(adapt::fontSizeInPoints(font), FontScale_);
        if (!points)
            throw std::range_error("字体大小超出范围。");
        adapt::setFontSizeInPoints(font, toInt32(*points, "字体大小超出范围。"));
        fontProperty.write(component, font);
    }
}

void TfmForm::SetDesignedBounds(const QRect& bounds) {
    designedBounds_ = bounds;
    // The native window is made with them, and then its frame is known.
    setGeometry(bounds);
    // Without the native window the frame widths may still read as zero, and the outer bounds
    // would be taken for the client area.
    create();
    SetOuterBounds(bounds);
}

void TfmForm::SetOuterBounds(const QRect& bounds) {
    const Qt::WindowStates state = windowState();
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    // QRect's right() and bottom() lie one pixel inside the edge, but in both rectangles alike, so
    // the differences are the true frame widths.
    const QMargins frameWidths(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
    // setGeometry sets the client area, so the frame is taken off first: with a frame of 8 pixels
    // and 31 at the top, 800 x 600 at (100, 100) gives a client area of 784 x 561 at (108, 131).
    setGeometry(bounds.marginsRemoved(frameWidths));
    // Qt makes a maximized window a normal one when its geometry is set.
    if (windowState() != state)
        setWindowState(state);
}

// Records the control before its children, depth first; ApplyBounds relies on this order.
void TfmForm::CollectBounds(QWidget* control) {
    QRect g = control->geometry();
    if (control == this)
        g = designedBounds_.isNull() ? frameGeometry() : designedBounds_;
    // The edge is x + width, one more than QRect::right(), and is summed in 64 bits so that the
    // range check sees the true value.
    const std::int64_t right = std::int64_t{g.x()} + g.width();
    const std::int64_t bottom = std::int64_t{g.y()} + g.height();
    bounds_.push_back(Bounds{g.x(), g.y(), toInt32(right, "控件位置超出范围。"),
                             toInt32(bottom, "控件位置超出范围。")});
    for (QWidget* child : childControls(control))
        CollectBounds(child);
}

void TfmForm::ApplyBounds(QWidget* control) {
    // Guards the read below when a control was added since the rectangles were recorded.
    if (index_ >= bounds_.size())
        throw std::logic_error("调整过程中控件数目发生了变化。");
    if (!isClientAligned(control)) {
        const Bounds& designed = bounds_[index_];
        const std::int32_t left = scaledCoordinate(designed.left, HorzScale);
        const std::int32_t top = scaledCoordinate(designed.top, VertScale);
        const std::int32_t right = scaledCoordinate(designed.right, HorzScale);
        const std::int32_t bottom = scaledCoordinate(designed.bottom, VertScale);
        // Two edges that each fit in 32 bits can still lie further apart than 32 bits hold.
        const std::int32_t width = toInt32(std::int64_t{right} - left, "控件位置超出范围。");
        const std::int32_t height = toInt32(std::int64_t{bottom} - top, "控件位置超出范围。");
        SetControlBounds(control, QRect(left, top, width, height));
    }
    // Counts aligned controls too: they were recorded, and skipping their entry would give every
    // later control its predecessor's rectangle.
    ++index_;
    for (QWidget* child : childControls(control))
        ApplyBounds(child);
}

void TfmForm::SetControlBounds(QWidget* control, const QRect& bounds) {
    if (control == this)
        SetOuterBounds(bounds);
    else
        control->setGeometry(bounds);
}
