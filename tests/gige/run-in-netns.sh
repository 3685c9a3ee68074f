#!/bin/sh
# Runs a GigE test inside a private network namespace whose one interface is
# loopback, never on the machine's network. Besides 127.0.0.1 the tests' fake
# cameras listen on 127.0.0.2 and on 127.0.0.253 (the address that automatic
# IP assignment hands to the first camera it re-addresses on 127.0.0.1).
#
# Where no namespace can be made (not root), the test runs without
# TARSIER_GIGE_NETNS and skips everything that would touch the network.
if unshare -n true 2>/dev/null; then
    exec unshare -n sh -c '
        ip link set lo up &&
        ip addr add 127.0.0.2/8 dev lo &&
        ip addr add 127.0.0.253/8 dev lo &&
        TARSIER_GIGE_NETNS=1 exec "$@"' sh "$@"
fi
echo "run-in-netns.sh: no private network namespace (needs root); GigE tests skip" >&2
exec "$@"
