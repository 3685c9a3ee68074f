/* tssdk-first-frames: opens the first camera libTSSDK lists, waits for a few
 * frames and prints what arrived. Exits 0 when every frame came, 1 otherwise. */
#include <pthread.h>
#include <stdio.h>
#include <time.h>

#include "TSSDK.h"

enum { WANTED_FRAMES = 5, TIMEOUT_SECONDS = 5 };

/* Shared by main's thread, which waits, and the SDK's, which reports frames; lock guards the three
   numbers while frames arrive. */
typedef struct FrameCount {
    pthread_mutex_t lock;
    pthread_cond_t arrived;
    unsigned count;
    uint32_t width;
    uint32_t height;
} FrameCount;

/* Runs on the SDK's acquisition thread. */
static void onFrame(_TSR_Frame* frame, void* user)
{
    FrameCount* frames = user;
    pthread_mutex_lock(&frames->lock);
    ++frames->count;
    frames->width = frame->width;
    frames->height = frame->height;
    /* One signal is enough, since only main's thread waits on arrived. */
    pthread_cond_signal(&frames->arrived);
    pthread_mutex_unlock(&frames->lock);
}

static unsigned waitForFrames(FrameCount* frames)
{
    /* pthread_cond_timedwait takes an absolute time, by default on CLOCK_REALTIME. The deadline is
       set once, so all five frames together get 5 seconds, not 5 seconds each. */
    struct timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += TIMEOUT_SECONDS;
    pthread_mutex_lock(&frames->lock);
    int waited = 0;
    /* A wake may be spurious or come before the fifth frame, so the count is tested again each
       time. A timeout or an error makes waited non-zero and ends the loop with fewer frames. */
    while (frames->count < WANTED_FRAMES && waited == 0)
        waited = pthread_cond_timedwait(&frames->arrived, &frames->lock, &deadline);
    /* Copied while the lock is held, because grabbing is still on and the count may go on rising. */
    const unsigned count = frames->count;
    pthread_mutex_unlock(&frames->lock);
    return count;
}

static int failed(const char* call, int status)
{
    fprintf(stderr, "tssdk-first-frames: %s failed with status %d\n", call, status);
    return 1;
}

int main(void)
{
    _TSR_DeviceList list;
    int status = TSR_EnumDevices(&list, TSR_INTERFACE_ALL);
    if (status != TSR_OK) return failed("TSR_EnumDevices", status);
    if (list.count == 0) {
        fprintf(stderr, "tssdk-first-frames: no camera found\n");
        return 1;
    }
    const _TSR_DeviceInfo device = list.devices[0];
    /* The precision caps how many characters are read, so a field without a NUL still ends. */
    printf("camera: %.*s (%.*s)\n", TSR_KEY_SIZE, device.key, TSR_NAME_SIZE, device.modelName);

    TSR_HANDLE handle = NULL;
    status = TSR_CreateHandle(&handle, TSR_CREATE_BY_KEY, device.key);
    if (status != TSR_OK) return failed("TSR_CreateHandle", status);

    /* The callback gets the address of this local, so it must stay in scope while grabbing runs. */
    FrameCount frames = {PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, 0, 0, 0};
    unsigned received = 0;
    /* Each step runs only when the one before succeeded. After a failure received stays 0, which
       makes the exit status 1. */
    if ((status = TSR_Open(handle)) != TSR_OK) {
        failed("TSR_Open", status);
    } else if ((status = TSR_AttachGrabbing(handle, onFrame, &frames)) != TSR_OK) {
        failed("TSR_AttachGrabbing", status);
    } else if ((status = TSR_StartGrabbing(handle)) != TSR_OK) {
        failed("TSR_StartGrabbing", status);
    } else {
        received = waitForFrames(&frames);
        TSR_StopGrabbing(handle);
    }
    TSR_Close(handle);
    TSR_DestroyHandle(handle);

    printf("frames: %u of %d, %ux%u\n", received, WANTED_FRAMES, (unsigned)frames.width,
           (unsigned)frames.height);
    return received >= WANTED_FRAMES ? 0 : 1;
}
