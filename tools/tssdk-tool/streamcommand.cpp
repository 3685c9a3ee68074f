// stream: grabs from a device through the C API and reports once a second
// what the SDK counted (delivered, failed, underruns) and the data rate,
// with the two stream options a GigE Vision host tunes first: the camera's
// packet size and the host's socket buffer.
#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

#include "stopsignals.h"
#include "tool.h"

namespace tool {

namespace {

using Clock = std::chrono::steady_clock;

const char* const kPacketSizeFeature = "GevSCPSPacketSize";
const char* const kUsageText =
    "usage: tssdk-tool stream -c KEY [-s SECONDS] [--packet-size BYTES] [--socket-buffer BYTES]";
constexpr double kMiB = 1024.0 * 1024.0;

// What parseOptions read from the command line; the defaults hold for options not given.
struct StreamOptions {
    std::string key;
    double seconds = 0.0;  // 0: until a stop signal
    // A flag beside the value, since 0 is a number the user may give: "--packet-size 0" is sent to
    // the device, while no option leaves the device's setting alone.
    bool setPacketSize = false;
    int64_t packetSize = 0;
    bool setSocketBuffer = false;
    uint32_t socketBuffer = 0;
};

// True only when the entire text is a number that fits T. For the uint32_t socket buffer that
// refuses both "-1" and "4294967296".
template <typename T>
bool parseNumber(const std::string& text, T& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// An empty problem when the arguments make a stream.
std::string parseOptions(const Arguments& given, StreamOptions& options)
{
    // A copy, because takeCamera removes the -c pair; what remains must be option and value in
    // turn.
    Arguments arguments = given;
    if (!takeCamera(arguments, options.key)) {
        return kUsageText;
    }
    // Steps by two, over an option and its value. A repeated option overwrites the earlier value,
    // but a second -c is an unknown argument, as takeCamera removes only the first.
    for (size_t i = 0; i < arguments.size(); i += 2) {
        const std::string& option = arguments[i];
        if (option != "-s" && option != "--packet-size" && option != "--socket-buffer") {
            return "stream: unknown argument '" + option + "'; " + kUsageText;
        }
        if (i + 1 >= arguments.size()) {
            return "stream: " + option + " needs a value";
        }
        const std::string& value = arguments[i + 1];
        // The test is written as !(seconds > 0.0) because from_chars accepts "nan", for which
        // every comparison is false; "inf" fails the upper bound.
        if (option == "-s") {
            // Up to about 31 years, which the steady clock still counts in nanoseconds.
            if (!parseNumber(value, options.seconds) || !(options.seconds > 0.0) ||
                options.seconds > 1e9) {
                return "stream: -s takes a number of seconds above 0, not '" + value + "'";
            }
        } else if (option == "--packet-size") {
            // Only the form is checked: a negative or unsuitable size parses and is left for the
            // device or SDK to refuse.
            if (!parseNumber(value, options.packetSize)) {
                return "stream: --packet-size takes a number of bytes, not '" + value + "'";
            }
            options.setPacketSize = true;
        } else {
            if (!parseNumber(value, options.socketBuffer)) {
                return "stream: --socket-buffer takes a number of bytes up to 4294967295, not '" +
                       value + "'";
            }
            options.setSocketBuffer = true;
        }
    }
    return std::string();
}

// Counted on the SDK's acquisition thread, read by the main thread.
struct FrameCounts {
    std::atomic<uint64_t> frames{0};
    std::atomic<uint64_t> bytes{0};
};

// Runs once for each frame the SDK hands over, so it only adds to two counters; user is the
// FrameCounts given to TSR_AttachGrabbing.
void countFrame(_TSR_Frame* frame, void* user)
{
    auto* counts = static_cast<FrameCounts*>(user);
    counts->bytes += frame->size;
    ++counts->frames;
}

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// False once standard output can no longer be written (its reader went away).
bool printCounts(const char* label, double seconds, const _TSR_StreamStatistics& statistics,
                 double mibPerSecond, const char* rateNote)
{
    std::printf("%s%.1f s: delivered %llu, failed %llu, underruns %llu, %.2f MiB/s%s\n", label,
                seconds, static_cast<unsigned long long>(statistics.delivered),
                static_cast<unsigned long long>(statistics.failed),
                static_cast<unsigned long long>(statistics.underruns), mibPerSecond, rateNote);
    // Flushing each line makes it appear at once even through a pipe, and makes a vanished reader
    // show up on this line rather than when the buffer fills.
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

// Writes the options asked for, then says what the stream will use.
int applyOptions(TSR_HANDLE handle, const StreamOptions& options)
{
    // Both options are written before grabbing starts. A failure prints its own message here, so
    // the caller only passes on the exit status.
    if (options.setPacketSize) {
        const int status = TSR_SetIntFeatureValue(handle, kPacketSizeFeature, options.packetSize);
        if (status == TSR_E_NOT_SUPPORTED) {
            return fail(kDevice,
                        "cannot set the packet size: not supported by this device (it "
                        "has no " +
                            std::string(kPacketSizeFeature) + ")");
        }
        if (status != TSR_OK) {
            return failCall("cannot set the packet size to " + std::to_string(options.packetSize),
                            status);
        }
    }
    if (options.setSocketBuffer) {
        const int status = TSR_SetStreamSocketBuffer(handle, options.socketBuffer);
        if (status != TSR_OK) {
            return failCall("cannot set the socket buffer to " +
                                std::to_string(options.socketBuffer) + " bytes",
                            status);
        }
    }
    // Read back instead of repeating the option, so the line shows the value in force, also when
    // none was given. A failed packet size read only changes the text, while a failed socket
    // buffer read ends the command.
    int64_t packetSize = 0;
    const std::string packetText =
        TSR_GetIntFeatureValue(handle, kPacketSizeFeature, &packetSize) == TSR_OK
            ? "packet size " + std::to_string(packetSize) + " bytes"
            : "packet size not supported by this device";
    uint32_t socketBuffer = 0;
    const int status = TSR_GetStreamSocketBuffer(handle, &socketBuffer);
    if (status != TSR_OK) {
        return failCall("cannot read the socket buffer", status);
    }
    std::printf("%s: %s, socket buffer %u bytes\n", options.key.c_str(), packetText.c_str(),
                socketBuffer);
    std::fflush(stdout);
    return kSuccess;
}

}  // namespace

// Parses, opens, applies the options, grabs, reports once a second, then stops and prints a
// summary. Usage errors return before signals are blocked or the device is touched. Later returns
// leave closing the handle to OpenDevice's destructor.
int streamCommand(const Arguments& arguments)
{
    StreamOptions options;
    const std::string problem = parseOptions(arguments, options);
    if (!problem.empty()) {
        return fail(kUsage, problem);
    }
    StopSignals stopSignals;
    // A reader that went away shows as a failed write, not as SIGPIPE's death
    // with the camera still streaming.
    std::signal(SIGPIPE, SIG_IGN);
    OpenDevice device(options.key);
    if (device.status() != TSR_OK) {
        return failCall("cannot open " + options.key, device.status());
    }
    const TSR_HANDLE handle = device.handle();
    if (applyOptions(handle, options) != kSuccess) {
        return kDevice;
    }
    FrameCounts counts;
    // Attached before the start, so that the first frame is already counted. A failed attach skips
    // the start and is reported in its place.
    int status = TSR_AttachGrabbing(handle, countFrame, &counts);
    if (status == TSR_OK) {
        status = TSR_StartGrabbing(handle);
    }
    if (status != TSR_OK) {
        return failCall("cannot start " + options.key, status);
    }
    const Clock::time_point start = Clock::now();
    // Without -s the end is the latest time the clock can hold; tick is always earlier, so the
    // loop waits for ticks alone.
    const Clock::time_point end = options.seconds > 0.0
                                      ? start + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(options.seconds))
                                      : Clock::time_point::max();
    Clock::time_point lastReport = start;
    uint64_t lastBytes = 0;
    int failure = TSR_OK;
    Clock::time_point tick = start + std::chrono::seconds(1);
    for (;;) {
        // Waits for whichever is nearer. With -s 2.5 it wakes at 1, 2 and 2.5 s; the last is
        // before the tick at 3 s, so it prints no line and goes on to the summary. A stop signal
        // skips straight there too.
        if (stopSignals.waitUntil(tick < end ? tick : end)) {
            break;
        }
        const Clock::time_point now = Clock::now();
        if (now >= tick) {
            _TSR_StreamStatistics statistics{};
            failure = TSR_GetStreamStatistics(handle, &statistics);
            if (failure != TSR_OK) {
                break;
            }
            // Read once, so that the rate and lastBytes rest on the same number while the
            // acquisition thread keeps adding.
            const uint64_t bytes = counts.bytes;
            // The rate divides by the time really passed since the last line, not by one second:
            // 104857600 bytes in 2 s give 50 MiB/s. That time is above zero, because tick was
            // moved past the last report.
            if (!printCounts("", secondsBetween(start, now), statistics,
                             double(bytes - lastBytes) / kMiB / secondsBetween(lastReport, now),
                             "")) {
                break;  // nobody reads on: a stop like Ctrl-C
            }
            // After a wake-up at 3.4 s, tick moves on to 4 s and the next rate covers the 0.6 s
            // between.
            lastReport = now;
            lastBytes = bytes;
            // A late wake-up (a loaded machine) skips the seconds it missed.
            while (tick <= now) {
                tick += std::chrono::seconds(1);
            }
        }
        // Checked after the tick, so with -s 10 the line for the tenth second is still printed.
        if (now >= end) {
            break;
        }
    }
    // Whatever comes now finds the stop under way.
    stopSignals.release();
    // Taken before TSR_StopGrabbing, since a later SDK call may replace the last error's text.
    const std::string reason = failure != TSR_OK ? TSR_LastErrorText() : "";
    // Taken before the stop, so that the time the stop itself needs does not lower the average
    // rate.
    const Clock::time_point stopped = Clock::now();
    status = TSR_StopGrabbing(handle);
    // The stop is tried even after a failure, but the failure that ended the stream is the one
    // reported, whatever the stop returned.
    if (failure != TSR_OK) {
        return fail(kDevice, "the stream of " + options.key +
                                 " failed: " + TSR_StatusName(failure) + " (" + reason + ")");
    }
    if (status != TSR_OK) {
        return failCall("cannot stop " + options.key, status);
    }
    // Read again after the stop, while the handle is still open, for the final counts.
    _TSR_StreamStatistics statistics{};
    status = TSR_GetStreamStatistics(handle, &statistics);
    if (status != TSR_OK) {
        return failCall("cannot read the stream statistics of " + options.key, status);
    }
    const double elapsed = secondsBetween(start, stopped);
    printCounts("stopped after ", elapsed, statistics,
                elapsed > 0.0 ? double(counts.bytes) / kMiB / elapsed : 0.0, " on average");
    // Comes after the summary, so the counts are printed even when the exit status says that no
    // frame came.
    if (counts.frames == 0) {
        return fail(kNoFrame, "no frame arrived from " + options.key);
    }
    return kSuccess;
}

}  // namespace tool
