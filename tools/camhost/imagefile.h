// Frames as images, and saving them as PNG or PGM, chosen by the file's extension.
#ifndef CAMHOST_IMAGEFILE_H
#define CAMHOST_IMAGEFILE_H

#include <QImage>
#include <QString>

#include "camerasession.h"

enum class ImageType { Png, Pgm, Unknown };

ImageType imageTypeOf(const QString& path);

// The frame as an image that shares its pixels: 8-bit grey, or 32-bit RGB for
// the plugin's four-byte colour pixels.
QImage frameImage(const Frame& frame);

// Writes the frame (PGM only for Mono8 frames); an empty result on success, otherwise why it
// failed.
QString saveImage(const QString& path, const Frame& frame);

#endif  // CAMHOST_IMAGEFILE_H
