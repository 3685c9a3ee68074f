#!/usr/bin/env python3
"""Turns Google Benchmark JSON results of bench/ into the tables of
BENCHMARKS.md: bench/table.py <results>.json..."""

import json
import os
import sys


def load(paths):
    """Runs by name; where repetitions were aggregated, the median stands for
    the run and keeps the label of its first repetition."""
    runs = {}
    medians = {}
    for path in paths:
        # A program whose benchmarks the filter left out writes nothing.
        if os.path.getsize(path) == 0:
            continue
        with open(path) as f:
            for run in json.load(f)["benchmarks"]:
                name = run.get("run_name", run["name"])
                if run.get("run_type", "iteration") == "iteration":
                    runs.setdefault(name, run)
                elif run.get("aggregate_name") == "median":
                    medians[name] = run
    for name, median in medians.items():
        median.setdefault("label", runs.get(name, {}).get("label", ""))
        runs[name] = median
    return runs


def gbps(run):
    return run["bytes_per_second"] / 1e9


def seconds(run):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run["time_unit"]]
    return run["real_time"] * scale


def find(runs, prefix, index):
    for name, run in runs.items():
        if name.startswith(f"{prefix}/{index}") and not run.get("error_occurred"):
            return run
    return None


def machine():
    model = "unknown"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    return f"{os.cpu_count()} logical CPUs (nproc), {model}"


def main(paths):
    runs = load(paths)
    print(f"Machine: {machine()}\n")
    print("| Frame (Mono8) | memcpy GB/s | two memcpys GB/s | hand-off GB/s "
          "| hand-off ÷ memcpy | hand-off time ÷ two memcpys | copy-out µs | lock wait mean / max µs "
          "| sustained fps |")
    print("|---|---|---|---|---|---|---|---|---|")
    for index in range(4):
        memcpy = find(runs, "BM_Memcpy", index)
        two = find(runs, "BM_TwoMemcpy", index)
        handoff = find(runs, "BM_HandOff", index)
        wait = find(runs, "BM_FrameLockWait", index)
        rate = find(runs, "BM_SimSustainedRate", index)
        label = next((r["label"] for r in (memcpy, two, handoff, wait, rate) if r), None)
        if label is None:
            continue
        cells = [label]
        cells.append(f"{gbps(memcpy):.2f}" if memcpy else "-")
        cells.append(f"{gbps(two):.2f}" if two else "-")
        cells.append(f"{gbps(handoff):.2f}" if handoff else "-")
        cells.append(f"{gbps(handoff) / gbps(memcpy):.3f}" if handoff and memcpy else "-")
        cells.append(f"{seconds(handoff) / seconds(two):.3f}" if handoff and two else "-")
        cells.append(f"{wait['copy_out_us']:.1f}" if wait else "-")
        cells.append(f"{wait['wait_us']:.1f} / {wait['wait_max_us']:.1f}" if wait else "-")
        if rate:
            capped = " (simulator's cap)" if rate.get("at_simulator_cap") else ""
            cells.append(f"{rate['sustained_fps']:.0f}{capped}")
        else:
            cells.append("-")
        print("| " + " | ".join(cells) + " |")

    gige = [r for n, r in sorted(runs.items()) if n.startswith("BM_GigeCpuPerFrame")]
    if gige:
        print("\n| Frame (Mono8), fake GigE camera at 100 fps (median of 3) | plugin CPU µs/frame "
              "| raw Aravis CPU µs/frame | plugin ÷ raw | frames plugin / raw |")
        print("|---|---|---|---|---|")
        for run in gige:
            if run.get("error_occurred"):
                print(f"| {run['name']} | {run['error_message']} | | | |")
                continue
            print(f"| {run['label']} | {run['plugin_cpu_us_per_frame']:.1f} "
                  f"| {run['raw_cpu_us_per_frame']:.1f} | {run['plugin_over_raw']:.2f} "
                  f"| {run['plugin_frames']:.0f} / {run['raw_frames']:.0f} |")

if __name__ == "__main__":
    main(sys.argv[1:])
