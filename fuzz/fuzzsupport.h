// Set-up shared by the fuzz targets that drive the plugin.
#ifndef FUZZSUPPORT_H
#define FUZZSUPPORT_H

// The plugin prints and logs on many paths; at thousands of runs a second that
// output would only slow the fuzzer down. Errors of the harness itself still
// reach standard error.
void silencePluginOutput();

// Loads a simulated scene the harness depends on; aborts when it is refused,
// since every later run would test nothing.
void loadSceneOrAbort(const char* json);

// Ends the process with a message on standard error: an invariant of the
// code under test broke, which libFuzzer then records as a crash.
[[noreturn]] void failRun(const char* what);

#endif  // FUZZSUPPORT_H
