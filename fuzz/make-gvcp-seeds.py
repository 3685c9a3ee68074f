#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_gvcp: datagrams, each as one byte naming
the host interface (0 or 1), two bytes of length and the datagram. Run from
anywhere; it rewrites fuzz/corpus/gvcp/."""

import os
import struct


def text(value, size):
    return value.encode()[:size].ljust(size, b"\0")


def answer(mac, ip, serial, vendor="Tarsier", model="TS-GV1", user="", status=0, code=3,
           length=0xF8, request=1):
    body = bytearray(0xF8)
    body[0x0A:0x10] = bytes.fromhex(mac.replace(":", ""))
    body[0x24:0x28] = struct.pack(">I", ip)
    body[0x34:0x38] = struct.pack(">I", 0xFFFFFF00)
    body[0x48:0x68] = text(vendor, 32)
    body[0x68:0x88] = text(model, 32)
    body[0x88:0xA8] = text("1.0.0", 32)
    body[0xA8:0xD8] = text("Tarsier Technology", 48)
    body[0xD8:0xE8] = text(serial, 16)
    body[0xE8:0xF8] = text(user, 16)
    return struct.pack(">HHHH", status, code, length, request) + bytes(body)


def datagram(interface, data):
    return bytes([interface]) + struct.pack(">H", len(data)) + data


CAMERA = answer("02:54:53:00:00:01", 0xC0A80A15, "TS000001")
OTHER = answer("02:54:53:00:00:02", 0x0A000509, "TS000002")

SEEDS = {
    "one-camera": [datagram(0, CAMERA)],
    "heard-on-both": [datagram(1, CAMERA), datagram(0, CAMERA)],
    "two-cameras": [datagram(0, CAMERA), datagram(1, OTHER)],
    "cut-after-60": [datagram(0, CAMERA), datagram(0, OTHER[:60])],
    "mac-with-two-identities": [datagram(0, CAMERA),
                                datagram(0, answer("02:54:53:00:00:01", 0xC0A80A15, "TS000666"))],
    "key-under-two-macs": [datagram(0, CAMERA),
                           datagram(0, answer("02:54:53:00:00:09", 0xC0A80A16, "TS000001"))],
    "failure-status": [datagram(0, answer("02:54:53:00:00:03", 1, "TS3", status=0x8001))],
    "wrong-length": [datagram(0, answer("02:54:53:00:00:03", 1, "TS3", length=0x40))],
    "other-request": [datagram(0, answer("02:54:53:00:00:03", 1, "TS3", request=7))],
    "texts-without-nul": [datagram(0, answer("02:54:53:00:00:04", 2, "S" * 16, vendor="V" * 32,
                                             model="M" * 32, user="U" * 16))],
}

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "gvcp")
os.makedirs(here, exist_ok=True)
for old in os.listdir(here):
    os.remove(os.path.join(here, old))
for name, datagrams in SEEDS.items():
    with open(os.path.join(here, name + ".bin"), "wb") as out:
        out.write(b"".join(datagrams))
