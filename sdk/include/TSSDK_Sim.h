/* Control interface of libTSSDK's simulated backend, for tests and tools.
 *
 * Every function acts on the simulator whichever backend serves the TSR_
 * calls; with another backend selected the simulator is simply unused.
 * Functions returning int answer TSR_OK or a TSR_E_ status (TSSDK.h);
 * TSR_Sim_LastError tells why the last failing control call failed.
 */
#ifndef TSSDK_SIM_H
#define TSSDK_SIM_H

#include "TSSDK.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Replaces every simulated device with the scene in the JSON text; a scene
 * that does not parse leaves no device and says why in TSR_Sim_LastError. */
TSR_API int TSR_Sim_LoadScene(const char* json);
TSR_API const char* TSR_Sim_LastError(void);

/* Takes the device off the network, or brings it back (a power cycle). */
TSR_API int TSR_Sim_Unplug(const char* key);
TSR_API int TSR_Sim_Plug(const char* key);

/* Delivers one given frame through the device's acquisition thread. */
TSR_API int TSR_Sim_PushFrame(const char* key, const unsigned char* data, unsigned int size);

/* A pulse on the device's input line (1 = Line1). */
TSR_API int TSR_Sim_PulseLine(const char* key, int line);

/* The next count calls of function on the device answer status; count -1
 * means every call. Key "*" matches every device, "-" calls without one. */
TSR_API int TSR_Sim_FailCall(const char* key, const char* function, int status, int count);

/* One line per TSR_ call: "FUNCTION KEY [FEATURE [VALUE]]". */
TSR_API const char* TSR_Sim_CallLog(void);
TSR_API void TSR_Sim_ClearCallLog(void);

/* The feature's current value as text, read without going through a handle. */
TSR_API int TSR_Sim_GetFeature(const char* key, const char* feature, char* out, unsigned int size);

/* Handles created and not yet destroyed. */
TSR_API int TSR_Sim_OpenHandleCount(void);

#ifdef __cplusplus
}
#endif

#endif /* TSSDK_SIM_H */
