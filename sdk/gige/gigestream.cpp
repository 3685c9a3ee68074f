#include "gigestream.h"

#include <algorithm>

#include "aravisstatus.h"

namespace tssdk {
namespace gige {

namespace {

// Aravis sizes the socket buffer from the payload by default, which loses
// most frames of a 1080p stream; a fixed 4 MiB holds several frames.
constexpr int kSocketBufferSize = 4 * 1024 * 1024;

// Enough buffers to ride out a slow consumer, within a memory budget.
constexpr int64_t kPoolBudget = 32 * 1024 * 1024;
constexpr int64_t kFewestBuffers = 4;
constexpr int64_t kMostBuffers = 16;

int64_t poolSize(int64_t payloadSize)
{
    return std::min(kMostBuffers, std::max(kFewestBuffers, kPoolBudget / payloadSize));
}

}  // namespace

int GigeStream::create(ArvDevice* device, int64_t payloadSize, FrameSink sink,
                       std::unique_ptr<GigeStream>& out)
{
    if (payloadSize <= 0) {
        return TSR_E_ERROR;
    }
    std::unique_ptr<GigeStream> made(new GigeStream(std::move(sink)));
    GError* error = nullptr;
    ArvStream* stream =
        arv_device_create_stream(device, &GigeStream::onStreamEvent, made.get(), &error);
    const int status = takeStatus(error);
    if (status != TSR_OK || stream == nullptr) {
        if (stream != nullptr) {
            g_object_unref(stream);
        }
        return status != TSR_OK ? status : TSR_E_ERROR;
    }
    if (ARV_IS_GV_STREAM(stream)) {
        g_object_set(stream, "socket-buffer", ARV_GV_STREAM_SOCKET_BUFFER_FIXED,
                     "socket-buffer-size", kSocketBufferSize, nullptr);
    }
    made->stream_ = stream;
    for (int64_t i = 0; i < poolSize(payloadSize); ++i) {
        arv_stream_push_buffer(stream, arv_buffer_new_allocate(static_cast<size_t>(payloadSize)));
    }
    out = std::move(made);
    return TSR_OK;
}

GigeStream::GigeStream(FrameSink sink) : sink_(std::move(sink)) {}

GigeStream::~GigeStream() { stop(); }

void GigeStream::stop()
{
    ArvStream* stream = stream_;
    if (stream == nullptr) {
        return;
    }
    guint64 completed = 0;
    guint64 failures = 0;
    guint64 underruns = 0;
    arv_stream_get_statistics(stream, &completed, &failures, &underruns);
    finalFailures_ = failures;
    finalUnderruns_ = underruns;
    // The last reference: finalising joins the stream thread, which reads
    // stream_ until then.
    g_object_unref(stream);
    stream_ = nullptr;
}

void GigeStream::onStreamEvent(void* self, ArvStreamCallbackType type, ArvBuffer* buffer)
{
    auto* owner = static_cast<GigeStream*>(self);
    ArvStream* stream = owner->stream_;
    if (type == ARV_STREAM_CALLBACK_TYPE_BUFFER_DONE && buffer != nullptr && stream != nullptr) {
        owner->deliver(stream, buffer);
    }
}

void GigeStream::deliver(ArvStream* stream, ArvBuffer* buffer)
{
    const uint64_t blockId = ++received_;
    // Failed buffers are counted by Aravis among its failures.
    if (arv_buffer_get_status(buffer) == ARV_BUFFER_STATUS_SUCCESS) {
        size_t size = 0;
        const void* data = arv_buffer_get_image_data(buffer, &size);
        if (data == nullptr) {
            data = arv_buffer_get_data(buffer, &size);
        }
        _TSR_Frame frame{};
        frame.data = static_cast<const unsigned char*>(data);
        frame.size = static_cast<uint32_t>(size);
        frame.width = static_cast<uint32_t>(std::max(0, arv_buffer_get_image_width(buffer)));
        frame.height = static_cast<uint32_t>(std::max(0, arv_buffer_get_image_height(buffer)));
        frame.pixelFormat = static_cast<uint32_t>(arv_buffer_get_image_pixel_format(buffer));
        frame.blockId = blockId;
        frame.timestamp = arv_buffer_get_timestamp(buffer);
        sink_(frame);
        ++delivered_;
    }
    // Aravis queues this buffer for output once we return; the ones queued
    // before go back into the pool now.
    while (ArvBuffer* done = arv_stream_try_pop_buffer(stream)) {
        arv_stream_push_buffer(stream, done);
    }
}

void GigeStream::statistics(_TSR_StreamStatistics& out) const
{
    out.delivered = delivered_;
    ArvStream* stream = stream_;
    if (stream == nullptr) {
        out.failed = finalFailures_;
        out.underruns = finalUnderruns_;
        return;
    }
    guint64 completed = 0;
    guint64 failures = 0;
    guint64 underruns = 0;
    arv_stream_get_statistics(stream, &completed, &failures, &underruns);
    out.failed = failures;
    out.underruns = underruns;
}

}  // namespace gige
}  // namespace tssdk
