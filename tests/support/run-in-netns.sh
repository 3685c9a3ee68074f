#!/bin/sh
# Runs a GigE test inside a private network namespace whose one interface is
# loopback, never on the machine's network. Besides 127.0.0.1 the tests' fake
# cameras listen on 127.0.0.2 to 127.0.0.4 and on 127.0.0.253 (the address
# that automatic IP assignment hands to the first camera it re-addresses on
# 127.0.0.1). A fake camera needs an address of its own that is assigned to
# lo. A default route via 127.0.0.254 gives the interface a gateway.
#
# Root gets the namespace directly; others through a user namespace, where
# the system allows them. Where no namespace can be made, the test runs
# without TARSIER_GIGE_NETNS and skips everything that would touch the
# network.
setup='
    ip link set lo up &&
    for address in 127.0.0.2 127.0.0.3 127.0.0.4 127.0.0.253; do
        ip addr add $address/8 dev lo || exit 1
    done &&
    ip route add default via 127.0.0.254 dev lo &&
    TARSIER_GIGE_NETNS=1 exec "$@"'
for isolate in "unshare -n" "unshare -r -n"; do
    if $isolate true 2>/dev/null; then
        exec $isolate sh -c "$setup" sh "$@"
    fi
done
echo "run-in-netns.sh: no private network namespace can be made here; GigE tests skip" >&2
exec "$@"
