#pragma once

#include <QImage>
#include <QWidget>

// The picture control: draws its picture at the picture's own pixel size from
// the top-left corner, neither stretched nor centred, cut off at its edges;
// where the picture is smaller, the window shows through.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    void setPicture(const QImage& image); // kept in the screen's pixel format
    const QImage& picture() const { return picture_; }
    bool hasPicture() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};
