#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_discovery: one byte choosing the SDK call to
fail (0: none), then raw _TSR_DeviceInfo records (836 bytes each, the layout
of TSSDK.h). Run from anywhere; it rewrites fuzz/corpus/discovery/."""

import os
import struct

FIELDS = [  # name, size; after the 32-bit cameraType
    ("key", 256), ("vendorName", 64), ("modelName", 64), ("serialNumber", 64),
    ("deviceVersion", 64), ("manufacturerInfo", 64),
    ("mac", 32), ("ip", 32), ("subnetMask", 32), ("gateway", 32),
    ("ipConfigValidity", 32), ("interfaceIp", 32), ("interfaceSubnetMask", 32),
    ("interfaceGateway", 32),
]
RECORD_SIZE = 4 + sum(size for _, size in FIELDS)
assert RECORD_SIZE == 836

# The calls the harness can make fail, by their selector byte.
FAIL = {"none": 0, "create": 1, "force": 2, "info": 3, "open": 4,
        "persist": 5, "persistText": 6, "close": 7}


def record(camera_type=0, fill=None, **texts):
    """A record; texts shorter than their field are NUL-ended, and fill
    fills every field named in it to the brim with no NUL at all."""
    data = struct.pack("<i", camera_type)
    for name, size in FIELDS:
        text = texts.get(name, "").encode()
        if fill and name in fill:
            text = (text or b"A") * size
        data += text[:size].ljust(size, b"\0")
    return data


def camera(key, manufacturer, ip, validity, interface_ip, **more):
    return record(key=key, manufacturerInfo=manufacturer, ip=ip, subnetMask="255.255.255.0",
                  gateway="0.0.0.0", ipConfigValidity=validity, interfaceIp=interface_ip,
                  interfaceSubnetMask="255.255.255.0", interfaceGateway="0.0.0.0", **more)


VALID = camera("TSR-FUZZ-CAM-0001", "Tarsier Technology", "192.168.10.21", "Valid", "192.168.10.1")
INVALID = camera("TSR-FUZZ-CAM-0002", "Machine Vision Camera", "169.254.7.9",
                 "Invalid On This Interface", "10.0.5.1")
OTHER = camera("OTH-CAM100-9001", "Other Optics", "192.168.10.30", "Valid", "192.168.10.1")

SEEDS = {
    "empty-list": (FAIL["none"], []),
    "valid-camera": (FAIL["none"], [VALID]),
    "readdressed-camera": (FAIL["none"], [INVALID]),
    "same-address-twice": (FAIL["none"], [VALID, VALID]),
    "other-maker-between": (FAIL["none"], [OTHER, VALID, OTHER, INVALID]),
    "validity-prefix": (FAIL["none"], [camera("TSR-FUZZ-CAM-0001", "Tarsier Technology",
                                              "192.168.10.40", "Vali", "192.168.10.1")]),
    "interface-three-parts": (FAIL["none"], [camera("TSR-FUZZ-CAM-0002", "Machine Vision",
                                                    "1.2.3.4", "Invalid", "10.0.5")]),
    "interface-odd-dots": (FAIL["none"], [camera("TSR-FUZZ-CAM-0002", "Machine Vision",
                                                 "1.2.3.4", "Invalid", "..10..0.5.253xyz.9")]),
    "fields-without-nul": (FAIL["none"], [record(
        fill={name for name, _ in FIELDS}, key="TSR-FUZZ-CAM-0002",
        manufacturerInfo="Machine Vision", ipConfigValidity="Valid", interfaceIp="10.0.5.1",
        ip="192.168.10.21")]),
    "undefined-type": (FAIL["none"], [record(camera_type=255, key="TSR-FUZZ-CAM-0001",
                                             manufacturerInfo="Tarsier Technology")]),
}
for name, selector in FAIL.items():
    if selector:
        SEEDS["fails-" + name] = (selector, [INVALID])

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "discovery")
os.makedirs(here, exist_ok=True)
for old in os.listdir(here):
    os.remove(os.path.join(here, old))
for name, (selector, records) in SEEDS.items():
    with open(os.path.join(here, name + ".bin"), "wb") as out:
        out.write(bytes([selector]) + b"".join(records))
