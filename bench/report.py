#!/usr/bin/env python3
"""Turns one quelvor-bench JSON run into the table of docs/performance.md: each reader's
throughput and our reader's ratio to it, per input."""
import json
import sys
from collections import defaultdict


def main(path):
    with open(path) as f:
        data = json.load(f)
    speed = defaultdict(dict)  # input -> reader -> bytes per second
    for b in data["benchmarks"]:
        parts = b["name"].split("/")
        if len(parts) >= 3 and parts[0] == "parse":
            speed[parts[2]][parts[1]] = b["bytes_per_second"]
    readers = ["quelvor", "pugixml", "tinyxml2", "expat", "libxml2"]
    print("| input | " + " | ".join(f"{r} MB/s" for r in readers) + " | "
          + " | ".join(f"quelvor / {r}" for r in readers[1:]) + " |")
    print("|---" * (len(readers) * 2) + "|")
    for name, row in speed.items():
        ours = row.get("quelvor", 0.0)
        cells = [f"{row.get(r, 0.0) / 1e6:.0f}" for r in readers]
        ratios = [f"{ours / row[r]:.2f}" if row.get(r) else "-" for r in readers[1:]]
        print(f"| {name} | " + " | ".join(cells) + " | " + " | ".join(ratios) + " |")
    for b in data["benchmarks"]:
        if b["name"].startswith("create/"):
            print(f"\n{b['name']}: {b['real_time']:.1f} {b['time_unit']}", end="")
    print()


if __name__ == "__main__":
    main(sys.argv[1])
