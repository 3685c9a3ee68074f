/* Control interface of libTSSDK's simulated backend, for tests and tools.
 *
 * Every function acts on the simulator whichever backend serves the TSR_
 * calls; with another backend selected the simulator is simply unused.
 * Functions returning int answer TSR_OK or a TSR_E_ status (TSSDK.h);
 * TSR_Sim_LastError tells why the last failing control call of the calling
 * thread failed. These functions are not written to the call log.
 *
 * Scene format: sdk/sim/README.md. Built-in scene (TSSDK_SIM_SCENE unset or
 * empty): "TSR-GC1280M-A0001" (1280 x 1024, 60 fps, valid address),
 * "TSR-GC640M-A0002" (640 x 480, 120 fps, "Invalid On This Interface") and
 * "OTH-CAM100-9001" (another maker, 640 x 480, 30 fps).
 *
 * Handles and link: TSR_Sim_Unplug makes every handle of the device stale:
 * calls on it answer TSR_E_NOT_CONNECTED, except TSR_StopGrabbing,
 * TSR_Close and TSR_DestroyHandle, which tear down and answer TSR_OK. A
 * closed stale handle may be opened again once the device is back.
 *
 * Call log: one line per TSR_ call, refused ones included, in call order:
 *
 *     FUNCTION KEY [FEATURE [VALUE]]\n
 *
 * KEY is the handle's device key, or "-" for a null, unknown or destroyed
 * handle and for TSR_EnumDevices. TSR_CreateHandle logs the key it was given
 * ("-" when null or not created by key). Numbers are written as the shortest
 * text that reads back as the same value (C++ std::to_chars: 20.0 -> "20",
 * 0.1 -> "0.1", 1000000.0 -> "1e+06"), bools as true/false, symbols and
 * strings as given; a null text argument is written "-", an empty one
 * leaves its field out. Per function:
 *
 *     TSR_EnumDevices -
 *     TSR_CreateHandle KEY
 *     TSR_DestroyHandle KEY            (likewise TSR_Open, TSR_OpenEx,
 *                                       TSR_Close, TSR_GetDeviceInfo,
 *                                       TSR_AttachGrabbing,
 *                                       TSR_SubscribeConnectArg,
 *                                       TSR_StartGrabbing, TSR_StopGrabbing,
 *                                       TSR_GetStreamStatistics,
 *                                       TSR_GetStreamSocketBuffer)
 *     TSR_SetStreamSocketBuffer KEY BYTES
 *     TSR_ExecuteCommandFeature KEY NAME
 *     TSR_SetBoolFeatureValue KEY NAME true|false
 *     TSR_SetEnumFeatureSymbol KEY NAME SYMBOL
 *     TSR_SetEnumFeatureValue KEY NAME UNSIGNED
 *     TSR_SetIntFeatureValue KEY NAME INTEGER
 *     TSR_SetDoubleFeatureValue KEY NAME NUMBER
 *     TSR_SetStringFeatureValue KEY NAME TEXT
 *     TSR_Get...Feature... KEY NAME    (every getter, value, min and max)
 *     TSR_GIGE_ForceIpAddress KEY IP MASK GATEWAY
 */
#ifndef TSSDK_SIM_H
#define TSSDK_SIM_H

#include "TSSDK.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Replaces every simulated device with the scene in the JSON text; a null
 * text loads the built-in scene. A scene that does not parse leaves no
 * device and says why in TSR_Sim_LastError ("cameras[1].width: expected an
 * integer, found a string"). Handles of the replaced devices become stale
 * (their subscribers get an off-line event); injected failures are replaced
 * by the new scene's "failures"; the call log is kept. */
TSR_API int TSR_Sim_LoadScene(const char* json);
TSR_API const char* TSR_Sim_LastError(void);

/* Takes the device off the network, or brings it back (a power cycle:
 * factory feature values, the scene's address or, with
 * "GevCurrentIPConfigurationPersistentIP" true, the persistent one).
 * Unplugging an unplugged device or plugging a plugged one answers
 * TSR_E_WRONG_STATE; an unknown key TSR_E_NOT_FOUND. */
TSR_API int TSR_Sim_Unplug(const char* key);
TSR_API int TSR_Sim_Plug(const char* key);

/* Delivers one given frame (a copy of size bytes at data; data may be null
 * to deliver a null pointer with that size) through the device's
 * acquisition thread, and returns once the frame callback for it returned
 * (at once when called from that callback). TSR_E_WRONG_STATE when the
 * device is not grabbing. The frame counts like any other: it takes the
 * next block id. */
TSR_API int TSR_Sim_PushFrame(const char* key, const unsigned char* data, unsigned int size);

/* A pulse on the device's input line (1 = Line1; other lines:
 * TSR_E_INVALID_PARAMETER). It triggers one frame when the device is
 * grabbing with "TriggerMode" On and "TriggerSource" Line1, and does
 * nothing otherwise. */
TSR_API int TSR_Sim_PulseLine(const char* key, int line);

/* The next count calls of function (a TSR_ name) on the device answer
 * status without doing anything (they are still logged); count -1 means
 * every call, 0 clears. Key "*" matches every device (a device's own entry
 * wins), "-" the calls without one. */
TSR_API int TSR_Sim_FailCall(const char* key, const char* function, int status, int count);

/* As TSR_Sim_FailCall, for only the calls of function (a TSR_ function
 * that names a feature: the ...Feature... calls) naming that feature, as
 * in the call log. For a call, an entry for its feature wins over one for
 * the whole function; within each, the device's own entry wins over "*".
 * A function without a feature, or a null or empty feature:
 * TSR_E_INVALID_PARAMETER. */
TSR_API int TSR_Sim_FailFeatureCall(const char* key, const char* function, const char* feature,
                                    int status, int count);

/* A snapshot of the call log (format above), valid until the next
 * TSR_Sim_CallLog call on the same thread. */
TSR_API const char* TSR_Sim_CallLog(void);
TSR_API void TSR_Sim_ClearCallLog(void);

/* The feature's current value as text, formatted as in the call log,
 * read without going through a handle (also while the device is
 * unplugged). TSR_E_NOT_FOUND for an unknown key, TSR_E_NOT_SUPPORTED for an
 * unknown feature, TSR_E_INVALID_PARAMETER for a command (no value) or a
 * buffer too small. */
TSR_API int TSR_Sim_GetFeature(const char* key, const char* feature, char* out, unsigned int size);

/* From now on TSR_GetIntFeatureValue on the device's handles reads value
 * for the int feature, whatever the camera streams: a camera whose registers
 * report what it cannot do (a "Width" of 0 or past 32 bits), for testing its
 * hosts. Other reads and the frames keep the feature's own value; the next
 * scene load forgets it. A feature that is not an int: TSR_E_NOT_SUPPORTED
 * or TSR_E_INVALID_PARAMETER, as a read would answer. */
TSR_API int TSR_Sim_MisreportIntFeature(const char* key, const char* feature, int64_t value);

/* Handles created and not yet destroyed (whatever backend serves them). */
TSR_API int TSR_Sim_OpenHandleCount(void);

#ifdef __cplusplus
}
#endif

#endif /* TSSDK_SIM_H */
