// Names the calling thread, so that a host's tools (top -H, a debugger,
// /proc/<pid>/task/*/comm) tell the SDK's threads apart from its own and can
// say where the CPU goes.
#ifndef TSSDK_CORE_THREADNAME_H
#define TSSDK_CORE_THREADNAME_H

namespace tssdk {

// name: at most 15 characters, the kernel's limit; longer ones are cut.
void nameThisThread(const char* name);

}  // namespace tssdk

#endif  // TSSDK_CORE_THREADNAME_H
