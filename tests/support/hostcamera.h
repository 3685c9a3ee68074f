// Camera objects of the plugin, made as a host makes them. The plugin's
// objects come from each test's own link of tarsier_plugin.
#ifndef TARSIER_TESTS_HOSTCAMERA_H
#define TARSIER_TESTS_HOSTCAMERA_H

#include <QByteArray>
#include <memory>

#include "tarsiercamera.h"

// A camera object made from a discovery record holding only the key.
std::unique_ptr<TarsierCamera> hostCamera(const QByteArray& key);

#endif  // TARSIER_TESTS_HOSTCAMERA_H
