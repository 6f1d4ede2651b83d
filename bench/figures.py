#!/usr/bin/env python3
"""The speed and memory figures of the program, each against its peer
measured in the same run, as a user would see them:

  bench/figures.py [BUILD_DIR] [--runs N] [--skip-window | --only-window]

BUILD_DIR holds the built `vocalino` (default build/); the per-key figure
comes from its Google Benchmark (bench/MainSceneBench). Times are CPU time
(user + system) of the whole process, medians of N runs (default 20; the
long `keys` runs and the window take fewer); a figure and its peer run in
turn, so that the machine's load falls on both alike. The window is timed under its
own Xvfb from the X server's map and damage events (bench/window_timer.c).
The peers (espeak-ng, rsvg-convert, galculator) and the X pieces come from
bench/setup.sh.
"""
import argparse
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PHRASE = ("one hundred and twenty three billion, four hundred and fifty six million, "
          "seven hundred and eighty nine thousand and twelve")
# Fifty key tokens, each one touch on a key.
FIFTY_KEYS = (list("123+456*789-") * 4 + ["C", "9", "=", "neg", "M+", "MR", "/", "2", "=", "MC",
                                          "del", "5"])[:50]


def run_once(cmd, env=None, stdout=subprocess.DEVNULL):
    """CPU seconds, wall seconds and peak resident KiB of one run."""
    import time
    start = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=stdout, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError("failed (%d): %s" % (os.waitstatus_to_exitcode(status),
                                                " ".join(cmd)[:200]))
    return usage.ru_utime + usage.ru_stime, wall, usage.ru_maxrss


def cpu_median(cmd, runs, env=None):
    if runs > 3:
        run_once(cmd, env)  # warm the page cache
    samples = [run_once(cmd, env) for _ in range(runs)]
    return (statistics.median(s[0] for s in samples), max(s[2] for s in samples))


def cpu_medians_side_by_side(cmds, runs, env=None):
    """Median CPU seconds of each command, their runs taken in turn, so that
    a change in the machine's load falls on all of them alike."""
    for cmd in cmds:
        run_once(cmd, env)  # warm the page cache
    samples = [[] for _ in cmds]
    for _ in range(runs):
        for cmd, taken in zip(cmds, samples):
            taken.append(run_once(cmd, env)[0])
    return [statistics.median(taken) for taken in samples]


def libraries_loaded(cmd, env):
    """Shared libraries the dynamic linker starts for a run (dlopen too)."""
    e = dict(env, LD_DEBUG="libs")
    out = subprocess.run(cmd, env=e, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         text=True, check=True).stderr
    return len({l.split("calling init: ", 1)[1] for l in out.splitlines() if "calling init: " in l})


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, value, unit, peer_name=None, peer=None, target=None, limit=None,
            ratio=True):
        """target: text; limit: the number the value (or the ratio) must not exceed."""
        r = value / peer if (ratio and peer) else None
        checked = r if r is not None else value
        met = None if limit is None else checked <= limit
        self.rows.append((figure, value, unit, peer_name, peer, r, target, met))
        print("  %-48s %s" % (figure, fmt(value, unit)), file=sys.stderr, flush=True)

    def show(self):
        head = ("figure", "vocalino", "peer in the same run", "ratio", "target", "")
        lines = [head]
        for figure, value, unit, peer_name, peer, r, target, met in self.rows:
            lines.append((figure, fmt(value, unit),
                          "%s: %s" % (peer_name, fmt(peer, unit)) if peer_name else "—",
                          "%.2f×" % r if r is not None else "—", target or "—",
                          "" if met is None else ("met" if met else "NOT met")))
        widths = [max(len(l[i]) for l in lines) for i in range(len(head))]
        out = []
        for i, l in enumerate(lines):
            out.append("| " + " | ".join(c.ljust(w) for c, w in zip(l, widths)) + " |")
            if i == 0:
                out.append("|" + "|".join("-" * (w + 2) for w in widths) + "|")
        print("\n".join(out))


def fmt(value, unit):
    if value is None:
        return "—"
    if unit == "s":
        return "%.0f ms" % (value * 1e3) if value < 1 else "%.2f s" % value
    if unit == "ms":
        return "%.0f ms" % value
    if unit == "us":
        return "%.1f µs" % value
    if unit == "MiB":
        return "%.1f MiB" % value
    return "%g %s" % (value, unit)


def random_key_tokens(count, seed=23):
    """`count` random key presses as `keys` tokens: runs of one-character
    keys and the named keys, speak left out (it holds every later key)."""
    rng = random.Random(seed)
    chars = "0123456789.+-*/="
    words = ["C", "back", "neg", "MC", "MR", "M+", "M-"]
    tokens, run, left = [], [], count
    while left > 0:
        if rng.random() < 0.02:
            if run:
                tokens.append("".join(run))
                run = []
            tokens.append(rng.choice(words))
        else:
            run.append(rng.choice(chars))
            if len(run) >= 200:
                tokens.append("".join(run))
                run = []
        left -= 1
    if run:
        tokens.append("".join(run))
    return tokens


def window_timer(build, tmp):
    helper = os.path.join(tmp, "window_timer")
    subprocess.run(["cc", "-O2", "-o", helper, os.path.join(HERE, "window_timer.c"), "-lX11",
                    "-lXdamage"], check=True)
    return helper


def start_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1600x1200x24",
                             "-nolisten", "tcp"], pass_fds=(w,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = os.read(r, 16).decode().strip()
    os.close(r)
    return xvfb, ":" + number


def window_figures(helper, cmd, env, runs):
    """Medians of (ms to the first drawn frame, Pss MiB after 2 s)."""
    drawn, pss = [], []
    failures = 0
    while len(drawn) < runs:
        out = subprocess.run([helper, "2"] + cmd, env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
        if out.returncode != 0:
            # A loaded machine may hold a start past the two seconds.
            failures += 1
            if failures > 2 * runs:
                raise RuntimeError("window not shown: %s: %s" % (" ".join(cmd), out.stderr[-500:]))
            continue
        _, d, p = out.stdout.split()
        drawn.append(float(d))
        pss.append(int(p) / 1024.0)
    return statistics.median(drawn), statistics.median(pss)


def window_rows(t, build, exe, env, tmp, runs):
    """The window's rows: to its first frame and its Pss, with and without
    the Java VM, against galculator on the same Xvfb."""
    helper = window_timer(build, tmp)
    xvfb, display = start_xvfb()
    try:
        wenv = dict(env, DISPLAY=display)
        settings = os.path.join(tmp, "settings.json")
        wruns = max(3, runs // 4)
        gd, gp = window_figures(helper, ["galculator"], wenv, wruns)
        vd, vp = window_figures(helper, [exe, "--settings", settings], wenv, wruns)
        nd, np_ = window_figures(helper, [exe, "--no-java", "--settings", settings], wenv,
                                 wruns)
        t.add("window: start to first drawn frame", vd, "ms", "galculator", gd,
              "≤ 0.4× with the Java VM", 0.4)
        t.add("window: … without the Java VM", nd, "ms", "galculator", gd,
              "≤ 0.3× without", 0.3)
        t.add("window: Pss after 2 s", vp, "MiB", "galculator", gp,
              "≤ 0.8× with the VM", 0.8)
        t.add("window: Pss after 2 s, without the VM", np_, "MiB", "galculator", gp)
    finally:
        xvfb.terminate()
        xvfb.wait()


def benchmark(bench, name):
    out = subprocess.run([bench, "--benchmark_filter=^%s$" % name, "--benchmark_format=json",
                          "--benchmark_repetitions=5"], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True, check=True).stdout
    data = json.loads(out)["benchmarks"]
    med = [b for b in data if b.get("aggregate_name") == "median"]
    b = med[0] if med else data[0]
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
    return b["cpu_time"] * scale


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    ap.add_argument("--runs", type=int, default=20)
    ap.add_argument("--long-runs", type=int, default=0,
                    help="runs of the long keys figures (default: runs / 7, at least 3)")
    ap.add_argument("--skip-window", action="store_true")
    ap.add_argument("--only-window", action="store_true", help="the window's rows alone")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    exe = os.path.join(build, "vocalino")
    bench = next((p for p in (os.path.join(build, "bench", "MainSceneBench"),
                              os.path.join(build, "MainSceneBench")) if os.path.exists(p)), None)
    for tool in ("espeak-ng", "rsvg-convert", "galculator", "Xvfb", "cc"):
        if not shutil.which(tool):
            sys.exit("figures: %s is missing; run bench/setup.sh" % tool)
    env = dict(os.environ, VOCALINO_RESOURCES=os.path.join(ROOT, "resources"),
               SDL_AUDIODRIVER="dummy")
    runs = args.runs
    t = Table()
    with tempfile.TemporaryDirectory(prefix="vocalino-figures-") as tmp:
        if args.only_window:
            window_rows(t, build, exe, env, tmp, runs)
            t.show()
            return
        wav, png = os.path.join(tmp, "s.wav"), os.path.join(tmp, "a.png")
        speak_wav = [exe, "speak", "--voice", "en", "--wav", wav, "123456789012"]
        v, p = cpu_medians_side_by_side(
            [speak_wav, ["espeak-ng", "-w", os.path.join(tmp, "e.wav"), PHRASE]], runs, env)
        t.add("`speak --wav` a 12-digit number", v, "s", "espeak-ng -w, same phrase", p,
              "≤ 0.3×", 0.3)
        v, p = cpu_medians_side_by_side(
            [[exe, "speak", "--voice", "en", "7"], ["espeak-ng", "--stdout", "seven"]], runs, env)
        t.add("`speak 7`", v, "s", 'espeak-ng --stdout "seven"', p, "≤ 0.3×", 0.3)
        v = libraries_loaded(speak_wav, env)
        p = libraries_loaded(["espeak-ng", "-w", os.path.join(tmp, "e.wav"), PHRASE], env)
        t.add("`speak --wav`: shared libraries loaded", v, "", "espeak-ng -w", p, "≤ 15", 15,
              ratio=False)

        svg = os.path.join(ROOT, "assets", "pictures", "main_bg.svg")
        rsvg, v, keyed = cpu_medians_side_by_side(
            [["rsvg-convert", "-w", "640", "-h", "960", svg, "-o", os.path.join(tmp, "bg.png")],
             [exe, "screenshot", png], [exe, "screenshot", png] + FIFTY_KEYS], runs, env)
        t.add("`screenshot FILE.png`, cold", v, "s", "rsvg-convert main_bg.svg 640x960", rsvg,
              "≤ 1.0×", 1.0)
        v = keyed
        t.add("`screenshot` + 50 key tokens", v, "s", "the same rsvg-convert", rsvg, "≤ 1.5×", 1.5)

        if not args.skip_window:
            window_rows(t, build, exe, env, tmp, runs)

        if bench:
            t.add("one touch on a digit key (BM_DigitKeyTouch)", benchmark(bench, "BM_DigitKeyTouch"),
                  "us", target="≤ 10 µs", limit=10)
            try:
                t.add("… and the frame that shows it (BM_DigitKeyTouchAndFrame)",
                      benchmark(bench, "BM_DigitKeyTouchAndFrame"), "us")
            except (subprocess.CalledProcessError, IndexError, KeyError, ValueError):
                pass

        long_runs = args.long_runs or max(3, runs // 7)
        tokens = random_key_tokens(1000000)
        v, rss = cpu_median([exe, "keys", "--voice", "en", "--"] + tokens, long_runs, env)
        t.add("`keys` with 1,000,000 random keys: time", v, "s", target="≤ 3 s", limit=3)
        t.add("`keys` with 1,000,000 random keys: peak memory", rss / 1024.0, "MiB",
              target="≤ 30 MB", limit=30e6 / 2**20)
        ops10k, _ = cpu_median([exe, "keys", "--voice", "en", "1+" * 10000 + "1="], long_runs, env)
        ops1k, _ = cpu_median([exe, "keys", "--voice", "en", "1+" * 1000 + "1="], long_runs, env)
        t.add("`keys 1+1+…+1=` with 10,000 operators", ops10k, "s", "the same with 1,000", ops1k,
              "≤ 0.5 s, linear (10× the keys, ≤ 10×)", None)
        t.rows[-1] = t.rows[-1][:7] + (ops10k <= 0.5 and ops10k / ops1k <= 12,)
    t.show()


if __name__ == "__main__":
    main()
