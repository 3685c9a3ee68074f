/*
 * Runs one GigE Vision camera on Aravis's fake camera and gives it the identity, addresses and
 * register values that a CameraSpec asks for. parseCameraSpec() turns the command-line text into
 * that spec; start() then creates the fake and configure() writes its registers. stop() drops the
 * fake together with its registers, so a later start() begins from the factory state again. A
 * mutex guards the fake's pointer in start(), stop() and the register accesses, as the FORCEIP
 * responder calls in from its own thread.
 */
#include "peercamera.h"

#include <arpa/inet.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

namespace {

// Bootstrap registers.
constexpr uint32_t kMacHigh = 0x08;
constexpr uint32_t kMacLow = 0x0c;
constexpr uint32_t kCurrentIp = 0x24;
constexpr uint32_t kCurrentMask = 0x34;
constexpr uint32_t kCurrentGateway = 0x44;
constexpr uint32_t kVendorName = 0x48;
constexpr uint32_t kModelName = 0x68;
constexpr uint32_t kDeviceVersion = 0x88;
constexpr uint32_t kManufacturerInfo = 0xa8;

// Registers of our GenICam description, in their factory state.
struct RegisterDefault {
    uint32_t address;
    uint32_t value;
};
// configure() writes these on each successful start. Width and height, at 0x100 and 0x104, are not
// in the table because they come from the spec.
constexpr RegisterDefault kFactory[] = {
    {0x110, 4},           // GainRaw
    {0x120, 10000},       // ExposureTime, microseconds
    {0x128, 0x01100007},  // PixelFormat Mono16: the plugin has to choose Mono8
    {0x12c, 1},           // AcquisitionMode Continuous
    {0x138, 40000},       // 25 frames per second
    {0x300, 0},           // TriggerMode Off
    {0x304, 0},           // TriggerSource Line1
    {0x1000, 0},          // ReverseX
    {0x1004, 0},          // ReverseY
    {0x1008, 0},          // AcquisitionFrameRateEnable
    {0x100c, 0},          // SharpnessEnabled Off
    {0x1010, 128},        // Sharpness
    {0x1020, 0},          // UserSetSelector Default
    {0x1028, 0},          // UserSetDefault Default
};
constexpr uint32_t kGamma = 0x1018;  // a big-endian double
constexpr double kFactoryGamma = 1.0;
constexpr uint32_t kFactoryMask = 0xff000000;
constexpr uint32_t kFactoryGateway = 0x7f0000fe;  // 127.0.0.254

bool parseAddress(const std::string& text, uint32_t& out)
{
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1) {
        return false;
    }
    out = ntohl(address.s_addr);
    return true;
}

bool parseNumber(const std::string& text, uint32_t& out)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    // The accepted range is 1 to 4096. The end pointer rejects trailing characters, as in "64x",
    // and a negative number such as -5 wraps to a huge value that the upper limit rejects.
    if (text.empty() || *end != '\0' || value == 0 || value > 4096) {
        return false;
    }
    out = static_cast<uint32_t>(value);
    return true;
}

// Every frame is the same ramp, shifted by the frame id, so that a frame
// with bytes from two frames, or lost bytes, shows. The fake allocates each
// buffer for the whole image, which it has not yet marked as received.
void fillRamp(ArvBuffer* buffer, void*, guint32, guint32, ArvPixelFormat format)
{
    size_t ignored = 0;
    auto* data = static_cast<uint8_t*>(const_cast<void*>(arv_buffer_get_data(buffer, &ignored)));
    const int width = arv_buffer_get_image_width(buffer);
    const int height = arv_buffer_get_image_height(buffer);
    if (data == nullptr || width <= 0 || height <= 0) {
        return;
    }
    // This is the row length in the requested format: 640 pixels of Mono16 give 640 * 16 / 8 =
    // 1280 bytes.
    const size_t rowBytes = size_t(width) * ARV_PIXEL_FORMAT_BIT_PER_PIXEL(format) / 8;
    const uint32_t seed = static_cast<uint32_t>(arv_buffer_get_frame_id(buffer));
    for (size_t row = 0; row < size_t(height); ++row) {
        uint8_t* line = data + row * rowBytes;
        for (size_t column = 0; column < rowBytes; ++column) {
            // The cast keeps the sum modulo 256: in frame 3, row 2, column 1 holds 6, and the same
            // byte is 7 in frame 4.
            line[column] = static_cast<uint8_t>(seed + row + column);
        }
    }
}

void writeText(ArvFakeCamera* camera, uint32_t address, size_t size, const std::string& text)
{
    // At most size - 1 characters are kept, 31 for a 32-byte field, so the text always ends in a
    // zero. Padding to the full size also clears whatever the register held before.
    std::string field = text.substr(0, size - 1);
    field.resize(size, '\0');
    arv_fake_camera_write_memory(camera, address, static_cast<guint32>(size), field.data());
}

}  // namespace

// Fields are split at commas and then at the first equals sign, so a value may contain "=" but not
// a comma. A repeated key takes the later value. On failure spec may already be partly filled. The
// MAC is not checked here but in configure().
bool parseCameraSpec(const std::string& text, CameraSpec& spec, std::string& error)
{
    std::istringstream fields(text);
    std::string field;
    while (std::getline(fields, field, ',')) {
        const size_t equals = field.find('=');
        const std::string key = field.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : field.substr(equals + 1);
        uint32_t ignored = 0;
        bool good = true;
        if (key == "address") {
            spec.address = value;
            good = parseAddress(value, ignored);
        } else if (key == "serial") {
            spec.serial = value;
            good = !value.empty();
        } else if (key == "mac") {
            spec.mac = value;
        } else if (key == "vendor") {
            spec.vendor = value;
        } else if (key == "model") {
            spec.model = value;
        } else if (key == "info") {
            spec.info = value;
        } else if (key == "claim") {
            spec.claim = value;
            good = parseAddress(value, ignored);
        } else if (key == "width") {
            good = parseNumber(value, spec.width);
        } else if (key == "height") {
            good = parseNumber(value, spec.height);
        } else {
            error = "unknown camera key '" + key + "'";
            return false;
        }
        if (!good) {
            error = "bad value for " + key + ": '" + value + "'";
            return false;
        }
    }
    if (spec.address.empty() || spec.serial.empty()) {
        error = "a camera needs address= and serial=";
        return false;
    }
    return true;
}

PeerCamera::PeerCamera(CameraSpec spec, std::string genicamFile)
    : spec_(std::move(spec)), genicamFile_(std::move(genicamFile))
{
}

PeerCamera::~PeerCamera() { stop(); }

bool PeerCamera::start(std::string& error)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Starting a running camera succeeds and changes nothing, so addresses forced on it stay.
    if (camera_ != nullptr) {
        return true;
    }
    camera_ = arv_gv_fake_camera_new_full(spec_.address.c_str(), spec_.serial.c_str(),
                                          genicamFile_.c_str());
    if (camera_ == nullptr || !arv_gv_fake_camera_is_running(camera_)) {
        error = "the fake camera did not start on " + spec_.address;
        if (camera_ != nullptr) {
            g_object_unref(camera_);
            camera_ = nullptr;
        }
        return false;
    }
    if (!configure(error)) {
        g_object_unref(camera_);
        camera_ = nullptr;
        return false;
    }
    return true;
}

bool PeerCamera::configure(std::string& error)
{
    // start() calls this with mutex_ already locked, so nothing in here may lock it again.
    ArvFakeCamera* camera = arv_gv_fake_camera_get_fake_camera(camera_);
    // The fake writes its own address once its thread runs; ours go after it.
    uint32_t ownAddress = 0;
    // There are at most 200 waits of 10 ms, about two seconds. Writing sooner would let the fake's
    // thread overwrite the claimed address.
    for (int wait = 0; wait < 200 && ownAddress == 0; ++wait) {
        arv_fake_camera_read_register(camera, kCurrentIp, &ownAddress);
        if (ownAddress == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (ownAddress == 0) {
        error = "the fake camera on " + spec_.address + " never took its address";
        return false;
    }
    unsigned int mac[6];
    if (std::sscanf(spec_.mac.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x", &mac[0], &mac[1], &mac[2],
                    &mac[3], &mac[4], &mac[5]) != 6) {
        error = "bad MAC " + spec_.mac;
        return false;
    }
    // For 02:54:53:00:00:01 the high register gets 0x0254 and the low one 0x53000001.
    arv_fake_camera_write_register(camera, kMacHigh, (mac[0] << 8) | mac[1]);
    arv_fake_camera_write_register(camera, kMacLow,
                                   (mac[2] << 24) | (mac[3] << 16) | (mac[4] << 8) | mac[5]);
    uint32_t claimed = 0;
    // When the claim does not parse, as when it is empty, the register keeps the address that the
    // fake wrote itself.
    if (parseAddress(spec_.claim, claimed)) {
        arv_fake_camera_write_register(camera, kCurrentIp, claimed);
    }
    arv_fake_camera_write_register(camera, kCurrentMask, kFactoryMask);
    arv_fake_camera_write_register(camera, kCurrentGateway, kFactoryGateway);
    writeText(camera, kVendorName, 32, spec_.vendor);
    writeText(camera, kModelName, 32, spec_.model);
    writeText(camera, kDeviceVersion, 32, "1.0.0");
    writeText(camera, kManufacturerInfo, 48, spec_.info);

    for (const RegisterDefault& entry : kFactory) {
        arv_fake_camera_write_register(camera, entry.address, entry.value);
    }
    arv_fake_camera_write_register(camera, 0x100, spec_.width);
    arv_fake_camera_write_register(camera, 0x104, spec_.height);
    // A register write carries 32 bits, so the double goes out in two halves, the high one first:
    // 1.0 is 0x3ff0000000000000, giving 0x3ff00000 and then 0.
    uint64_t gammaBits = 0;
    std::memcpy(&gammaBits, &kFactoryGamma, sizeof gammaBits);
    arv_fake_camera_write_register(camera, kGamma, static_cast<uint32_t>(gammaBits >> 32));
    arv_fake_camera_write_register(camera, kGamma + 4, static_cast<uint32_t>(gammaBits));
    arv_fake_camera_set_fill_pattern(camera, fillRamp, nullptr);
    return true;
}

void PeerCamera::stop()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (camera_ != nullptr) {
        g_object_unref(camera_);
        camera_ = nullptr;
    }
}

// The answer can be out of date as soon as the lock is released, so readRegister() and
// forceAddresses() test the pointer again under their own lock.
bool PeerCamera::running()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return camera_ != nullptr;
}

bool PeerCamera::readRegister(uint32_t address, uint32_t& value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (camera_ == nullptr) {
        return false;
    }
    return arv_fake_camera_read_register(arv_gv_fake_camera_get_fake_camera(camera_), address,
                                         &value) != FALSE;
}

void PeerCamera::forceAddresses(uint32_t ip, uint32_t mask, uint32_t gateway)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (camera_ == nullptr) {
        return;
    }
    // Only the registers change, not spec_, so stopping and starting the camera brings back its
    // configured addresses and drops the forced ones.
    ArvFakeCamera* camera = arv_gv_fake_camera_get_fake_camera(camera_);
    arv_fake_camera_write_register(camera, kCurrentIp, ip);
    arv_fake_camera_write_register(camera, kCurrentMask, mask);
    arv_fake_camera_write_register(camera, kCurrentGateway, gateway);
}
