#!/usr/bin/env bash
# Builds and runs every benchmark and prints the tables of docs/performance.md.
#
# One command for every figure of docs/performance.md: builds, runs the benchmarks into
# build/bench.json, measures peak memory of loading a 50 MB questions file with our reader
# and with pugixml, times quelvor-cli media on a long quiz, and prints the tables. The machine is shared, so each benchmark runs
# five times, the runs of all readers interleaved in random order, and the tables give the
# medians.
#   bash bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/utf8.sh
bash scripts/build.sh >/dev/null
build/bench/quelvor-bench --benchmark_format=json --benchmark_out=build/bench.json --benchmark_out_format=json \
  --benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true >/dev/null
# The window's "Arquivos do xogo" and the editor opening 2,000 questions, offscreen, in a program of
# its own: it needs a QApplication.
build/bench/quelvor-window-bench --benchmark_format=json --benchmark_out=build/bench-window.json \
  --benchmark_out_format=json --benchmark_repetitions=5 --benchmark_report_aggregates_only=true >/dev/null 2>&1
python3 bench/report.py build/bench.json build/bench-window.json
# Importing 100 phone-sized photos against ImageMagick's convert, in a program of its own (it
# draws the photos with Qt once, into build/bench-photos), and converting 3-minute recordings
# against ffmpeg (made once into build/bench-sounds).
build/bench/quelvor-import-bench --benchmark_format=json --benchmark_out=build/bench-import.json \
  --benchmark_out_format=json --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true >/dev/null
python3 - build/bench-import.json <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"]: r["real_time"] for r in runs if r.get("aggregate_name") == "median"}
ours, peer = median["BM_ImportPhotos/iterations:1/real_time"], median["BM_ConvertPhotos/iterations:1/real_time"]
print()
print("| 100 photos of 4032 x 3024 to 1024 px JPEG | seconds |")
print("|---|---|")
print(f"| quelvor-cli import's library | {ours:.1f} |")
print(f"| ImageMagick convert, once per photo | {peer:.1f} |")
print(f"| convert's time / ours | {peer / ours:.1f} |")
print()
print("| 3 minutes of speech to a mono 64 kbit/s MP3 at 44.1 kHz | ours (s) | ffmpeg (s) | ffmpeg's time / ours |")
print("|---|---|---|---|")
for kind, what in (("WAV", "a recorder's WAV, 48 kHz stereo"), ("M4A", "a phone's M4A (AAC), 48 kHz stereo")):
    ours = median[f"BM_ImportSound/{kind}/iterations:3/real_time"] / 1000
    peer = median[f"BM_FFmpegSound/{kind}/iterations:3/real_time"] / 1000
    print(f"| {what} | {ours:.2f} | {peer:.2f} | {peer / ours:.2f} |")
PY
file=build/questions-50mb.xml
build/bench/quelvor-peakmem write-questions 50 "$file"
build/bench/quelvor-peakmem write-questions 1 build/questions-1mb.xml
echo
echo "| reader | peak memory loading questions-50mb (MB) |"
echo "|---|---|"
for reader in quelvor pugixml; do
  kb=$(/usr/bin/time -v build/bench/quelvor-peakmem "$reader" "$file" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}')
  echo "| $reader | $((kb / 1024)) |"
done
# Where the time of a load from a file goes: the reader's own work (user time) and the
# kernel's (system time: reading the file, and above all handing out fresh memory).
echo
echo "| reader | input | user ms per load | system ms per load | page faults per load | user MB/s |"
echo "|---|---|---|---|---|---|"
for reader in quelvor pugixml; do
  for input in 1mb:build/questions-1mb.xml:200 50mb:$file:5; do
    IFS=: read -r name path loads <<<"$input"
    read -r user sys faults < <(build/bench/quelvor-peakmem times "$reader" "$path" "$loads")
    mb=$(stat -c %s "$path")
    echo "| $reader | questions-$name | $user | $sys | $faults | $(awk -v b="$mb" -v u="$user" 'BEGIN {printf "%.0f", b / 1e3 / u}') |"
  done
done
rm -f "$file" build/questions-1mb.xml
# quelvor-cli media on a quiz of 300,000 questions (300,007 media), against tree on the same
# file: the list's sorted insertion against printing the whole tree.
quiz=build/questions-media.xml
build/bench/quelvor-peakmem write media-questions "$quiz"
echo
echo "| quelvor-cli command on $(($(stat -c %s "$quiz") / 1000000)) MB, 300,000 questions | seconds |"
echo "|---|---|"
for command in media tree; do
  seconds=$( { /usr/bin/time -f %e build/cli/quelvor-cli "$command" "$quiz" >/dev/null; } 2>&1 )
  echo "| $command | $seconds |"
done
rm -f "$quiz"
