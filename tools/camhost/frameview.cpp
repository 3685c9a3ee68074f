/*
 * Keeps a copy of the latest image, paints it and reports the pixel under the mouse. Painting and
 * pointer lookup both go through imageRect, so the reported pixel matches the place where the
 * picture is drawn.
 */
#include "frameview.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Not grey, so the picture's edges stay visible against it.
const QColor background(28, 34, 48);

QString pixelValue(const QImage& image, const QPoint& at)
{
    const QRgb rgb = image.pixel(at);
    if (image.format() == QImage::Format_Grayscale8) return QString::number(qGray(rgb));
    return QStringLiteral("%1 %2 %3 (RGB)").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
}

}  // namespace

FrameView::FrameView(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    // Qt no longer clears the widget before painting, so paintEvent must fill all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FrameView::showImage(const QImage& image)
{
    // A QImage may only wrap its caller's buffer; the deep copy outlives it.
    current = image.copy();
    if (actualSize && size() != current.size()) resize(current.size());
    update();
    // The value under a resting pointer changes with each image, without a mouse event.
    if (pointerInside) describePointer();
}

QImage FrameView::image() const { return current; }

void FrameView::setActualSize(bool on)
{
    actualSize = on;
    if (actualSize) resize(current.size());
    update();
}

QSize FrameView::sizeHint() const { return current.isNull() ? QSize(640, 480) : current.size(); }

QRect FrameView::imageRect() const
{
    if (current.isNull()) return {};
    if (actualSize) return QRect(QPoint(0, 0), current.size());
    const QSize scaled = current.size().scaled(size(), Qt::KeepAspectRatio);
    // Centred: a 1280 x 960 image in an 800 x 480 widget becomes 640 x 480 at (80, 0).
    return QRect(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
}

void FrameView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), background);
    // Nearest pixels: a camera view shows what the sensor gave, not a smoothed guess.
    if (!current.isNull()) painter.drawImage(imageRect(), current);
}

void FrameView::mouseMoveEvent(QMouseEvent* event)
{
    pointer = event->pos();
    pointerInside = true;
    describePointer();
}

void FrameView::leaveEvent(QEvent*)
{
    pointerInside = false;
    emit pointed(QString());
}

void FrameView::describePointer()
{
    const QRect shown = imageRect();
    // With no image the rectangle is empty and contains nothing, which also keeps the divisions
    // below from dividing by zero.
    if (!shown.contains(pointer)) {
        emit pointed(QString());
        return;
    }
    // Multiplies before dividing to keep precision: in the 800 x 480 case, pointer x 400 gives
    // (400 - 80) * 1280 / 640 = 640.
    const QPoint at((pointer.x() - shown.x()) * current.width() / shown.width(),
                    (pointer.y() - shown.y()) * current.height() / shown.height());
    emit pointed(
        QStringLiteral("pixel (%1, %2) = %3").arg(at.x()).arg(at.y()).arg(pixelValue(current, at)));
}
