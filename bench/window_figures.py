#!/usr/bin/env python3
"""Whole-process figures of the window, measured under Xvfb:

  bench/window_figures.py [BUILD_DIR]

- start to first frame shown, with and without the Java VM;
- resident memory once started, with and without the Java VM;
- CPU used by an idle window over 10 seconds;
- a key event to the play call of its clip, plus one device buffer, which is
  the longest the clip's first sample then waits to be handed to the device.

Needs Xvfb and xdotool (tools/setup.sh installs them).
"""
import os
import re
import subprocess
import sys
import tempfile
import time

from figures import start_xvfb as start_display

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build")
exe = os.path.abspath(os.path.join(build, "vocalino"))
RUNS = 5


def launch(display, java, settings):
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
    args = [exe, "--verbose", "--settings", settings] + ([] if java else ["--no-java"])
    t0 = time.monotonic()
    proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            text=True, bufsize=1)
    lines = []
    for line in proc.stderr:
        lines.append(line)
        m = re.search(r"window: first frame at ([0-9.]+)", line)
        if m:
            return proc, float(m.group(1)) - t0, lines
    raise RuntimeError("no first frame: " + "".join(lines))


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    xvfb, display = start_display()
    try:
        with tempfile.TemporaryDirectory() as tmp:
            settings = os.path.join(tmp, "settings.json")
            for java in (False, True):
                starts, rss = [], []
                for _ in range(RUNS):
                    proc, first, _ = launch(display, java, settings)
                    time.sleep(0.5)
                    starts.append(first * 1000)
                    rss.append(rss_mb(proc.pid))
                    proc.kill()
                    proc.wait()
                label = "with Java VM" if java else "without Java VM"
                print(f"start to first frame, {label}: median {sorted(starts)[RUNS // 2]:.0f} ms "
                      f"(min {min(starts):.0f}, max {max(starts):.0f})")
                print(f"resident memory after start, {label}: {sorted(rss)[RUNS // 2]:.1f} MB")

            proc, _, lines = launch(display, False, settings)
            time.sleep(1.0)
            before = cpu_seconds(proc.pid)
            time.sleep(10.0)
            idle = cpu_seconds(proc.pid) - before
            print(f"idle window over 10 s: {idle:.2f} s of CPU ({idle / 10 * 100:.2f}% of a core)")

            # Keys typed into the window; the log has each key event and play call.
            wid = subprocess.run(["xdotool", "search", "--sync", "--name", "^Vocalino$"],
                                 env=dict(os.environ, DISPLAY=display), capture_output=True,
                                 text=True).stdout.split()[0]
            for key in "1234567890":
                subprocess.run(["xdotool", "windowfocus", "--sync", wid, "type", key],
                               env=dict(os.environ, DISPLAY=display))
                time.sleep(0.3)
            proc.kill()
            rest = proc.stderr.read()
            proc.wait()
            log = "".join(lines) + rest
            keys = [float(x) for x in re.findall(r"window: key at ([0-9.]+)", log)]
            plays = re.findall(r"window: play \S+ at ([0-9.]+), device buffer (\d+) frames", log)
            delays = []
            for k in keys:
                after = [float(p) for p, _ in plays if float(p) >= k]
                if after:
                    delays.append((after[0] - k) * 1000)
            buffer_ms = int(plays[0][1]) / 44.1 if plays else float("nan")
            if delays:
                med = sorted(delays)[len(delays) // 2]
                print(f"key event to play call: median {med:.2f} ms, max {max(delays):.2f} ms "
                      f"over {len(delays)} keys; device buffer {buffer_ms:.1f} ms; "
                      f"key to first sample handed to the device <= {med + buffer_ms:.1f} ms")
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
