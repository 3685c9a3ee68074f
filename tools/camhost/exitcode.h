// The exit statuses of every camhost command.
#ifndef CAMHOST_EXITCODE_H
#define CAMHOST_EXITCODE_H

namespace ExitCode {
constexpr int Success = 0;
// Bad usage, including a file named on the command line that cannot be read or
// written, and standard output that fails for another reason than a closed reader.
constexpr int Usage = 1;
// No plugin, or a camera that cannot be found, opened, started or read.
constexpr int CameraFailure = 2;
}  // namespace ExitCode

#endif  // CAMHOST_EXITCODE_H
