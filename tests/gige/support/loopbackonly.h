// The GigE tests and their test peer start fake cameras that answer
// broadcasts; they must never do so on a real network. They run only inside a
// private network namespace whose one interface is loopback.
#ifndef TARSIER_GIGE_LOOPBACKONLY_H
#define TARSIER_GIGE_LOOPBACKONLY_H

// True when every network interface of this process's namespace is "lo".
bool onlyLoopbackNetwork();

#endif  // TARSIER_GIGE_LOOPBACKONLY_H
