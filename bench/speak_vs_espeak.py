#!/usr/bin/env python3
"""Times `vocalino speak --wav` of a 12-digit number against `espeak-ng -w`
speaking the same number in words, side by side, and prints the ratios.

    bench/speak_vs_espeak.py [BUILD_DIR] [--runs N]

Needs espeak-ng (Debian package espeak-ng) and, for exact memory figures,
GNU time (package time); the project itself needs neither.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

NUMBER = "987654321012.5"
WORDS = ("nine hundred and eighty seven billion, six hundred and fifty four million, "
         "three hundred and twenty one thousand and twelve point five")


GNU_TIME = "/usr/bin/time"


def peak_kb_of(cmd, env):
    """Peak resident memory of one run, through GNU time when it is there.

    A forked Python child carries Python's own pages until it execs, and the
    kernel counts them in the child's peak, so wait4 alone cannot go below
    about 10 MiB; GNU time forks from a small process instead."""
    if os.access(GNU_TIME, os.X_OK):
        with tempfile.NamedTemporaryFile("r") as out:
            subprocess.run([GNU_TIME, "-f", "%M", "-o", out.name] + cmd, env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            return int(out.read().strip().splitlines()[-1])
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        os.execvpe(cmd[0], cmd, env)
    _, _, usage = os.wait4(pid, 0)
    return usage.ru_maxrss


def measure(cmd, runs, env=None):
    """Best wall time over the runs and the peak resident memory of a run."""
    env = env or dict(os.environ)
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        done = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        if done.returncode != 0:
            sys.exit("failed: " + " ".join(cmd))
        best = min(best, elapsed)
    return best, peak_kb_of(cmd, env)


def main():
    args = sys.argv[1:]
    runs = 10
    if "--runs" in args:
        i = args.index("--runs")
        runs = int(args[i + 1])
        del args[i:i + 2]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = args[0] if args else os.path.join(root, "build")
    vocalino = os.path.join(build, "vocalino")
    if not os.access(vocalino, os.X_OK):
        sys.exit("build vocalino first (tools/build.sh), or give the build folder")
    espeak = shutil.which("espeak-ng")
    if not espeak:
        sys.exit("espeak-ng is not installed: apt-get install espeak-ng")
    env = dict(os.environ, VOCALINO_RESOURCES=os.path.join(root, "resources"), SDL_AUDIODRIVER="dummy")
    with tempfile.TemporaryDirectory() as tmp:
        ours = measure([vocalino, "speak", "--voice", "en", "--wav", os.path.join(tmp, "v.wav"), NUMBER],
                       runs, env)
        theirs = measure([espeak, "-w", os.path.join(tmp, "e.wav"), WORDS], runs)
    print(f"{'':24}{'best time':>12}{'peak memory':>14}")
    print(f"{'vocalino speak --wav':24}{ours[0] * 1000:>10.1f}ms{ours[1] / 1024:>11.1f}MiB")
    print(f"{'espeak-ng -w':24}{theirs[0] * 1000:>10.1f}ms{theirs[1] / 1024:>11.1f}MiB")
    print(f"speed ratio (espeak-ng / vocalino): {theirs[0] / ours[0]:.2f}x  (target: at least 2x)")
    print(f"memory ratio (espeak-ng / vocalino): {theirs[1] / ours[1]:.2f}x  (target: above 1x)")


if __name__ == "__main__":
    main()
