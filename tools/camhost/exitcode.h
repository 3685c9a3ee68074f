// The exit statuses of every camhost command.
#ifndef CAMHOST_EXITCODE_H
#define CAMHOST_EXITCODE_H

namespace ExitCode {
constexpr int Success = 0;
// Bad usage, including a file named on the command line that cannot be read or
// written, and standard output that fails for another reason than a closed reader.
constexpr int Usage = 1;
// No plugin, or a camera that cannot be found, opened, started or read, that
// delivered no frame, or that was not back from a lost link at the end.
constexpr int CameraFailure = 2;
// A setting outside the host's scale, or a write that the plugin reported as failed.
constexpr int SettingRefused = 3;
// A stop signal or a closed standard output came before the frames asked for were saved.
constexpr int Interrupted = 4;
}  // namespace ExitCode

#endif  // CAMHOST_EXITCODE_H
