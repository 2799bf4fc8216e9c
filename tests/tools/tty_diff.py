#!/usr/bin/env python3
"""The sessions of screen_diff.py typed into a real terminal for two builds:
tmux at 80x25 in C.UTF-8, the keys sent once the title screen is up, the pane
captured when it has stood still, with its colours and blink, and compared,
with the files left behind.

  tty_diff.py OLD NEW COUNT SEED

A session that ends in a key wait (say after the failure report) is captured
there. Locales other than UTF-8 are left out: their screens are drawn in ASCII
now, where they were not before.
"""
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen_diff as sd  # noqa: E402

def tmux(sock, *args, **kw):
    return subprocess.run(["tmux", "-u", "-L", sock, "-f", "/dev/null", *args],
                          capture_output=True, **kw)

def capture(sock, attrs=False):
    p = tmux(sock, "capture-pane", "-p", *(["-e"] if attrs else []), "-t", "w:0.0")
    return p.stdout

def run(binary, session, tag):
    with tempfile.TemporaryDirectory(prefix="wftty.") as d:
        if session["gears"] is not None:
            open(os.path.join(d, "GEARS.DAT"), "wb").write(session["gears"])
        sock = f"wftty-{os.getpid()}-{tag}"
        script = os.path.join(d, ".run.sh")
        # Keys that arrive after the program has ended are not its to show:
        # the terminal stops echoing them at once.
        open(script, "w").write(f'"{binary}"; s=$?; stty -echo; echo "EXIT:$s"; exec sleep 600\n')
        tmux(sock, "new-session", "-d", "-s", "w", "-x", "80", "-y", "25", "-c", d,
             "-e", "TERM=tmux-256color", "-e", "LC_ALL=C.UTF-8", f"sh {script}")
        tmux(sock, "set-option", "-g", "escape-time", "0")
        try:
            t0 = time.time()
            while b"Press any key" not in capture(sock) and time.time() - t0 < 10:
                time.sleep(0.05)
            time.sleep(0.1)
            keys = session["keys"]
            # In one go where they fit the terminal's input queue, so that they
            # are all there before the program can end.
            for i in range(0, len(keys), 3000):
                tmux(sock, "send-keys", "-t", "w:0.0", "-H", *[f"{b:02x}" for b in keys[i:i + 3000]])
            last, stable, t0 = None, 0, time.time()
            while time.time() - t0 < 60:
                time.sleep(0.1)
                now = capture(sock, True)
                if b"EXIT:" in now and now == last:
                    break
                stable = stable + 1 if now == last else 0
                if stable >= 8:
                    break
                last = now
            out = capture(sock, True)
            out = re.sub(rb" at address [0-9A-F]{4}:[0-9A-F]{4}", b" at address XXXX:XXXX", out)
            files = {n: open(os.path.join(d, n), "rb").read().hex() for n in sorted(os.listdir(d))
                     if n != ".run.sh" and os.path.isfile(os.path.join(d, n))}
            return out, files
        finally:
            tmux(sock, "kill-server")

def main():
    base, new, count, seed = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    def work(i):
        s = sd.make_session(seed, i)
        s["locale"] = "C.UTF-8"
        return i, run(base, s, f"{i}b"), run(new, s, f"{i}n")
    diffs = 0
    with concurrent.futures.ThreadPoolExecutor(6) as pool:
        for i, a, b in pool.map(work, range(count)):
            if a != b:
                diffs += 1
                print(f"session {i}: {'files' if a[1] != b[1] else 'pane'} differs")
                if a[0] != b[0]:
                    for r, (x, y) in enumerate(zip(a[0].split(b"\n"), b[0].split(b"\n")), 1):
                        if x != y:
                            print(f"  row {r}: {x!r}\n       vs {y!r}")
    print(f"{count} sessions in a terminal, {diffs} differences")


if __name__ == "__main__":
    main()
