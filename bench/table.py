#!/usr/bin/env python3
"""Turns the results of bench/run.sh into the tables of BENCHMARKS.md:
bench/table.py <results directory> (its *.json and load.txt)."""

import glob
import json
import os
import sys

SIZES = ["640x480", "1920x1080", "4096x3000", "5472x3648"]


def load(paths):
    """Runs by name; where repetitions were aggregated, the median stands for
    the run and keeps the label of its first repetition, and the standard
    deviations of its counters under "stddev"."""
    runs = {}
    medians = {}
    spreads = {}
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
                elif run.get("aggregate_name") == "stddev":
                    spreads[name] = run
    for name, median in medians.items():
        median.setdefault("label", runs.get(name, {}).get("label", ""))
        median["stddev"] = spreads.get(name, {})
        runs[name] = median
    return runs


def find(runs, prefix, *args):
    """The run of a benchmark with these arguments, or None."""
    key = "/".join([prefix] + [str(a) for a in args]) + "/"
    for name, run in runs.items():
        if (name + "/").startswith(key) and not run.get("error_occurred"):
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


def row(cells):
    print("| " + " | ".join(cells) + " |")


def header(titles):
    row(titles)
    row(["---"] * len(titles))


def fmt(run, key, spec=".1f"):
    return format(run[key], spec) if run else "-"


def placement(runs):
    header(["Frame (Mono8)", "memcpy slowest / fastest GB/s", "ratio",
            "GetImage by host offset slowest / fastest GB/s", "ratio",
            "FrameCallback by source offset slowest / fastest GB/s", "ratio"])
    for i, size in enumerate(SIZES):
        cells = [size]
        for prefix in ("BM_MemcpyByDestinationOffset", "BM_GetImageByHostOffset",
                       "BM_FrameCallbackBySourceOffset"):
            run = find(runs, prefix, i)
            if not run:
                cells += ["-", "-"]
                continue
            cells.append(f"{run['slowest_GBps']:.1f} (at {run['slowest_offset']:.0f}) / "
                         f"{run['fastest_GBps']:.1f}")
            cells.append(f"{run['slowest_over_fastest']:.2f}")
        row(cells)


def handoff(runs):
    header(["Frame (Mono8)", "source", "two memcpys µs", "two frame copies µs", "hand-off µs",
            "hand-off ÷ two memcpys", "hand-off GB/s", "copy-out µs", "lock wait mean / max µs"])
    for cache in (0, 1):
        for i, size in enumerate(SIZES):
            run = find(runs, "BM_HandOffAgainstCopies", i, cache)
            wait = find(runs, "BM_FrameLockWait", i, cache)
            if not run and not wait:
                continue
            row([size, "cold" if cache else "hot", fmt(run, "two_memcpy_us"),
                 fmt(run, "two_frame_copies_us"), fmt(run, "hand_off_us"),
                 fmt(run, "hand_off_over_two_memcpy", ".3f"), fmt(run, "hand_off_GBps", ".2f"),
                 fmt(wait, "copy_out_us"),
                 f"{wait['wait_us']:.1f} / {wait['wait_max_us']:.1f}" if wait else "-"])


def latency(runs):
    header(["Frame (Mono8)", "poll period", "p50 µs", "p99 µs", "goal µs (½ period + copies)",
            "copies µs", "poll wake-up late p50 µs", "samples"])
    for poll in (1, 5):
        for i, size in enumerate(SIZES):
            run = find(runs, "BM_PollLatency", i, poll)
            if not run:
                continue
            row([size, f"{poll} ms", fmt(run, "p50_us"), fmt(run, "p99_us"), fmt(run, "goal_us"),
                 fmt(run, "copies_us"), fmt(run, "poll_late_p50_us"), fmt(run, "samples", ".0f")])


def sustained(runs):
    header(["Frame (Mono8)", "sustained fps (median of 5 trials)", "every trial passes up to fps",
            "trials passed at the sustained rate", "MB/s at the sustained rate"])
    for i, size in enumerate(SIZES):
        run = find(runs, "BM_SimSustainedRate", i)
        if not run:
            continue
        capped = " (simulator's cap)" if run.get("at_simulator_cap") else ""
        row([size, f"{run['sustained_fps']:.0f}{capped}", f"{run['every_trial_fps']:.0f}",
             f"{run['passes_at_sustained']:.0f} / 5", f"{run['sustained_MBps']:.0f}"])


def scale(runs):
    for prefix, title in (("BM_SimCameras/", "all CPUs"),
                          ("BM_SimCamerasOnTwoCpus/", "two CPUs (taskset)")):
        found = [r for n, r in runs.items()
                 if n.startswith(prefix) and not r.get("error_occurred")]
        if not found:
            continue
        found.sort(key=lambda r: (r["cameras"], r["fps"]))
        header([f"1920x1080 cameras, {title}", "fps each", "missed frames (cameras)",
                "delivered fps each", "host threads µs/s each", "SDK threads µs/s each",
                "simulator fill µs/s each", "process CPU %", "result"])
        for run in found:
            row([f"{run['cameras']:.0f}", f"{run['fps']:.0f}",
                 f"{run['missed_frames']:.0f} ({run['cameras_missing_frames']:.0f})",
                 f"{run['fps_per_camera']:.1f}", f"{run['host_us_per_s']:.0f}",
                 f"{run['sdk_us_per_s']:.0f}", f"{run['fill_us_per_s']:.0f}",
                 f"{run['process_cpu_percent']:.0f}", run.get("label", "")])
        print()


def gige(runs):
    found = [r for n, r in sorted(runs.items()) if n.startswith("BM_GigeCpuPerFrame")]
    if not found:
        return
    header(["Fake GigE camera, frame (Mono8), median of 5", "packet bytes",
            "plugin CPU µs/frame", "raw two copies µs/frame", "raw one copy µs/frame",
            "plugin ÷ two copies (± std. dev.)", "plugin ÷ one copy",
            "frames plugin / two / one",
            "SDK heartbeat + watch µs/s"])
    for run in found:
        if run.get("error_occurred"):
            row([run["name"], run["error_message"]] + [""] * 7)
            continue
        row([run["label"], f"{run['packet_bytes']:.0f}", f"{run['plugin_cpu_us_per_frame']:.1f}",
             f"{run['two_copy_cpu_us_per_frame']:.1f}", f"{run['one_copy_cpu_us_per_frame']:.1f}",
             f"{run['plugin_over_two_copy']:.2f} "
             f"(± {run['stddev'].get('plugin_over_two_copy', 0):.2f})",
             f"{run['plugin_over_one_copy']:.2f}",
             f"{run['plugin_frames']:.0f} / {run['two_copy_frames']:.0f} / "
             f"{run['one_copy_frames']:.0f}",
             f"{run['sdk_helpers_us_per_s']:.0f}"])


def main(directory):
    runs = load(sorted(glob.glob(os.path.join(directory, "*.json"))))
    print(f"Machine: {machine()}\n")
    load_file = os.path.join(directory, "load.txt")
    if os.path.exists(load_file):
        print("Load while the programs ran (/proc/loadavg: 1, 5 and 15 minutes):\n")
        with open(load_file) as f:
            for line in f:
                print(f"    {line.rstrip()}")
        print()
    for table in (placement, handoff, latency, sustained, scale, gige):
        table(runs)
        print()


if __name__ == "__main__":
    main(sys.argv[1])
