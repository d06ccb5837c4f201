#!/usr/bin/env python3
# Turns a quelvor-bench JSON run into the tables of docs/performance.md.

"""Turns one run of quelvor-bench (and of quelvor-window-bench) in JSON into the tables of docs/performance.md: each reader's
throughput (the median of the run's repetitions) and our reader's ratio to it, per input;
then how our throughput per byte holds from 1 MB to 50 MB, game creation, the media list, "Arquivos
do xogo" and the editor on 2,000 rows;
last publishing as a zip against Info-ZIP's zip, with each one's peak memory."""
import json
import sys
from collections import defaultdict


def median_runs(data):
    """(run name, benchmark) for each benchmark's median, or for each single run when the
    run has no repetitions."""
    aggregated = [b for b in data["benchmarks"] if b.get("aggregate_name") == "median"]
    if aggregated:
        return [(b["run_name"], b) for b in aggregated]
    return [(b["name"], b) for b in data["benchmarks"] if b.get("run_type", "iteration") == "iteration"]


def main(paths):
    runs = []
    for path in paths:
        with open(path) as f:
            runs += median_runs(json.load(f))
    speed = defaultdict(dict)  # input -> reader -> bytes per second
    for name, b in runs:
        parts = name.split("/")
        if len(parts) >= 3 and parts[0] == "parse":
            speed[parts[2]][parts[1]] = b["bytes_per_second"]
    readers = ["quelvor", "pugixml", "tinyxml2", "expat", "libxml2"]
    print("| input | " + " | ".join(f"{r} MB/s" for r in readers) + " | "
          + " | ".join(f"quelvor / {r}" for r in readers[1:]) + " |")
    print("|---" * (len(readers) * 2) + "|")
    order = ["questions-1mb", "questions-50mb", "board", "attributes", "deep"]
    for name, row in sorted(speed.items(), key=lambda kv: order.index(kv[0]) if kv[0] in order else len(order)):
        ours = row.get("quelvor", 0.0)
        cells = [f"{row.get(r, 0.0) / 1e6:.0f}" for r in readers]
        ratios = [f"{ours / row[r]:.2f}" if row.get(r) else "-" for r in readers[1:]]
        print(f"| {name} | " + " | ".join(cells) + " | " + " | ".join(ratios) + " |")
    small, large = speed.get("questions-1mb", {}), speed.get("questions-50mb", {})
    if small and large:
        print("\nThroughput per byte at 1 MB over that at 50 MB: "
              + ", ".join(f"{r} {small[r] / large[r]:.2f}" for r in ("quelvor", "pugixml") if r in small and r in large))
    for name, b in runs:
        if name.startswith(("create/", "medialist/", "filesdialog/", "editor/")):
            print(f"\n{name}: {b['real_time']:.1f} {b['time_unit']}", end="")
    print()
    publish = {name.split("/")[1]: b for name, b in runs if name.startswith("publish/")}
    ours = publish.get("quelvor-cli")
    if ours:
        print("\n| publishing a 2,000-file game as a zip | ms | quelvor-cli's speed over it | peak MB | package MB |")
        print("|---|---|---|---|---|")
        for tool in ("quelvor-cli", "zip-r", "zip-r+fsync"):
            if tool in publish:
                b = publish[tool]
                print(f"| {tool} | {b['real_time']:.0f} | {b['real_time'] / ours['real_time']:.2f} | "
                      f"{b['peak_MB']:.1f} | {b['package_MB']:.0f} |")


if __name__ == "__main__":
    main(sys.argv[1:])
