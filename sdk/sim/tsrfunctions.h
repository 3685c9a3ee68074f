// The names of the C API's functions, for checking injected failures.
#ifndef TSSDK_SIM_TSRFUNCTIONS_H
#define TSSDK_SIM_TSRFUNCTIONS_H

#include <string>

namespace tssdk::sim {

bool isTsrFunction(const std::string& name);
// A TSR_ function whose calls name a feature (the ...Feature... calls).
bool takesFeature(const std::string& name);

}  // namespace tssdk::sim

#endif  // TSSDK_SIM_TSRFUNCTIONS_H
