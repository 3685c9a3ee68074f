#include "gigestream.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <utility>

#include "aravisstatus.h"
#include "diagnostics.h"
#include "threadname.h"

namespace tssdk {
namespace gige {

namespace {

// Enough buffers to ride out a slow consumer, within a memory budget.
constexpr int64_t kPoolBudget = 32 * 1024 * 1024;
constexpr int64_t kFewestBuffers = 4;
constexpr int64_t kMostBuffers = 16;

int64_t poolSize(int64_t payloadSize)
{
    return std::min(kMostBuffers, std::max(kFewestBuffers, kPoolBudget / payloadSize));
}

// The receiver whose sink this thread is running, if any.
thread_local const void* deliveringFor = nullptr;

}  // namespace

struct GigeStream::Receiver {
    explicit Receiver(FrameSink frameSink) : sink(std::move(frameSink)) {}

    static void onStreamEvent(void* self, ArvStreamCallbackType type, ArvBuffer* buffer);
    void deliver(ArvStream* stream, ArvBuffer* buffer);

    const FrameSink sink;
    std::atomic<ArvStream*> stream{nullptr};  // set once the stream exists
    std::atomic<bool> stopped{false};
    std::atomic<uint64_t> received{0};  // buffers completed or failed, for block ids
    std::atomic<uint64_t> delivered{0};
};

void GigeStream::Receiver::onStreamEvent(void* self, ArvStreamCallbackType type, ArvBuffer* buffer)
{
    auto* receiver = static_cast<Receiver*>(self);
    ArvStream* stream = receiver->stream;
    if (type == ARV_STREAM_CALLBACK_TYPE_BUFFER_DONE && buffer != nullptr && stream != nullptr) {
        receiver->deliver(stream, buffer);
    }
}

void GigeStream::Receiver::deliver(ArvStream* stream, ArvBuffer* buffer)
{
    const uint64_t blockId = ++received;
    // Failed buffers are counted by Aravis among its failures.
    if (arv_buffer_get_status(buffer) == ARV_BUFFER_STATUS_SUCCESS && !stopped) {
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
        deliveringFor = this;
        sink(frame);
        deliveringFor = nullptr;
        ++delivered;
    }
    // Aravis queues this buffer for output once we return; the ones queued
    // before go back into the pool now.
    while (ArvBuffer* done = arv_stream_try_pop_buffer(stream)) {
        arv_stream_push_buffer(stream, done);
    }
}

int GigeStream::create(ArvDevice* device, int64_t payloadSize, int socketBufferSize, FrameSink sink,
                       std::unique_ptr<GigeStream>& out)
{
    if (payloadSize <= 0) {
        return TSR_E_ERROR;
    }
    auto receiver = std::make_shared<Receiver>(std::move(sink));
    GError* error = nullptr;
    ArvStream* stream =
        arv_device_create_stream(device, &Receiver::onStreamEvent, receiver.get(), &error);
    const int status = takeStatus(error);
    if (status != TSR_OK || stream == nullptr) {
        if (stream != nullptr) {
            g_object_unref(stream);
        }
        return status != TSR_OK ? status : TSR_E_ERROR;
    }
    // Aravis sizes the socket buffer from the payload by default, which loses
    // most frames of a 1080p stream; a fixed size (4 MiB unless the handle
    // asks otherwise) holds several frames.
    if (ARV_IS_GV_STREAM(stream)) {
        g_object_set(stream, "socket-buffer", ARV_GV_STREAM_SOCKET_BUFFER_FIXED,
                     "socket-buffer-size", socketBufferSize, nullptr);
        gint asked = 0;
        g_object_get(stream, "socket-buffer-size", &asked, nullptr);
        diagnose("gige",
                 "stream socket buffer: " + std::to_string(asked) + " bytes asked of the kernel");
    }
    receiver->stream = stream;
    for (int64_t i = 0; i < poolSize(payloadSize); ++i) {
        arv_stream_push_buffer(stream, arv_buffer_new_allocate(static_cast<size_t>(payloadSize)));
    }
    out.reset(new GigeStream(receiver));
    out->stream_ = stream;
    return TSR_OK;
}

GigeStream::GigeStream(std::shared_ptr<Receiver> receiver) : receiver_(std::move(receiver)) {}

GigeStream::~GigeStream() { stop(); }

void GigeStream::stop()
{
    if (stream_ == nullptr) {
        return;
    }
    receiver_->stopped = true;
    guint64 completed = 0;
    guint64 failures = 0;
    guint64 underruns = 0;
    arv_stream_get_statistics(stream_, &completed, &failures, &underruns);
    finalFailures_ = failures;
    finalUnderruns_ = underruns;
    ArvStream* stream = std::exchange(stream_, nullptr);
    if (deliveringFor == receiver_.get()) {
        // The stream thread cannot join itself: it is let go by another
        // thread, which keeps the receiver until the stream has ended.
        std::thread([stream, receiver = receiver_] {
            nameThisThread("tsr-stream-end");
            g_object_unref(stream);
        }).detach();
        return;
    }
    // The last reference: finalising joins the stream thread.
    g_object_unref(stream);
}

void GigeStream::statistics(_TSR_StreamStatistics& out) const
{
    out.delivered = receiver_->delivered;
    if (stream_ == nullptr) {
        out.failed = finalFailures_;
        out.underruns = finalUnderruns_;
        return;
    }
    guint64 completed = 0;
    guint64 failures = 0;
    guint64 underruns = 0;
    arv_stream_get_statistics(stream_, &completed, &failures, &underruns);
    out.failed = failures;
    out.underruns = underruns;
}

}  // namespace gige
}  // namespace tssdk
