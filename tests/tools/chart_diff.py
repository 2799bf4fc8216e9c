#!/usr/bin/env python3
"""Differential charts: the same random wheelchart command lines through two
or more wheelchart binaries, compared byte for byte.

Each case is a random lathe (a gear file of random bytes as the calculator's
differential sessions make them, or --wheels with --leadscrew or --gearbox),
random threads and series, train kinds, fit rules, alternatives,
--fewest-changes, --cuts, lengths, tolerances and formats, with some bad
usage thrown in. Compared: standard output, standard error and the exit
status.

  chart_diff.py --base OLD --new NEW [--new NEW2 ...] [--count N] [--seed S]
                [--new-args '-j 1']     arguments put first for the new binaries only
                [--args '--lathe examples/mini-lathe.toml']  arguments put first for every binary
                [--launcher 'qemu-s390x -L /usr/s390x-linux-gnu']  what starts the new binaries

The generator is seeded per case (seed, index), so a case can be run alone
with --only INDEX; --show prints its command line.
"""
import argparse
import concurrent.futures
import os
import random
import shlex
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screen_diff import gear_file  # noqa: E402

THREADS = ["20tpi", "19tpi", "1.5mm", "1mm", "0.75mm", "0.05in", "2tpmm", "mod1", "mod1.25",
           "dp20", "dp16", "M8", "M8x1", "1/4BSW", "#10UNC", "2BA", "11tpi", "4.5mm",
           "13TPI", "27tpi", "0.7MM", "40tpi", "3mm", "6mm", "8tpi"]
BAD_ARGS = ["abc", "0tpi", "-5tpi", "1e3tpi", "1,5mm", "", "tpi", "mod", "20 tpi", "-a0",
            "--alternatives=101", "--length=0mm", "-fpdf", "--cuts=0/40", "--bogus", "-x",
            "--fewest", "--tolerance"]
SERIES = ["ba", "me", "module", "dp", "bsp", "bsf", "bsw", "unc", "unf", "iso-coarse",
          "iso-fine"]
LEADSCREWS = ["8tpi", "4tpi", "6tpi", "10tpi", "3mm", "6mm", "2mm", "5mm", "12tpi", "1.5mm"]
TEETH = list(range(12, 128))


def random_thread(rng):
    r = rng.random()
    if r < 0.6:
        return rng.choice(THREADS)
    if r < 0.75:
        return "%stpi" % round(rng.uniform(2, 80), rng.randint(0, 4))
    return "%smm" % round(rng.uniform(0.2, 8), rng.randint(1, 5))


def lathe_args(rng, workdir, index):
    """The lathe's options; a small stock where 6-wheel trains may be asked for."""
    if rng.random() < 0.25:
        data, _ = gear_file(rng, small_only=True)
        path = os.path.join(workdir, "gears-%d.dat" % index)
        with open(path, "wb") as f:
            f.write(data)
        args = ["-g", path]
        if rng.random() < 0.3:
            args += ["-l", rng.choice(LEADSCREWS)]
        return args, 12
    count = rng.choice([1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 20, 30, 40])
    if rng.random() < 0.2:
        wheels = [rng.choice([20, 30, 40, 40, 60]) for _ in range(count)]
    else:
        wheels = rng.sample(TEETH, count)
    text = ",".join(str(w) if rng.random() < 0.9 else "%s.5" % w for w in wheels)
    args = ["-w", text]
    if rng.random() < 0.8:
        args += ["-l", rng.choice(LEADSCREWS)]
    else:
        args += ["--gearbox", ",".join(rng.sample(LEADSCREWS, rng.randint(1, 4)))]
    return args, count


def make_case(seed, index, workdir):
    rng = random.Random("%s/%d" % (seed, index))
    args, stock = lathe_args(rng, workdir, index)
    kinds = rng.sample(["2", "4", "6"] if stock <= 10 else ["2", "4"], rng.randint(1, 2))
    if rng.random() < 0.8:
        args += ["-t", ",".join(kinds)]
    for _ in range(rng.choice([0, 1, 1, 2, 3, 5])):
        args.append(random_thread(rng))
    if rng.random() < 0.25:
        args += ["-s", ",".join(rng.sample(SERIES[:5], rng.randint(1, 2)))]
    if rng.random() < 0.3:
        args += ["-a", str(rng.choice([2, 3, 5, 20, 100]))]
    if rng.random() < 0.15:
        args += ["--clearance", str(rng.choice([0, 5, 10, 30]))]
    if rng.random() < 0.1:
        args += ["--max-teeth", str(rng.choice([40, 60, 100]))]
    if rng.random() < 0.1:
        args += ["--fixed-driver", str(rng.choice([20, 40]))]
    if rng.random() < 0.1:
        args += ["--require", str(rng.choice([20, 40, 127]))]
    if rng.random() < 0.1:
        args += ["--starts", str(rng.choice([1, 2, 3]))]
    if rng.random() < 0.2:
        args += ["--length", rng.choice(["25mm", "1in", "100mm", "10in", "0.5mm"])]
    if rng.random() < 0.3:
        args += ["--tolerance", rng.choice(["100", "1000", "0", "5000.5"])]
        if rng.random() < 0.5:
            args.append("--fewest-changes")
        if rng.random() < 0.3:
            args.append("--within")
    if rng.random() < 0.1:
        args += ["--cuts", rng.choice(["20/40", "20/40,30/60", "20/40,30/60,40/50", "127/1"])]
    if rng.random() < 0.6:
        args += ["-f", rng.choice(["text", "csv", "html"])]
    if rng.random() < 0.08:
        # Bad usage: one argument the program refuses.
        args.insert(rng.randint(0, len(args)), rng.choice(BAD_ARGS))
    if rng.random() < 0.5:
        args.append("-q")
    rng.shuffle(args) if rng.random() < 0.05 else None
    return args


def run_one(binary, args, extra, timeout, launcher=()):
    try:
        p = subprocess.run(list(launcher) + [binary] + extra + args, capture_output=True, timeout=timeout,
                           stdin=subprocess.DEVNULL)
        return p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired:
        return "timeout", b"", b""


def first_difference(a, b):
    for name, x, y in zip(("status", "stdout", "stderr"), a, b):
        if x != y:
            if isinstance(x, bytes):
                at = next((i for i in range(min(len(x), len(y))) if x[i] != y[i]),
                          min(len(x), len(y)))
                return "%s differs at byte %d: %r / %r" % (name, at, x[at:at + 60],
                                                            y[at:at + 60])
            return "%s: %r / %r" % (name, x, y)
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--base", required=True, help="the binary the others are compared with")
    ap.add_argument("--new", action="append", default=[], help="a binary to compare")
    ap.add_argument("--new-args", default="", help="arguments given to the new binaries only")
    ap.add_argument("--args", default="", help="arguments given to every binary, first")
    ap.add_argument("--launcher", default="",
                    help="what starts the new binaries: a cross build's emulator or loader")
    ap.add_argument("--count", type=int, default=500)
    ap.add_argument("--seed", default="1")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=float, default=120)
    ap.add_argument("--only", type=int, help="this case alone")
    ap.add_argument("--show", action="store_true", help="print the command lines, run nothing")
    opts = ap.parse_args()
    both = shlex.split(opts.args)
    extra = shlex.split(opts.new_args)
    launcher = shlex.split(opts.launcher)
    indices = [opts.only] if opts.only is not None else list(range(opts.count))
    with tempfile.TemporaryDirectory() as workdir:
        cases = {i: both + make_case(opts.seed, i, workdir) for i in indices}
        if opts.show:
            for i in indices:
                print(i, shlex.join(cases[i]))
            return 0

        def check(i):
            base = run_one(opts.base, cases[i], [], opts.timeout)
            return i, base, [run_one(n, cases[i], extra, opts.timeout, launcher) for n in opts.new]

        failed = 0
        statuses = {}
        with concurrent.futures.ThreadPoolExecutor(opts.jobs) as pool:
            for i, base, news in pool.map(check, indices):
                statuses[base[0]] = statuses.get(base[0], 0) + 1
                for binary, new in zip(opts.new, news):
                    diff = first_difference(base, new)
                    if diff:
                        failed += 1
                        print("case %d (%s): %s\n  %s" % (i, binary, diff, shlex.join(cases[i])))
        print("%d cases, %d differences; base exit statuses %s" %
              (len(indices), failed, dict(sorted(statuses.items(), key=str))))
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
