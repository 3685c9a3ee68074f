/* libTSSDK: the camera SDK's C interface.
 *
 * Every operation returns an int status, TSR_OK (0) on success or one of the
 * negative TSR_E_ codes below. Outputs go through pointers; a null or stale
 * handle is answered with TSR_E_INVALID_HANDLE, never a crash. No C++
 * exception crosses this interface.
 *
 * Threads: frame callbacks run on the SDK's acquisition thread, link
 * callbacks on its event thread; everything else on the caller's thread.
 * TSR_StopGrabbing, TSR_Close and TSR_DestroyHandle return only once no
 * callback for that handle is running or will run, however the device went
 * away meanwhile (unplugged, replaced, link or stream lost), so the caller
 * may then release whatever the callbacks' user pointer names. Called from
 * the handle's own callback, they do not wait for that callback itself.
 */
#ifndef TSSDK_H
#define TSSDK_H

#include <stdbool.h>
#include <stdint.h>

#if defined(TSSDK_BUILDING_LIBRARY)
#define TSR_API __attribute__((visibility("default")))
#else
#define TSR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
#define TSR_OK 0
#define TSR_E_ERROR (-101)             /* unspecified failure */
#define TSR_E_INVALID_HANDLE (-102)    /* null, unknown or destroyed handle */
#define TSR_E_INVALID_PARAMETER (-103) /* null pointer, bad text, wrong feature type */
#define TSR_E_NOT_SUPPORTED (-104)     /* no such feature or operation */
#define TSR_E_OUT_OF_RANGE (-105)      /* value outside the feature's bounds or symbols */
#define TSR_E_ACCESS_DENIED (-106)     /* device held by another handle, read-only feature */
#define TSR_E_NO_DATA (-107)           /* nothing to deliver: no device, no frame */
#define TSR_E_TIMEOUT (-108)           /* the device did not answer in time */
#define TSR_E_WRONG_STATE (-109)       /* call not allowed in the handle's state */
#define TSR_E_NOT_CONNECTED (-110)     /* the device went off the network */
#define TSR_E_NOT_FOUND (-111)         /* no visible device has the key */

/* Sizes of the text fields; each holds NUL-ended text when it fits. A record
 * that came from the network may fill a field without a NUL byte. */
#define TSR_KEY_SIZE 256
#define TSR_NAME_SIZE 64
#define TSR_INFO_SIZE 64
#define TSR_ADDRESS_SIZE 32

/* _TSR_DeviceInfo.cameraType */
#define TSR_CAMERA_TYPE_GIGE 0
#define TSR_CAMERA_TYPE_UNDEFINED 255

/* TSR_EnumDevices interface types */
#define TSR_INTERFACE_ALL 0
#define TSR_INTERFACE_GIGE 1

/* TSR_CreateHandle creation modes */
#define TSR_CREATE_BY_KEY 1

/* TSR_OpenEx access values */
#define TSR_ACCESS_EXCLUSIVE 1

/* _TSR_SConnectArg.event */
#define TSR_EVENT_OFFLINE 0
#define TSR_EVENT_ONLINE 1

/* Pixel formats (GigE Vision PFNC values). */
#define TSR_PIXEL_MONO8 0x01080001u

typedef void* TSR_HANDLE;

typedef struct _TSR_GigEInfo {
    char mac[TSR_ADDRESS_SIZE]; /* "00:11:22:33:44:55" */
    char ip[TSR_ADDRESS_SIZE];  /* dotted decimal */
    char subnetMask[TSR_ADDRESS_SIZE];
    char gateway[TSR_ADDRESS_SIZE];
    char ipConfigValidity[TSR_ADDRESS_SIZE]; /* "Valid" or "Invalid On This Interface" */
    char interfaceIp[TSR_ADDRESS_SIZE];      /* the host interface that reaches the device */
    char interfaceSubnetMask[TSR_ADDRESS_SIZE];
    char interfaceGateway[TSR_ADDRESS_SIZE];
} _TSR_GigEInfo;

typedef struct _TSR_DeviceInfo {
    int32_t cameraType;     /* TSR_CAMERA_TYPE_*; first member */
    char key[TSR_KEY_SIZE]; /* identifies the device across restarts */
    char vendorName[TSR_NAME_SIZE];
    char modelName[TSR_NAME_SIZE];
    char serialNumber[TSR_NAME_SIZE];
    char deviceVersion[TSR_NAME_SIZE];
    char manufacturerInfo[TSR_INFO_SIZE];
    _TSR_GigEInfo gige;
} _TSR_DeviceInfo;

/* Filled by TSR_EnumDevices. The records belong to the SDK and stay valid
 * until the next TSR_EnumDevices call on the same thread. */
typedef struct _TSR_DeviceList {
    uint32_t count;
    _TSR_DeviceInfo* devices;
} _TSR_DeviceList;

/* One delivered frame; data is valid only during the callback. */
typedef struct _TSR_Frame {
    const unsigned char* data;
    uint32_t size; /* bytes at data */
    uint32_t width;
    uint32_t height;
    uint32_t pixelFormat; /* TSR_PIXEL_* */
    uint64_t blockId;     /* counts from 1 at each start */
    uint64_t timestamp;   /* nanoseconds, steady clock of the device */
} _TSR_Frame;

typedef struct _TSR_SConnectArg {
    int32_t event; /* TSR_EVENT_OFFLINE or TSR_EVENT_ONLINE; first member */
} _TSR_SConnectArg;

typedef struct _TSR_StreamStatistics {
    uint64_t delivered; /* frames handed to the frame callback */
    uint64_t failed;    /* frames lost or incomplete */
    uint64_t underruns; /* frames dropped for want of a free buffer */
} _TSR_StreamStatistics;

/* _TSR_FeatureInfo.type */
#define TSR_FEATURE_INTEGER 1
#define TSR_FEATURE_FLOAT 2
#define TSR_FEATURE_BOOLEAN 3
#define TSR_FEATURE_ENUMERATION 4
#define TSR_FEATURE_COMMAND 5
#define TSR_FEATURE_STRING 6

/* _TSR_FeatureInfo.access */
#define TSR_FEATURE_READ_WRITE 0
#define TSR_FEATURE_READ_ONLY 1
#define TSR_FEATURE_WRITE_ONLY 2
#define TSR_FEATURE_NOT_AVAILABLE 3

/* _TSR_FeatureInfo.flags */
#define TSR_FEATURE_HAS_RANGE 1u     /* the number's bounds are in min and max */
#define TSR_FEATURE_HAS_INCREMENT 2u /* and its step in increment */

#define TSR_FEATURE_NAME_SIZE 128

/* One feature of an open device, as TSR_ListFeatures describes it. */
typedef struct _TSR_FeatureInfo {
    char name[TSR_FEATURE_NAME_SIZE];          /* NUL-ended */
    int32_t type;                              /* TSR_FEATURE_INTEGER ... */
    int32_t access;                            /* TSR_FEATURE_READ_WRITE ... */
    uint32_t flags;                            /* TSR_FEATURE_HAS_* */
    uint32_t symbolCount;                      /* enumerations: see TSR_GetEnumFeatureSymbolAt */
    int64_t intMin, intMax, intIncrement;      /* integers */
    double floatMin, floatMax, floatIncrement; /* floats */
} _TSR_FeatureInfo;

typedef void (*TSR_FrameCallback)(_TSR_Frame* frame, void* user);
typedef void (*TSR_ConnectCallback)(const _TSR_SConnectArg* arg, void* user);

/* Statuses as text: the macro's name ("TSR_E_WRONG_STATE") and what it means
 * ("call not allowed in the handle's state"); "TSR_E_UNKNOWN" and "unknown
 * status" for any other number. Static texts, never null. */
TSR_API const char* TSR_StatusName(int status);
TSR_API const char* TSR_StatusText(int status);

/* Why the calling thread's latest TSR_ call failed, as "FUNCTION: reason"
 * ("TSR_StartGrabbing: handle of TSR-GC1280M-A0001 is created, the call needs
 * it open"): the camera's or Aravis's own words where there are any, else the
 * status's text. Empty when that call succeeded; valid until the thread's
 * next TSR_ call. Setting TSSDK_LOG=core also writes each such text to
 * standard error (TSSDK_LOG=core,gige,sim: the backends' diagnostics too). */
TSR_API const char* TSR_LastErrorText(void);

/* Discovery */
TSR_API int TSR_EnumDevices(_TSR_DeviceList* list, uint32_t interfaceType);

/* Handles, acquisition and features by state. A handle is created, open
 * (after TSR_Open/TSR_OpenEx) or grabbing (after TSR_StartGrabbing); it is
 * lost from the moment its device goes off line until it is closed.
 *
 *   call                        runs when        lost       outside its states
 *   TSR_DestroyHandle           any              runs       -
 *   TSR_Open, TSR_OpenEx        created          NOT_CONN   WRONG_STATE
 *   TSR_Close                   open, grabbing   runs (OK)  WRONG_STATE
 *   TSR_GetDeviceInfo           any              NOT_CONN   -
 *   TSR_AttachGrabbing          open             NOT_CONN   WRONG_STATE
 *   TSR_SubscribeConnectArg     open, grabbing   NOT_CONN   WRONG_STATE
 *   TSR_StartGrabbing           open             NOT_CONN   WRONG_STATE
 *   TSR_StopGrabbing            grabbing         runs (OK)  WRONG_STATE (lost: NOT_CONN)
 *   TSR_GetStreamStatistics     open, grabbing   NOT_CONN   WRONG_STATE
 *   TSR_SetStreamSocketBuffer   open             NOT_CONN   WRONG_STATE
 *   TSR_GetStreamSocketBuffer   open, grabbing   NOT_CONN   WRONG_STATE
 *   every ...Feature... call    open, grabbing   NOT_CONN   WRONG_STATE
 *   TSR_ListFeatures            open, grabbing   NOT_CONN   WRONG_STATE
 *   TSR_GIGE_ForceIpAddress     any              NOT_CONN   -
 *
 * (NOT_CONN: TSR_E_NOT_CONNECTED; WRONG_STATE: TSR_E_WRONG_STATE.) Before the
 * state, every call answers TSR_E_INVALID_HANDLE for a null, unknown or
 * destroyed handle; after it, TSR_E_INVALID_PARAMETER for a null pointer or a
 * bad argument. A state change called from the handle's own callback while
 * another thread changes its state answers TSR_E_WRONG_STATE rather than
 * wait. Then the device's own answers: TSR_E_NOT_SUPPORTED (no such
 * feature), TSR_E_OUT_OF_RANGE, TSR_E_ACCESS_DENIED, TSR_E_TIMEOUT,
 * TSR_E_NOT_CONNECTED. A device opens through one handle at a time:
 * TSR_Open/TSR_OpenEx answer TSR_E_ACCESS_DENIED while another handle holds
 * it, and TSR_OpenEx TSR_E_INVALID_PARAMETER for an access other than
 * TSR_ACCESS_EXCLUSIVE. On any failure the outputs are left as they were,
 * except TSR_CreateHandle's handle (set to null) and TSR_EnumDevices's list
 * (emptied). */

/* Handles */
TSR_API int TSR_CreateHandle(TSR_HANDLE* handle, int mode, const void* identifier);
TSR_API int TSR_DestroyHandle(TSR_HANDLE handle);
TSR_API int TSR_Open(TSR_HANDLE handle);
TSR_API int TSR_OpenEx(TSR_HANDLE handle, int access);
TSR_API int TSR_Close(TSR_HANDLE handle);
TSR_API int TSR_GetDeviceInfo(TSR_HANDLE handle, _TSR_DeviceInfo* info);

/* Acquisition and link events */
TSR_API int TSR_AttachGrabbing(TSR_HANDLE handle, TSR_FrameCallback callback, void* user);
TSR_API int TSR_SubscribeConnectArg(TSR_HANDLE handle, TSR_ConnectCallback callback, void* user);
TSR_API int TSR_StartGrabbing(TSR_HANDLE handle);
TSR_API int TSR_StopGrabbing(TSR_HANDLE handle);
TSR_API int TSR_GetStreamStatistics(TSR_HANDLE handle, _TSR_StreamStatistics* stats);

/* The receive buffer, in bytes, that the handle's streams ask the kernel for:
 * how much of a stream the host can hold while the acquisition thread is
 * busy. Set before TSR_StartGrabbing; it holds for every stream of the
 * handle until TSR_Close, and each open starts again from
 * TSR_STREAM_SOCKET_BUFFER_DEFAULT. From 1 to 2147483647 bytes, else
 * TSR_E_INVALID_PARAMETER. The kernel may grant less (Linux: at most
 * net.core.rmem_max); the simulator only keeps the value. */
#define TSR_STREAM_SOCKET_BUFFER_DEFAULT (4u * 1024u * 1024u)
TSR_API int TSR_SetStreamSocketBuffer(TSR_HANDLE handle, uint32_t bytes);
TSR_API int TSR_GetStreamSocketBuffer(TSR_HANDLE handle, uint32_t* bytes);

/* Features, by GenICam name. The double calls also serve Integer features
 * and the integer calls Float ones: a double written to an Integer goes to
 * the nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3), before
 * the bounds are checked; a Float reads as the nearest integer likewise, its
 * minimum rounded up and its maximum down. Not a number is TSR_E_OUT_OF_RANGE. */
TSR_API int TSR_ExecuteCommandFeature(TSR_HANDLE handle, const char* name);
TSR_API int TSR_SetBoolFeatureValue(TSR_HANDLE handle, const char* name, bool value);
TSR_API int TSR_GetBoolFeatureValue(TSR_HANDLE handle, const char* name, bool* value);
TSR_API int TSR_SetEnumFeatureSymbol(TSR_HANDLE handle, const char* name, const char* symbol);
TSR_API int TSR_GetEnumFeatureSymbol(TSR_HANDLE handle, const char* name, char* symbol,
                                     uint32_t size);
TSR_API int TSR_SetEnumFeatureValue(TSR_HANDLE handle, const char* name, unsigned int value);
TSR_API int TSR_GetEnumFeatureValue(TSR_HANDLE handle, const char* name, unsigned int* value);
TSR_API int TSR_SetIntFeatureValue(TSR_HANDLE handle, const char* name, int64_t value);
TSR_API int TSR_GetIntFeatureValue(TSR_HANDLE handle, const char* name, int64_t* value);
TSR_API int TSR_GetIntFeatureMin(TSR_HANDLE handle, const char* name, int64_t* value);
TSR_API int TSR_GetIntFeatureMax(TSR_HANDLE handle, const char* name, int64_t* value);
TSR_API int TSR_SetDoubleFeatureValue(TSR_HANDLE handle, const char* name, double value);
TSR_API int TSR_GetDoubleFeatureValue(TSR_HANDLE handle, const char* name, double* value);
TSR_API int TSR_GetDoubleFeatureMin(TSR_HANDLE handle, const char* name, double* value);
TSR_API int TSR_GetDoubleFeatureMax(TSR_HANDLE handle, const char* name, double* value);
TSR_API int TSR_SetStringFeatureValue(TSR_HANDLE handle, const char* name, const char* value);
TSR_API int TSR_GetStringFeatureValue(TSR_HANDLE handle, const char* name, char* value,
                                      uint32_t size);

/* Feature listing, for tools. TSR_ListFeatures sets *count to the number of
 * the open device's features and fills the first min(capacity, *count)
 * records (infos may be null when capacity is 0), in a stable order; a
 * feature whose name does not fit a record is left out. Symbols of an
 * enumeration by index, 0 to symbolCount - 1 (TSR_E_OUT_OF_RANGE beyond). */
TSR_API int TSR_ListFeatures(TSR_HANDLE handle, _TSR_FeatureInfo* infos, uint32_t capacity,
                             uint32_t* count);
TSR_API int TSR_GetEnumFeatureSymbolAt(TSR_HANDLE handle, const char* name, uint32_t index,
                                       char* symbol, uint32_t size);

/* GigE Vision addressing: sets the device's current address until it restarts. */
TSR_API int TSR_GIGE_ForceIpAddress(TSR_HANDLE handle, const char* ip, const char* subnetMask,
                                    const char* gateway);

#ifdef __cplusplus
}
#endif

#endif /* TSSDK_H */
