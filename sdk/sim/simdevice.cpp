#include "simdevice.h"

namespace tssdk::sim {

SimDevice::SimDevice(std::shared_ptr<SimCamera> camera, uint64_t id)
    : camera_(std::move(camera)), id_(id), generation_(camera_->generation())
{
}

SimDevice::~SimDevice()
{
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
        generation_ = generation;
        open_ = true;
    }
    return status;
}

int SimDevice::close()
{
    open_ = false;
    return camera_->close(id_, generation_);
}

int SimDevice::info(_TSR_DeviceInfo& out)
{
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

void SimDevice::setLinkSink(LinkSink sink) { camera_->setLinkSink(id_, std::move(sink)); }

int SimDevice::executeCommand(const std::string& name)
{
    return camera_->execute(id_, generation_, name);
}

int SimDevice::setBool(const std::string& name, bool value)
{
    return write(name, [&](FeatureTable& t) { return t.setBool(name, value); });
}

int SimDevice::getBool(const std::string& name, bool& value)
{
    return read([&](const FeatureTable& t) { return t.getBool(name, value); });
}

int SimDevice::setEnumSymbol(const std::string& name, const std::string& symbol)
{
    return write(name, [&](FeatureTable& t) { return t.setEnumSymbol(name, symbol); });
}

int SimDevice::getEnumSymbol(const std::string& name, std::string& symbol)
{
    return read([&](const FeatureTable& t) { return t.getEnumSymbol(name, symbol); });
}

int SimDevice::setEnumValue(const std::string& name, int64_t value)
{
    return write(name, [&](FeatureTable& t) { return t.setEnumValue(name, value); });
}

int SimDevice::getEnumValue(const std::string& name, int64_t& value)
{
    return read([&](const FeatureTable& t) { return t.getEnumValue(name, value); });
}

int SimDevice::setInt(const std::string& name, int64_t value)
{
    return write(name, [&](FeatureTable& t) { return t.setInt(name, value); });
}

int SimDevice::getInt(const std::string& name, int64_t& value)
{
    return camera_->reportedInt(id_, generation_, name, value);
}

int SimDevice::getIntMin(const std::string& name, int64_t& value)
{
    return read([&](const FeatureTable& t) { return t.getIntMin(name, value); });
}

int SimDevice::getIntMax(const std::string& name, int64_t& value)
{
    return read([&](const FeatureTable& t) { return t.getIntMax(name, value); });
}

int SimDevice::setDouble(const std::string& name, double value)
{
    return write(name, [&](FeatureTable& t) { return t.setFloat(name, value); });
}

int SimDevice::getDouble(const std::string& name, double& value)
{
    return read([&](const FeatureTable& t) { return t.getFloat(name, value); });
}

int SimDevice::getDoubleMin(const std::string& name, double& value)
{
    return read([&](const FeatureTable& t) { return t.getFloatMin(name, value); });
}

int SimDevice::getDoubleMax(const std::string& name, double& value)
{
    return read([&](const FeatureTable& t) { return t.getFloatMax(name, value); });
}

int SimDevice::setString(const std::string& name, const std::string& value)
{
    return write(name, [&](FeatureTable& t) { return t.setString(name, value); });
}

int SimDevice::getString(const std::string& name, std::string& value)
{
    return read([&](const FeatureTable& t) { return t.getString(name, value); });
}

int SimDevice::forceIp(const std::string& ip, const std::string& subnetMask,
                       const std::string& gateway)
{
    return camera_->forceIp(id_, generation_, open_, ip, subnetMask, gateway);
}

}  // namespace tssdk::sim
