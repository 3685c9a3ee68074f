/*
 * Turns a backend name into a new backend object. The comparison is exact, so "GIGE" counts as
 * unknown, and callers must be ready for a null result.
 */
#include "backendselection.h"

#include <cstdio>
#include <string>

namespace tssdk {

std::unique_ptr<Backend> selectBackend(const char* name)
{
    const std::string chosen = (name == nullptr || *name == '\0') ? "sim" : name;
    if (chosen == "sim") {
        return makeSimBackend();
    }
    if (chosen == "gige") {
#ifdef TSSDK_WITH_GIGE
        // Named only under the macro, since a build without that backend has no definition to link
        // against.
        return makeGigeBackend();
#else
        std::fprintf(stderr,
                     "libTSSDK: TSSDK_BACKEND=gige, but this library was built without the GigE "
                     "backend (Aravis was not found); every TSR_ call fails with "
                     "TSR_E_NOT_SUPPORTED\n");
        return nullptr;
#endif
    }
    std::fprintf(stderr,
                 "libTSSDK: unknown backend \"%s\" in TSSDK_BACKEND (known: sim, gige); every "
                 "TSR_ call fails with TSR_E_NOT_SUPPORTED\n",
                 chosen.c_str());
    return nullptr;
}

}  // namespace tssdk
