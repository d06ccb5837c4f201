#!/usr/bin/env bash
# Remakes the sample game's sounds as MP3 sine tones.
#
# The tones are short, encoded with Debian's lame (MP3 is the one sound format the engine
# loads). The MP3 files are committed; this only says how they were made. Needs python3 and
# lame.
set -euo pipefail
. "$(dirname "$0")/../scripts/utf8.sh"
cd "$(dirname "$0")/mostra/media"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# name, frequency in Hz, length in seconds
while read -r name hz seconds; do
  python3 - "$tmp/$name.wav" "$hz" "$seconds" <<'PY'
import math, struct, sys, wave
path, hz, seconds = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
rate = 22050
frames = int(rate * seconds)
with wave.open(path, "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(rate)
    # A fade in and out keeps the tone from clicking.
    fade = int(rate * 0.02)
    samples = []
    for i in range(frames):
        gain = min(1.0, i / fade, (frames - 1 - i) / fade)
        samples.append(int(12000 * gain * math.sin(2 * math.pi * hz * i / rate)))
    out.writeframes(struct.pack("<%dh" % frames, *samples))
PY
  lame --silent -m m -b 32 "$tmp/$name.wav" "$name.mp3"
done <<'LIST'
intro 523.25 0.4
ben 659.25 0.25
mal 220.00 0.25
acerto 783.99 0.2
erro 196.00 0.2
pregunta1 440.00 0.3
pregunta2 493.88 0.3
LIST
