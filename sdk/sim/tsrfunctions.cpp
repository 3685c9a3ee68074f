/*
 * Decides which function names an injected failure may target, and which of those can be narrowed
 * to one feature, by exact match against a fixed list.
 */
#include "tsrfunctions.h"

#include <set>

namespace tssdk::sim {

bool isTsrFunction(const std::string& name)
{
    // Built once, at the first call. A function missing from this list is refused by
    // TSR_Sim_FailCall, so an addition to the API has to be entered here too.
    static const std::set<std::string> names{
        "TSR_EnumDevices",
        "TSR_CreateHandle",
        "TSR_DestroyHandle",
        "TSR_Open",
        "TSR_OpenEx",
        "TSR_Close",
        "TSR_GetDeviceInfo",
        "TSR_AttachGrabbing",
        "TSR_SubscribeConnectArg",
        "TSR_StartGrabbing",
        "TSR_StopGrabbing",
        "TSR_GetStreamStatistics",
        "TSR_SetStreamSocketBuffer",
        "TSR_GetStreamSocketBuffer",
        "TSR_ExecuteCommandFeature",
        "TSR_SetBoolFeatureValue",
        "TSR_GetBoolFeatureValue",
        "TSR_SetEnumFeatureSymbol",
        "TSR_GetEnumFeatureSymbol",
        "TSR_SetEnumFeatureValue",
        "TSR_GetEnumFeatureValue",
        "TSR_SetIntFeatureValue",
        "TSR_GetIntFeatureValue",
        "TSR_GetIntFeatureMin",
        "TSR_GetIntFeatureMax",
        "TSR_SetDoubleFeatureValue",
        "TSR_GetDoubleFeatureValue",
        "TSR_GetDoubleFeatureMin",
        "TSR_GetDoubleFeatureMax",
        "TSR_SetStringFeatureValue",
        "TSR_GetStringFeatureValue",
        "TSR_GIGE_ForceIpAddress",
    };
    return names.count(name) != 0;
}

bool takesFeature(const std::string& name)
{
    // The substring decides only among listed names: TSR_GetIntFeatureMin passes and TSR_Open does
    // not, while an unlisted name containing "Feature" is still false.
    return isTsrFunction(name) && name.find("Feature") != std::string::npos;
}

}  // namespace tssdk::sim
