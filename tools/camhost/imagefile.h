// Saving a Mono8 frame as PNG or PGM, chosen by the file's extension.
#ifndef CAMHOST_IMAGEFILE_H
#define CAMHOST_IMAGEFILE_H

#include <QString>

#include "camerasession.h"

enum class ImageType { Png, Pgm, Unknown };

ImageType imageTypeOf(const QString& path);

// Writes the frame; an empty result on success, otherwise why it failed.
QString saveImage(const QString& path, const Frame& frame);

#endif  // CAMHOST_IMAGEFILE_H
