/*
 * Ties one handle to a shared camera by passing the handle's id and the generation it got at open
 * with the calls it forwards, so the camera can tell whose call it is and whether that opening
 * still holds. The only state kept here is that generation, the open flag and the socket buffer
 * size. A successful open sets all three; close resets only the flag.
 */
#include "simdevice.h"

namespace tssdk::sim {

SimDevice::SimDevice(std::shared_ptr<SimCamera> camera, uint64_t id)
    : camera_(std::move(camera)), id_(id), generation_(camera_->generation())
{
}

SimDevice::~SimDevice()
{
    // The sink goes first, so that closing the camera below cannot report to a handle that is
    // being destroyed.
    camera_->setLinkSink(id_, LinkSink());
    if (open_) {
        camera_->close(id_, generation_);
    }
}

int SimDevice::open(int access)
{
    uint64_t generation = 0;
    const int status = camera_->open(id_, access, generation);
    if (status == TSR_OK) {
        // Changed only on success: a refused open leaves an earlier opening and its generation as
        // they were.
        generation_ = generation;
        socketBuffer_ = TSR_STREAM_SOCKET_BUFFER_DEFAULT;
        open_ = true;
    }
    return status;
}

int SimDevice::close()
{
    // Cleared whatever the camera answers, so the destructor does not close a second time.
    open_ = false;
    return camera_->close(id_, generation_);
}

int SimDevice::info(_TSR_DeviceInfo& out)
{
    // An open device is refused once the camera's generation has moved on, say from 3 to 4, even
    // if the camera is visible again. A device that is not open needs only a visible camera.
    if (open_ && camera_->generation() != generation_) {
        return TSR_E_NOT_CONNECTED;
    }
    if (!camera_->visible()) {
        return TSR_E_NOT_CONNECTED;
    }
    camera_->info(out);
    return TSR_OK;
}

int SimDevice::startStream(FrameSink sink)
{
    return camera_->startStream(id_, generation_, std::move(sink));
}

int SimDevice::stopStream() { return camera_->stopStream(id_, generation_); }

int SimDevice::statistics(_TSR_StreamStatistics& out)
{
    return camera_->statistics(id_, generation_, out);
}

int SimDevice::setSocketBuffer(uint32_t bytes)
{
    const int status = camera_->check(id_, generation_);
    if (status == TSR_OK) {
        socketBuffer_ = bytes;
    }
    return status;
}

int SimDevice::socketBuffer(uint32_t& out)
{
    const int status = camera_->check(id_, generation_);
    if (status == TSR_OK) {
        out = socketBuffer_;
    }
    return status;
}

void SimDevice::setLinkSink(LinkSink sink) { camera_->setLinkSink(id_, std::move(sink)); }

int SimDevice::feature(const std::string& name, FeatureUse use,
                       const std::function<int(FeatureNode&)>& op)
{
    return camera_->feature(id_, generation_.load(), name, use, op);
}

int SimDevice::featureNames(std::vector<std::string>& out)
{
    return camera_->featureNames(id_, generation_.load(), out);
}

int SimDevice::forceIp(const std::string& ip, const std::string& subnetMask,
                       const std::string& gateway)
{
    return camera_->forceIp(id_, generation_, open_, ip, subnetMask, gateway);
}

}  // namespace tssdk::sim
