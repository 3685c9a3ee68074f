// Picks the backend named by TSSDK_BACKEND ("sim" when unset or empty).
#ifndef TSSDK_CORE_BACKENDSELECTION_H
#define TSSDK_CORE_BACKENDSELECTION_H

#include <memory>

#include "backend.h"

namespace tssdk {

// The backend for the name, or null after printing one line to standard
// error when the name is unknown or the backend was not built in.
std::unique_ptr<Backend> selectBackend(const char* name);

}  // namespace tssdk

#endif  // TSSDK_CORE_BACKENDSELECTION_H
