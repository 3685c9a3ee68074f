// One simulated camera of a given size, opened through the plugin as a host
// opens it: a factory instance, CreateNewCamera, CameraOpen.
#ifndef BENCHCAMERA_H
#define BENCHCAMERA_H

#include <QString>
#include <memory>

#include "framesizes.h"
#include "tarsiercamera.h"

class BenchCamera {
public:
    // Loads a scene holding only this camera; maxFrameRate is the camera's
    // highest frame rate, which speed step 4 selects.
    BenchCamera(const FrameSize& size, double maxFrameRate);
    ~BenchCamera();
    BenchCamera(const BenchCamera&) = delete;
    BenchCamera& operator=(const BenchCamera&) = delete;

    // Empty when the camera is open; otherwise what went wrong.
    const QString& error() const { return failure; }
    TarsierCamera& camera() { return *opened; }

    static constexpr const char* key = "TSR-BENCH-CAM-0001";

private:
    TarsierCamera factory;
    std::unique_ptr<TarsierCamera> opened;
    QString failure;
};

#endif  // BENCHCAMERA_H
