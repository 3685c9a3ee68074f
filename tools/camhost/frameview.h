// The live view's picture: the latest frame scaled into the widget with its
// aspect kept, or at one screen pixel per image pixel; and the value of the
// pixel under the mouse pointer.
#ifndef CAMHOST_FRAMEVIEW_H
#define CAMHOST_FRAMEVIEW_H

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class FrameView : public QWidget {
    Q_OBJECT

public:
    explicit FrameView(QWidget* parent = nullptr);

    // The view keeps its own copy.
    void showImage(const QImage& image);
    QImage image() const;
    // At 1:1 the widget takes the image's size (for a scroll area to hold it).
    void setActualSize(bool on);
    QSize sizeHint() const override;

signals:
    // "pixel (x, y) = value" for the pixel under the pointer; empty when the
    // pointer is off the image.
    void pointed(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect imageRect() const;
    void describePointer();

    QImage current;
    bool actualSize = false;
    QPoint pointer;
    bool pointerInside = false;
};

#endif  // CAMHOST_FRAMEVIEW_H
