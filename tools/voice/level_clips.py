#!/usr/bin/env python3
"""Levels a set of shaped clips to one loudness and writes the final WAVs.

Input: a manifest, one clip a line: KIND <TAB> SOURCE <TAB> DEST <TAB> OFFSET_DB
  KIND      "speech" or "key"
  SOURCE    mono 44.1 kHz 32-bit float WAV (already trimmed and fitted)
  DEST      16-bit PCM WAV to write
  OFFSET_DB loudness relative to the speech level (0 for speech)

Loudness is the active level of an approximately K-weighted copy (10 ms
frames, frames more than 30 dB below the loudest frame ignored), so pauses
inside a word do not make it look quieter. All speech clips get the same
level; it is chosen so that the clip with the lowest crest factor peaks at
the peak ceiling, and clips with a higher crest factor pass a look-ahead
limiter that holds them at the ceiling, by at most MAX_LIMIT_DB (the level
comes down when a clip would need more). Key sounds get the speech level plus
their offset, but never a peak above the ceiling. A soft first consonant is
lifted until the clip sounds at once (lift_onset).

Only the standard library is used; sox does the filtering and reading.
"""
import array
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave
import zlib
from collections import deque

RATE = 44100
PEAK_CEILING_DB = -1.0
PAD_S = 0.005          # silence in front of every clip
FADE_IN_S = 0.003
# Onset: the clip must be "sounding" by sox's silence detector at 1 % of full
# scale within ONSET_GOAL_S (plus the pad). A weak plosive burst followed by a
# short closure (the t of "times") does not reach that level; such a lead-in
# is cut away step by step until the next part does.
ONSET_THRESHOLD = "1%"
ONSET_GOAL_S = 0.013
ONSET_MAX_STEPS = 6
# A soft onset is lifted to a little above the detector's level, by at most
# this much; only what is still too quiet after that is cut.
ONSET_LIFT_TARGET = 0.020
ONSET_MAX_LIFT_DB = 24.0
ONSET_HOLD_S = 0.015
FRAME = RATE // 100    # 10 ms loudness frames
GATE_DB = 30.0
LIMIT_LOOKAHEAD = int(0.002 * RATE)
LIMIT_RELEASE_S = 0.040
# More limiting than this smears the bursts and onsets that tell "two" from
# "zero" and "million" from "billion" (the listening test: 3 dB costs
# nothing, 4.5 dB loses "million", 6 dB "two" as well).
MAX_LIMIT_DB = 3.0


def read_float(path, effects=()):
    cmd = ["sox", path, "-t", "raw", "-e", "floating-point", "-b", "32",
           "-c", "1", "-r", str(RATE), "-"] + list(effects)
    raw = subprocess.run(cmd, check=True, capture_output=True).stdout
    a = array.array("f")
    a.frombytes(raw)
    if sys.byteorder != "little":
        a.byteswap()
    return a


SOX_RAW = ["-t", "raw", "-e", "floating-point", "-b", "32", "-c", "1",
           "-r", str(RATE)]


def sox_raw(x, effects, measure=False):
    """Runs sox effects on samples; returns samples, or sox's stderr text."""
    with tempfile.NamedTemporaryFile(suffix=".raw", delete=False) as f:
        a = array.array("f", x)
        if sys.byteorder != "little":
            a.byteswap()
        f.write(a.tobytes())
        name = f.name
    try:
        if measure:
            cmd = ["sox"] + SOX_RAW + [name, "-n"] + effects
            return subprocess.run(cmd, check=True, capture_output=True,
                                  text=True).stderr
        cmd = ["sox"] + SOX_RAW + [name] + SOX_RAW + ["-"] + effects
        out = array.array("f")
        out.frombytes(subprocess.run(cmd, check=True,
                                     capture_output=True).stdout)
        if sys.byteorder != "little":
            out.byteswap()
        return out
    finally:
        os.unlink(name)


def fade_in(x):
    n = min(len(x), int(FADE_IN_S * RATE))
    y = array.array("f", x)
    for i in range(n):
        y[i] *= 0.5 - 0.5 * math.cos(math.pi * i / n)
    return y


def onset_s(x):
    """Seconds before sox's silence detector finds sound."""
    text = sox_raw(x, ["silence", "1", "0.001", ONSET_THRESHOLD, "stat"],
                   measure=True)
    rest = 0.0
    for line in text.splitlines():
        if line.startswith("Length (seconds):"):
            rest = float(line.split()[-1])
    return len(x) / RATE - rest


def lift_onset(x):
    """Raises a soft first consonant (the f of "five", the th of "thousand")
    until the clip sounds within ONSET_GOAL_S, instead of cutting it away.

    The gain follows the consonant's own envelope up to the level the onset
    check needs, at most ONSET_MAX_LIFT_DB, and is 1 from the moment the
    word reaches that level by itself, so nothing after the onset changes.
    """
    n = len(x)
    half = FRAME // 2
    acc = [0.0]
    for v in x:
        acc.append(acc[-1] + v * v)
    env = [math.sqrt((acc[min(n, i + half)] - acc[max(0, i - half)]) /
                     max(1, min(n, i + half) - max(0, i - half))) for i in range(n)]
    target = ONSET_LIFT_TARGET
    cap = 10 ** (ONSET_MAX_LIFT_DB / 20)
    # The word takes over where it stays at the level by itself for a while;
    # a burst followed by a weaker stretch (the j of "jian") is lifted as a
    # whole.
    hold = int(ONSET_HOLD_S * RATE)
    end, run = n, 0
    for i, e in enumerate(env):
        run = run + 1 if e >= target else 0
        if run >= hold:
            end = i + 1 - hold
            break
    gain = [min(cap, target / e) if e > 0 else cap for e in env[:end]]
    gain = [max(1.0, g) for g in gain]
    if not gain:
        return x
    # Smooth the gain (5 ms) and glide it back to 1 where the word takes over.
    glide = int(0.005 * RATE)
    gain += [1.0] * glide
    smooth = []
    run = 0.0
    for i, g in enumerate(gain):
        run += g
        if i >= glide:
            run -= gain[i - glide]
        smooth.append(run / min(i + 1, glide))
    y = array.array("f", x)
    for i, g in enumerate(smooth[:n]):
        y[i] *= g
    return y


def start_at_once(x):
    if onset_s(fade_in(x)) > ONSET_GOAL_S:
        x = lift_onset(x)
    steps = 0
    while onset_s(fade_in(x)) > ONSET_GOAL_S and steps < ONSET_MAX_STEPS:
        x = sox_raw(x, ["silence", "1", "0.001", ONSET_THRESHOLD])
        steps += 1
    return fade_in(x), steps


def db(x):
    return 20.0 * math.log10(max(x, 1e-12))


def active_level_db(path):
    # Shelf at high frequencies and a low cut, roughly the K-weighting curve.
    k = read_float(path, ["highpass", "38", "treble", "4", "1681", "0.7071q"])
    ms = []
    for s in range(0, len(k) - FRAME + 1, FRAME):
        ms.append(sum(v * v for v in k[s:s + FRAME]) / FRAME)
    if not ms:
        raise SystemExit(f"{path}: too short to measure")
    loudest = max(ms)
    gate = loudest * 10 ** (-GATE_DB / 10)
    kept = [m for m in ms if m >= gate]
    return 10 * math.log10(sum(kept) / len(kept))


def limit(x, ceiling):
    """Look-ahead peak limiter: gain never lets |y| exceed the ceiling."""
    n = len(x)
    need = [min(1.0, ceiling / abs(v)) if v != 0 else 1.0 for v in x]
    L = LIMIT_LOOKAHEAD
    # h[k] = min(need[k .. k+L-1])
    h = [1.0] * n
    dq = deque()
    for i in range(n - 1, -1, -1):
        while dq and need[dq[-1]] >= need[i]:
            dq.pop()
        dq.append(i)
        while dq[0] > i + L - 1:
            dq.popleft()
        h[i] = need[dq[0]]
    rel = 1.0 - math.exp(-1.0 / (LIMIT_RELEASE_S * RATE))
    env = [1.0] * n
    e = 1.0
    for i in range(n):
        e = e + (1.0 - e) * rel
        if h[i] < e:
            e = h[i]
        env[i] = e
    # Averaging env over the L samples up to i keeps gain <= need[i], because
    # each of those env values is <= a minimum that covers i.
    out = array.array("f", x)
    acc = 0.0
    for i in range(n):
        acc += env[i]
        if i >= L:
            acc -= env[i - L]
        g = acc / min(i + 1, L)
        out[i] = x[i] * g
    return out


def write_pcm16(path, x, seed):
    rng = random.Random(seed)
    pad = [0] * int(round(PAD_S * RATE))
    full = 32767.0
    samples = []
    for v in x:
        # TPDF dither of one LSB keeps the quiet word endings free of
        # quantisation distortion.
        d = rng.random() - rng.random()
        s = int(round(v * full + d))
        samples.append(max(-32768, min(32767, s)))
    data = struct.pack(f"<{len(pad) + len(samples)}h", *(pad + samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def main():
    rows = []
    for line in open(sys.argv[1], encoding="utf-8"):
        line = line.rstrip("\n")
        if not line:
            continue
        kind, src, dest, offset = line.split("\t")
        x = read_float(src)
        peak = max(abs(v) for v in x)
        rows.append(dict(kind=kind, src=src, dest=dest, offset=float(offset),
                         x=x, peak_db=db(peak), level_db=active_level_db(src)))
    speech = [r for r in rows if r["kind"] == "speech"]
    if not speech:
        raise SystemExit("no speech clips in manifest")
    crests = [r["peak_db"] - r["level_db"] for r in speech]
    # Lowest crest factor reaches the ceiling exactly; the others are limited,
    # but by no more than MAX_LIMIT_DB.
    target = PEAK_CEILING_DB - min(crests)
    worst = max(crests) - min(crests)
    if worst > MAX_LIMIT_DB:
        target = PEAK_CEILING_DB - (max(crests) - MAX_LIMIT_DB)
    ceiling = 10 ** (PEAK_CEILING_DB / 20)
    print(f"speech level {target:.2f} dB (crest {min(crests):.1f}..{max(crests):.1f} dB)")
    for r in rows:
        want = target + r["offset"]
        gain_db = want - r["level_db"]
        if r["kind"] == "key":
            gain_db = min(gain_db, PEAK_CEILING_DB - r["peak_db"])
        g = 10 ** (gain_db / 20)
        y = array.array("f", (v * g for v in r["x"]))
        limited = max(0.0, r["peak_db"] + gain_db - PEAK_CEILING_DB)
        if limited > 0:
            y = limit(y, ceiling)
        before = len(y)
        y, steps = start_at_once(y)
        cut_ms = (before - len(y)) * 1000 / RATE
        name = r["dest"].split("/")[-1]
        write_pcm16(r["dest"], y, zlib.crc32(name.encode()))
        note = f"\tonset cut {cut_ms:.1f} ms" if steps else ""
        print(f"{name}\tgain {gain_db:+.1f} dB\tlimited {limited:.1f} dB{note}")


if __name__ == "__main__":
    main()
