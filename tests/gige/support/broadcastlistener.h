// The test bench's listeners for GVCP broadcasts, beside the fake cameras.
#ifndef TARSIER_GIGE_BROADCASTLISTENER_H
#define TARSIER_GIGE_BROADCASTLISTENER_H

// A UDP socket on the GVCP port that hears broadcasts, sharing the port with
// the fake cameras as they share it among themselves; -1 with errno set when
// it cannot be made.
int listenForGvcpBroadcasts();

#endif  // TARSIER_GIGE_BROADCASTLISTENER_H
