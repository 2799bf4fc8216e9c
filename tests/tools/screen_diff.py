#!/usr/bin/env python3
"""Differential sessions: the same random scripted sessions through two or more
wheelfit binaries, compared byte for byte.

Each session is a random GEARS.DAT (or none, for a first run) and a random
stream of keys that mostly follows the program's screens (menu letters,
numbers, Y/N answers, the entry dialog, the review) with noise thrown in
(bad letters, malformed numbers, editing keys, stray keys at key waits,
Ctrl+C, an early end of input). Every binary runs it in scripted mode in a
directory of its own. Compared: the screen dumps on standard output (with the
failure report's code address masked, since it names a source position),
standard error, the exit status, and every file left in the directory.

  screen_diff.py --base OLD --new NEW [--new NEW2 ...] [--count N] [--seed S]
  screen_diff.py --base OLD --record FILE [--count N] [--seed S]
                                       record the sessions and OLD's results
  screen_diff.py --golden FILE --new NEW    NEW against a recording
                                       (its first sessions, WHEELFIT_TEST_SCALE)
  screen_diff.py --golden FILE --new NEW --record FILE2
                                       the same sessions with NEW's results

The generator is seeded per session (seed, index), so a session can be
replayed alone with --only INDEX; --show prints its keys and gear file.
"""
import argparse
import concurrent.futures
import gzip
import json
import math
import os
import random
import re
import shlex
import struct
import subprocess
import sys
import tempfile

ADDRESS = re.compile(rb" at address [0-9A-F]{4}:[0-9A-F]{4}")

# Keys of the line editor, as a terminal sends them. (No terminal replies such
# as device attributes: those are dropped now, where they once were keys.)
LEFT, RIGHT, HOME, END = b"\x1b[D", b"\x1b[C", b"\x1b[H", b"\x1b[F"
CTRL_LEFT, CTRL_RIGHT, CTRL_END = b"\x1b[1;5D", b"\x1b[1;5C", b"\x1b[1;5F"
INS, DEL, UP, DOWN, F1, F5, PGUP = (b"\x1b[2~", b"\x1b[3~", b"\x1b[A", b"\x1b[B",
                                     b"\x1bOP", b"\x1b[15~", b"\x1b[5~")
BACKSPACE, TAB, CTRL_C, CTRL_BREAK = b"\x7f", b"\t", b"\x03", b"\x1c"
ODD_KEYS = [LEFT, RIGHT, HOME, END, CTRL_LEFT, CTRL_RIGHT, CTRL_END, INS, DEL, UP,
            DOWN, F1, F5, PGUP, BACKSPACE, TAB, b"\x08", b"\x01", b"\x1b[1;5A",
            b"\xc3\xa9", b"\xff", b"\xc0\x80", b"\x1bOM", b"\x1bOq"]
# Typed characters beyond ASCII: code page 437's own (letters, shades, boxes,
# Greek, the no-break space), some it lacks, and malformed UTF-8 (a lone
# continuation byte, a cut sequence, overlong forms, a surrogate, beyond U+10FFFF).
ODD_KEYS += [c.encode() for c in "üÇ½░╬═αßπ·■\u00a0ÿ€中😀"]
ODD_KEYS += [b"\x80", b"\xc3", b"\xe2\x95", b"\xe0\x80\xaf", b"\xed\xa0\x80",
             b"\xf4\x90\x80\x80", b"\xc1\xbf"]

# ---------------------------------------------------------------- numbers


def number_text(rng, kind=None):
    """A typed number: (text, value or None when the line is refused)."""
    kind = kind or rng.choices(
        ["small", "int", "frac", "exp", "hex", "zero", "neg", "huge", "tiny",
         "bad", "over", "suffix", "blank", "digits", "odd"],
        [8, 10, 6, 3, 2, 4, 3, 2, 2, 3, 2, 2, 2, 3, 2])[0]
    if kind == "digits":
        # Long digit strings: the first 18 significant digits count, the rest
        # only place the point.
        lead = "0" * rng.choice([0, 0, 1, 5, 20])
        body = "".join(rng.choice("0123456789") for _ in range(rng.randint(10, 30)))
        body = str(rng.randint(1, 9)) + body
        point = rng.randint(0, len(body))
        text = lead + body[:point] + "." + body[point:] if rng.random() < 0.7 else lead + body
        if rng.random() < 0.3:
            text += "E" + str(rng.randint(-40, 10))
        try:
            value = float(text)
        except ValueError:
            value = None
        if value is not None and not 1e-45 < abs(value) < 3.4e38:
            value = None  # too small or too large: left to the program
        return text, value
    if kind == "odd":
        return rng.choice([("1000000018666487808", 1e18), ("&H10000", None), ("&HFFFFFFFF", None),
                           ("&777777", None), ("&H14%", 20.0), ("&H", 0.0), ("&", None),
                           ("&O", 0.0), ("1D", 1.0), ("1E+", 1.0), ("1E-", 1.0), ("+.5", 0.5),
                           ("-.0", 0.0), (".E5", 0.0), ("1.E2", 100.0), ("1e+0040", None),
                           ("1E99999", None), ("0E99999", 0.0), ("1E-99999", 0.0),
                           ("4.5", 4.5), ("99.5", 99.5), ("100.5", 100.5), ("3.99", 3.99),
                           ("9.999999", 9.999999), ("16777217", 16777216.0),
                           ("2 5", 25.0), ("\t-\t3", -3.0), ("1,", None), ('"5"', None)])
    if kind == "small":
        # 99, 99.99, -99.5 and 0.0101 (T: 99 inches) lie just within 100 inches of
        # every train: errors that round alike for many trains, ties of the first.
        v = rng.choice([1, 2, 4, 8, 10, 11, 12, 13, 16, 19, 19.2, 20, 24, 26, 32, 40,
                        0.5, 0.75, 1.25, 1.5, 2.5, 3, 6, 0.0625, 0.1, 0.05, 0.001,
                        99, 99.99, -99.5, 0.0101, 64])
        return (repr(v) if isinstance(v, float) else str(v)), float(v)
    if kind == "int":
        v = rng.randint(1, 200)
        return str(v), float(v)
    if kind == "frac":
        v = round(rng.uniform(0.001, 150), rng.randint(1, 7))
        t = repr(v)
        if t.startswith("0.") and rng.random() < 0.5:
            t = t[1:]
        return t, v
    if kind == "exp":
        m = rng.choice(["1", "2.5", "19", ".5", "3"])
        e = rng.randint(-3, 3)
        letter = rng.choice("EeDd")
        return f"{m}{letter}{e:+d}" if rng.random() < 0.5 else f"{m}{letter}{e}", \
            float(m) * 10.0 ** e
    if kind == "hex":
        v = rng.choice([0x14, 0x1F, 0xFFFF, 0x8000, 0x7FFF, 0x28])
        val = v - 65536 if v >= 0x8000 else v
        form = rng.choice(["&H%X", "&h%x", "&O%o", "&%o"])
        return form % v, float(val)
    if kind == "zero":
        return rng.choice(["0", "", "-0", "0.0", "0E5", "  0  ", "-", ".", "E5"]), 0.0
    if kind == "neg":
        v = -rng.choice([1, 8, 10, 19, 20, 0.5, 3.25, 100])
        return repr(v) if isinstance(v, float) else str(v), float(v)
    if kind == "huge":
        e = rng.choice([10, 20, 30, 36, 37, 38])
        return rng.choice(["1E", "3.4E", "9e", "-2E"]) + str(e), float("1e%d" % e)
    if kind == "tiny":
        e = rng.choice([-10, -20, -30, -37, -38, -40, -45, -50])
        return rng.choice(["1E", "7.5E", "-1e", "1.4D"]) + str(e), float("1e%d" % e)
    if kind == "bad":
        return rng.choice(["12x", "1,2", "1.2.3", "abc", "y", "&HZ", "1e5e", "--1",
                           "2 0 x", "+-3"]), None
    if kind == "over":
        return rng.choice(["1E39", "-1e40", "1D309", "99999999999999999999999999999999999999999",
                           "3.5E38"]), None
    if kind == "suffix":
        return rng.choice([("20#", 20.0), ("20!", 20.0), ("20%", 20.0), ("1.5%", None),
                           ("40000%", None), ("70000&", 70000.0), ("1.5&", None)])
    return rng.choice([" 12 ", "\t8", "1 2 . 5"]), rng.choice([12.0, 8.0, 12.5])


def moderate(value):
    return value is not None and (value == 0 or 1e-6 <= abs(value) <= 1e6)


# ---------------------------------------------------------------- gear files


def gear_file(rng, small_only, heavy=False):
    """Random GEARS.DAT bytes and whether the stock is 'tame' (every wheel and
    the leadscrew finite, positive and moderate, so no search falls back to the
    plain loop, which is slow on many wheels)."""
    form = rng.random()
    if form < 0.03:
        return b"", False
    if form < 0.05:
        return rng.choice([b'"i"\r\n', b'"m"', b"i\r\n8", b'"i"\r\n8\r\n\x1a20\r\n25\r\n',
                           b'"i"\n8\n20\n25\n', b"\x1a", b"   \r\n"]), False
    tame = small_only is False and rng.random() < 0.5 and not heavy
    count = rng.randint(0, 100) if tame else rng.choice(
        [0, 1, 2, 3, 4, 4, 5, 6, 8, 10, 10, 12, 15, 20, 25, 30])
    if heavy:
        count = rng.randint(31, 100)
    elif tame and rng.random() < 0.05:
        count = rng.randint(101, 130)  # more numbers than the stock's table holds
    unit = rng.choice(['"i"', '"I"', '"m"', '"M"', '"x"', '""', "i", "m  ", '"i', '"inch"',
                       '"a,b"'])
    ls_kind = rng.random()
    if tame or ls_kind < 0.6:
        leadscrew = rng.choice(["8", "4", "6", "10", "12", "16", "8.466666", "12.7", "5.08",
                                "25.4", "3", "-8", "0.5"])
    else:
        leadscrew = rng.choice(["0", "-8", "-4", "1E30", "3E38", "1e-30", "abc", "", "1E39",
                                "&H8", "8%", "1.5%", " 8", "8 ,", "2.5E1"])
    lines = [unit, leadscrew]
    pool = list(range(10, 128))
    base_teeth = rng.sample(pool, min(count, len(pool))) if rng.random() < 0.5 else None
    if tame and rng.random() < 0.2:
        # Many wheels of a few tooth counts: trains that differ only by which
        # equal wheel sits where, all of the same pitch.
        base_teeth = rng.sample(pool, rng.randint(1, 5))
    for k in range(count):
        if tame:
            if base_teeth and rng.random() < 0.8:
                t = str(rng.choice(base_teeth) if len(base_teeth) <= 5
                        else base_teeth[k % len(base_teeth)])
            elif rng.random() < 0.8:
                t = str(rng.randint(10, 127))
            else:
                t = repr(round(rng.uniform(10, 300), rng.randint(1, 3)))
            lines.append(t)
            continue
        r = rng.random()
        if heavy and r < 0.95:
            r = 0  # a few hazards among many plain wheels
        if r < 0.6:
            t = str(rng.choice([20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 127, 24, 72]))
        elif r < 0.7:
            t = repr(round(rng.uniform(1, 200), 2))
        else:
            t = rng.choice(["0", "-20", "-0", "5", "1E30", "3.4E38", "1E39", "abc", "",
                            " 20", "20,25 30", "2E1", "&H14", "20#", "20%", "1.5%", "1e-40",
                            "  ", "40  ", "7\n5", "&HFFFF", "1D2"])
        lines.append(t)
    data = "".join(l + "\r\n" for l in lines)
    tail = rng.random()
    if tail < 0.1 and not tame:
        data += "\r\n"  # a blank last line: one more wheel of 0
    elif tail < 0.15:
        data = data[:-2]
    elif tail < 0.18:
        data += "\x1a"
    return data.encode("latin-1"), tame


def known_stock(data):
    """(leadscrew tpi, wheels) of a gear file of plain numbers, else None."""
    lines = data.decode("latin-1").split("\r\n")
    if len(lines) < 3 or lines[-1] != "":
        return None
    try:
        values = [float(x) for x in lines[1:-1]]
    except ValueError:
        return None
    if not all(abs(v) < 1e30 for v in values):
        return None
    return values[0], values[1:]


def single(x):
    return struct.unpack("f", struct.pack("f", x))[0]


# ---------------------------------------------------------------- sessions


class Session:
    """Builds the keys of one session, following the program's screens as far
    as it can tell where they lead."""

    def __init__(self, rng, stock_may_be_big, first_run, stock=None):
        self.rng = rng
        self.stock = stock  # (leadscrew tpi, wheels) when known
        self.keys = bytearray()
        # A stock of more than 30 wheels: keep every number moderate, so that no
        # search of the old program falls back to its plain loop (slow there).
        self.big = stock_may_be_big
        self.first_run = first_run
        self.ended = False
        self.max_steps = 8

    def add(self, b):
        self.keys += b

    def noisy_line(self, text):
        """Types text and Enter, sometimes by a detour that ends in the same line."""
        rng = self.rng
        data = text.encode("latin-1")
        r = rng.random()
        if r < 0.07:
            junk = rng.choice([b"xyz", b"12", b"  q", b"\xc3\xa9e"])
            self.add(junk + rng.choice([HOME + CTRL_END, END + HOME + CTRL_END]) + data)
        elif r < 0.11 and data:
            self.add(data + b"Q" + BACKSPACE)
        elif r < 0.14 and len(data) > 1:
            self.add(data[1:] + HOME + INS + data[:1] + END)
        elif r < 0.16 and data:
            self.add(data + LEFT * len(data) + DEL * len(data) + data)
        elif r < 0.19:
            self.add(rng.choice([UP, DOWN, F1, F5, PGUP]) + data)
        else:
            self.add(data)
        self.add(rng.choice([b"\r", b"\n", b"\r\n", b"\n"]))

    def raw_line(self):
        """A line of random keys, now and then longer than the editor takes."""
        rng = self.rng
        if rng.random() < 0.2:
            self.add(bytes(rng.randint(0x20, 0x7E) for _ in range(rng.randint(70, 300))))
            self.add(rng.choice([b"", BACKSPACE * 3, LEFT * 90 + INS + b"ab", HOME + DEL * 5]))
        for _ in range(rng.randint(0, 8)):
            if rng.random() < 0.6:
                self.add(bytes([rng.randint(0x20, 0x7E)]))
            else:
                self.add(rng.choice(ODD_KEYS))
        self.add(b"\r")

    def key_wait(self):
        rng = self.rng
        r = rng.random()
        if r < 0.6:
            self.add(b"\r")
        elif r < 0.8:
            self.add(bytes([rng.randint(0x21, 0x7E)]))
        elif r < 0.9:
            self.add(rng.choice(ODD_KEYS + [CTRL_C, CTRL_BREAK]))
        else:
            self.add(b"\r\n")  # two keys: Enter is taken, the LF types an empty line

    def number(self, safe=False, accept=lambda v: True):
        """Types numbers until one is taken; returns its value. Candidates that
        accept refuses are not typed at all."""
        while True:
            text, value = number_text(self.rng)
            if (safe or self.big) and value is not None and not moderate(value):
                continue
            if value is not None and not accept(value):
                continue
            self.noisy_line(text)
            if value is not None:
                return value

    def maybe_break(self, p=0.01):
        if self.rng.random() < p:
            self.add(self.rng.choice([b"7", b"", b"t"]) + self.rng.choice([CTRL_C, CTRL_BREAK]))
            self.ended = True
            return True
        return False

    def yes_no(self, p_yes, p_no):
        rng = self.rng
        r = rng.random()
        if r < p_yes:
            self.noisy_line(rng.choice(["y", "Y", " y ", '"Y"']))
            return "y"
        if r < p_yes + p_no:
            self.noisy_line(rng.choice(["n", "N"]))
            return "n"
        self.noisy_line(rng.choice(["", "yes", "x", "YN", "no", "y,n", "q"]))
        return "bad"

    def entry_dialog(self):
        rng = self.rng
        while not self.ended:
            if self.maybe_break(0.005):
                return
            big = rng.random() < 0.3
            unit = rng.choices(["i", "I", "m", "M", "x", "", "inch"], [5, 2, 4, 2, 1, 1, 1])[0]
            self.noisy_line(unit)
            if unit not in ("i", "I", "m", "M"):
                continue
            while True:
                lead = self.number(safe=big)
                if lead != 0:
                    break  # a zero is refused: the same question again
            wheels = []
            if big:
                count = rng.randint(31, 100)
                self.noisy_line(str(count))
            else:
                while True:
                    if rng.random() < 0.05:
                        count = 4.5
                        self.noisy_line("4.5")
                    else:
                        count = self.number(safe=True, accept=lambda v: not 30 < v <= 100)
                    if 4 <= count <= 100:
                        break
            tame_wheels = big or rng.random() < 0.6
            for _ in range(int(count)):
                if tame_wheels:
                    t = rng.choice([20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 72, 127, 10, 10.5,
                                    100]) if rng.random() < 0.85 else rng.randint(10, 200)
                    self.noisy_line(str(t))
                    wheels.append(float(t))
                    continue
                while True:
                    t = self.number()
                    if t >= 10:
                        break  # below 10 is refused: asked again
                wheels.append(t)
            while True:
                a = self.yes_no(0.6, 0.15)
                if a != "bad":
                    break
                self.key_wait()
            if a == "y":
                self.big = big
                tpi = lead if unit in ("i", "I") else 25.4 / lead
                self.stock = (tpi, wheels) if abs(tpi) < 1e30 else None
                return
            # N: the dialog starts over.

    def review(self):
        while True:
            a = self.yes_no(0.5, 0.3)
            if a == "bad":
                self.key_wait()
                continue
            if a == "n":
                self.entry_dialog()
            return

    def train_pitch(self):
        tpi, wheels = self.stock
        a, b, c, d = self.rng.sample(wheels, 4)
        return single(a * b / (c * d * tpi))

    def calculation(self, letter, keep_going=False):
        rng = self.rng
        if self.stock and len(self.stock[1]) >= 4 and self.stock[0] != 0 and \
                0 not in self.stock[1] and rng.random() < (0.6 if keep_going else 0.35):
            # A target on a train's pitch, or halfway between two: exact matches and
            # ties of error between different pitches, where the first train met wins.
            p = self.train_pitch()
            if rng.random() < 0.5:
                p = single((p + self.train_pitch()) / 2)
            pi = 3.1415927410125732
            entry = {"I": lambda: p, "T": lambda: 1 / p, "P": lambda: p * 25.4,
                     "M": lambda: 1 / (p * 25.4), "D": lambda: pi / p,
                     "W": lambda: p * 25.4 / pi}[letter]
            try:
                value = single(entry())
            except (ZeroDivisionError, OverflowError):
                value = 0.0
            self.noisy_line("%.9g" % value)
        else:
            self.number()
        if keep_going:
            self.noisy_line(rng.choice(["y", "Y"]))
            return
        if self.maybe_break(0.01):
            return
        r = self.rng.random()
        if r < 0.8:
            self.noisy_line(self.rng.choice(["y", "Y"]))
        else:
            self.noisy_line(self.rng.choice(["n", "", "yes", "N"]))
            self.ended = True

    def searches(self, count):
        """Calculation after calculation on one stock, each answered Y."""
        rng = self.rng
        for _ in range(count):
            letter = rng.choices("TMIPDW", [6, 2, 6, 2, 2, 2])[0]
            self.noisy_line(letter)
            self.calculation(letter, keep_going=True)

    def build(self):
        rng = self.rng
        self.key_wait()  # title
        if self.first_run:
            self.key_wait()  # instructions
            self.entry_dialog()
        steps = rng.randint(0, self.max_steps)
        for _ in range(steps):
            if self.ended:
                break
            if self.maybe_break(0.01):
                break
            r = rng.random()
            if r < 0.08:
                self.raw_line()  # what follows is anyone's guess
                continue
            letter = rng.choices(list("TMIPDWCQ") + ["x", "", "tt", "T1", "q "],
                                 [8, 4, 4, 4, 3, 3, 5, 1, 1, 1, 1, 1, 1])[0]
            if rng.random() < 0.5:
                letter = letter.lower()
            self.noisy_line(letter)
            l = letter.strip().upper()
            if l in ("T", "M", "I", "P", "D", "W") and len(letter.strip()) == 1:
                self.calculation(l)
            elif l == "C":
                self.review()
            elif l == "Q":
                self.ended = True
            else:
                self.key_wait()  # bad choice
        if not self.ended and rng.random() < 0.85:
            self.noisy_line("q")
        return bytes(self.keys)


def make_session(seed, index, heavy=False, searches=0):
    tag = ":heavy" if heavy else f":searches{searches}" if searches else ""
    rng = random.Random(f"{seed}:{index}{tag}")
    first_run = rng.random() < 0.15 and not heavy and not searches
    if first_run:
        gears, tame = None, False
    else:
        gears, tame = gear_file(rng, small_only=rng.random() < 0.4, heavy=heavy)
    stock = known_stock(gears) if gears else None
    session = Session(rng, tame, first_run, stock)
    session.max_steps = 3 if heavy else 8
    if searches:
        session.key_wait()
        session.searches(searches)
        session.noisy_line("q")
        keys = bytes(session.keys)
    else:
        keys = session.build()
    if rng.random() < 0.08:
        keys = keys[: rng.randint(0, len(keys))]  # the input ends anywhere
    locale = rng.choice(["C.UTF-8", "C.UTF-8", "C.UTF-8", "C", "POSIX", "en_US.ISO-8859-1",
                         "de_DE.UTF-8", ""])
    return {"gears": gears, "keys": keys, "locale": locale}


# ---------------------------------------------------------------- running


# Passed on to the program, for sanitizer builds.
PASSED_ON = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")


def run_one(binary, session, timeout, launcher=()):
    with tempfile.TemporaryDirectory(prefix="wfdiff.") as d:
        if session["gears"] is not None:
            with open(os.path.join(d, "GEARS.DAT"), "wb") as f:
                f.write(session["gears"])
        env = {"PATH": "/usr/bin:/bin", "HOME": d}
        if session["locale"]:  # else no locale at all
            env.update(LANG=session["locale"], LC_ALL=session["locale"])
        env.update({k: os.environ[k] for k in PASSED_ON if k in os.environ})
        try:
            p = subprocess.run([*launcher, binary], input=session["keys"], cwd=d, env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
            rc, out, err = p.returncode, p.stdout, p.stderr
        except subprocess.TimeoutExpired as e:
            rc, out, err = "timeout", e.stdout or b"", e.stderr or b""
        files = {}
        for name in sorted(os.listdir(d)):
            path = os.path.join(d, name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    files[name] = f.read().hex()
            else:
                files[name] = "<not a file>"
    return {"rc": rc, "out": ADDRESS.sub(b" at address XXXX:XXXX", out).decode("utf-8", "replace"),
            "err": err.decode("utf-8", "replace"), "files": files}


def first_difference(a, b):
    for key in ("rc", "err", "files", "out"):
        if a[key] != b[key]:
            if key != "out":
                return key, f"{a[key]!r} vs {b[key]!r}"[:600]
            fa, fb = a["out"].split("\f\n"), b["out"].split("\f\n")
            for i, (x, y) in enumerate(zip(fa, fb)):
                if x != y:
                    rows = [(r, u, v) for r, (u, v) in
                            enumerate(zip(x.split("\n"), y.split("\n")), 1) if u != v]
                    return key, f"dump {i}: " + "; ".join(
                        f"row {r}: {u!r} vs {v!r}" for r, u, v in rows[:3])
            return key, f"{len(fa)} dumps vs {len(fb)}"
    return None


def show(session):
    print("GEARS.DAT:", "missing" if session["gears"] is None else repr(session["gears"]))
    print("locale:", session["locale"])
    print("keys:", repr(session["keys"]))


# A recording: one JSON object a line, gzipped: the session (gear file and keys
# as hex) and what the recording binary did with it.
def write_recording(path, sessions, results):
    with gzip.open(path, "wt", encoding="utf-8", compresslevel=9) as f:
        for s, r in zip(sessions, results):
            entry = {"gears": None if s["gears"] is None else s["gears"].hex(),
                     "keys": s["keys"].hex(), "locale": s["locale"]}
            entry.update(r)
            f.write(json.dumps(entry, sort_keys=True) + "\n")


def read_recording(path):
    sessions, results = [], []
    with gzip.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            e = json.loads(line)
            sessions.append({"gears": None if e["gears"] is None else bytes.fromhex(e["gears"]),
                             "keys": bytes.fromhex(e["keys"]), "locale": e["locale"]})
            results.append({k: e[k] for k in ("rc", "out", "err", "files")})
    return sessions, results


def scaled(count):
    """The case count of a randomized suite under WHEELFIT_TEST_SCALE."""
    try:
        scale = float(os.environ.get("WHEELFIT_TEST_SCALE", "1"))
    except ValueError:
        scale = 1.0
    if not math.isfinite(scale) or scale <= 0:
        scale = 1.0
    return max(1, min(count, math.ceil(count * scale)))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--base", help="the binary the others are compared with")
    ap.add_argument("--new", action="append", default=[], help="a binary to compare")
    ap.add_argument("--count", type=int, default=1000)
    ap.add_argument("--seed", default="1")
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--timeout", type=float, default=30)
    ap.add_argument("--only", type=int, help="this session alone")
    ap.add_argument("--show", action="store_true", help="print the sessions, run nothing")
    ap.add_argument("--record", help="write the sessions and the first binary's results here")
    ap.add_argument("--golden", help="compare --new against this recording")
    ap.add_argument("--max-report", type=int, default=20)
    ap.add_argument("--launcher", default="",
                    help="a command that starts the binaries (a cross build's emulator)")
    ap.add_argument("--searches", type=int, default=0, metavar="N",
                    help="sessions of N calculations each on one gear file")
    ap.add_argument("--heavy", action="store_true",
                    help="stocks of 31 to 100 wheels with zero, negative or huge ones "
                         "(seconds per session in a plain loop)")
    args = ap.parse_args()

    if args.golden:
        sessions, recorded = read_recording(args.golden)
        # Recording again (after a change on purpose) keeps every session.
        keep = len(sessions) if args.record else scaled(len(sessions))
        sessions, recorded = sessions[:keep], recorded[:keep]
        indexes = list(range(len(sessions)))
        binaries = args.new
    else:
        indexes = [args.only] if args.only is not None else list(range(args.count))
        sessions = [make_session(args.seed, i, args.heavy, args.searches) for i in indexes]
        binaries = ([args.base] if args.base else []) + args.new
    if args.show:
        for i, s in zip(indexes, sessions):
            print(f"session {i}")
            show(s)
        return 0
    if not binaries:
        ap.error("no binary to run")

    def work(n):
        return [run_one(b, sessions[n], args.timeout, shlex.split(args.launcher))
                for b in binaries]

    diffs, timeouts, first = [], 0, []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for n, results in enumerate(pool.map(work, range(len(sessions)))):
            timeouts += sum(r["rc"] == "timeout" for r in results)
            first.append(results[0])
            pairs = ([(recorded[n], b, r) for b, r in zip(binaries, results)] if args.golden
                     else [(results[0], b, r) for b, r in zip(binaries[1:], results[1:])])
            for want, b, got in pairs:
                d = first_difference(want, got)
                if d:
                    diffs.append((n, b) + d)
    if args.record:
        write_recording(args.record, sessions, first)
    for n, b, key, text in diffs[: args.max_report]:
        print(f"session {indexes[n]} [{b}] {key}: {text}")
        if args.golden:
            show(sessions[n])
    print(f"{len(sessions)} sessions, {len(binaries)} binaries, {len(diffs)} differences, "
          f"{timeouts} timeouts")
    return 1 if diffs or timeouts else 0


if __name__ == "__main__":
    sys.exit(main())
