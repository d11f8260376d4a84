#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// A label that sizes itself to its text and font, keeping its top-left
// corner, and is drawn on the window's colour (no background of its own).
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr);

    // Sets the text and takes the size of the new text.
    void setText(const QString& text);

    // Width and height of the current text in the current font.
    QSize textExtent() const;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitToText();
};

// A single-line edit field with a flat one-pixel border.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A plain push button with a text and no picture.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);
};
