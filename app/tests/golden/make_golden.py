#!/usr/bin/env python3
"""Writes the expected batch transcripts (<case>.in, <case>.out) of the calculator.

The expected bytes are worked out here, independently of the program: the texts and
layout rules of the screen output for redirected standard output, and the numbers
from the formulas evaluated exactly with rational arithmetic, every Extended result
rounded to a 64-bit significand and every assignment to 24 bits, as the numeric model
prescribes. Elementary functions are evaluated to 300 bits and then rounded.

Run it from anywhere: python3 make_golden.py; it rewrites the files beside it.
"""

from decimal import Decimal, getcontext
from fractions import Fraction as Q
import os
import struct

import mpmath

mpmath.mp.prec = 300
getcontext().prec = 200

SINGLE_MAX = Q((2 ** 24 - 1) * 2 ** 104)


class Overflow(Exception):
    pass


# --- numeric model -------------------------------------------------------------------

def round_bits(x, bits, lowest_lsb):
    """x rounded to nearest, ties to even, with `bits` significant bits."""
    x = Q(x)
    if x == 0:
        return Q(0)
    sign = -1 if x < 0 else 1
    a = abs(x)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Q(2) ** e > a:
        e -= 1
    lsb = max(e - (bits - 1), lowest_lsb)
    scaled = a / Q(2) ** lsb
    n = scaled.numerator // scaled.denominator
    rest = scaled - n
    if rest > Q(1, 2) or (rest == Q(1, 2) and n % 2 == 1):
        n += 1
    return sign * n * Q(2) ** lsb


def X(x):
    """An Extended result."""
    return round_bits(x, 64, -16445)


def S(x):
    """An assignment: rounded to Single, Overflow beyond its range."""
    v = round_bits(x, 24, -149)
    if abs(v) > SINGLE_MAX:
        raise Overflow()
    return v


def lit(text):
    """A decimal constant of a formula: the Single nearest to it."""
    return S(Q(text))


def to_mp(x):
    return mpmath.mpf(x.numerator) / x.denominator


def from_mp(v):
    sign, man, exp, _ = v._mpf_
    value = Q(int(man)) * Q(2) ** exp
    return -value if sign else value


def fn(f, x):
    return X(from_mp(f(to_mp(Q(x)))))


def sin(x): return fn(mpmath.sin, x)
def cos(x): return fn(mpmath.cos, x)
def tan(x): return fn(mpmath.tan, x)
def sqrt(x): return fn(mpmath.sqrt, x)
def fourth_root(x): return fn(lambda v: mpmath.power(v, mpmath.mpf(1) / 4), x)


def floor(x):
    return Q(x.numerator // x.denominator)


PI = lit("3.14159")
FREQUENCY = lit("50")
FLUX = lit("1.4")
DROP = lit("0.7")


# --- number text ---------------------------------------------------------------------

def format_single(v):
    """Sign position, then 7 significant digits in fixed or exponent form."""
    if v == 0:
        return " 0"
    sign = "-" if v < 0 else " "
    exact = Decimal(abs(v).numerator) / Decimal(abs(v).denominator)
    sign_, digits, exponent = exact.as_tuple()
    digits = "".join(map(str, digits)) + "0" * 8
    first_power = len(exact.as_tuple().digits) - 1 + exponent
    seven = int(digits[:7]) + (1 if int(digits[7]) >= 5 else 0)
    if seven == 10 ** 7:
        seven, first_power = 10 ** 6, first_power + 1
    d = str(seven).rstrip("0")
    c = len(d)
    p = first_power + 1
    e = p - c
    if e < -7 or p > 7:
        body = d[0] + ("." + d[1:] if c > 1 else "")
        body += "E" + ("-" if p - 1 < 0 else "+") + "%02d" % abs(p - 1)
    elif p <= 0:
        body = "." + "0" * (-p) + d
    elif p >= c:
        body = d + "0" * (p - c)
    else:
        body = d[:p] + "." + d[p:]
    return sign + body


# --- the design ----------------------------------------------------------------------

# pulseCount, resistanceCoeff, diodesInPath, voltageCoeff, currentCoeff
def coefficients(kind):
    if kind == 1:
        return dict(m=Q(1), kr=lit("2.3"), n=Q(1), kv=Q(1), kc=Q(1))
    if kind == 2:
        return dict(m=Q(2), kr=lit("4.7"), n=Q(1), kv=Q(1), kc=lit("0.5"))
    if kind == 3:
        return dict(m=Q(2), kr=lit("3.5"), n=Q(2), kv=Q(1), kc=S(X(1 / sqrt(2))))
    return dict(m=Q(1), kr=lit("0.9"), n=Q(1), kv=lit("0.5"), kc=S(sqrt(2)))


def solve(a, limit=200):
    """The bisection on the angle in degrees; None when the test is never met."""
    d, h = Q(32), Q(32)
    for _ in range(limit):
        theta = S(X(X(d * PI) / 180))
        g = S(X(tan(theta) - theta))
        err = S(X(X(g - a) / a))
        s = (err > 0) - (err < 0)
        if abs(err) < lit("0.01"):
            return theta
        h = S(X(Q(1, 2) * h))
        d = S(X(d - X(s * h)))
    return None


def compute(u0, i0, s, kp, k):
    m, kr, n, kv, kc = k["m"], k["kr"], k["n"], k["kv"], k["kc"]
    r = {}
    p = fourth_root(X(X(X(s / X(i0 * u0)) * FREQUENCY) * FLUX))
    r["rtr"] = S(X(X(X(p / X(X(FLUX * FREQUENCY) * i0)) * kr) * u0))
    r["rd"] = S(X(X(DROP / X(i0 * 3)) * m))
    r["r"] = S(X(X(n * r["rd"]) + r["rtr"]))
    a = S(X(X(i0 / X(u0 * m)) * r["r"]))
    a = S(X(a * PI))
    theta = solve(a)
    if theta is None:
        return None
    x = S(X(sin(theta) - X(cos(theta) * theta)))
    f = S(X(X(X(1 - cos(theta)) * PI) / x))
    b = S(X(1 / X(cos(theta) * sqrt(2))))
    t1 = X(X(X(cos(X(2 * theta)) / 2) + 1) * theta)
    t2 = X(X(sin(X(2 * theta)) * 3) / 4)
    dd = S(X(sqrt(X(X(t1 - t2) * PI)) / x))
    r["u2"] = S(X(X(u0 * b) * kv))
    r["imax"] = S(X(X(i0 * f) / m))
    r["irms"] = S(X(X(i0 * dd) / m))
    r["iavg"] = S(X(i0 / m))
    r["i2"] = S(X(X(i0 * dd) * kc))
    r["c"] = S(X(X(X(X(1 / m) + X(theta / PI)) / X(X(X(X(u0 * FREQUENCY) * kp) * m) * 2)) * i0))
    r["theta"] = theta
    return r


def thousandths(x):
    return S(X(floor(X(1000 * x)) / 1000))


def microfarads(c):
    return S(X(floor(X(c * 10000000)) / 10))


# --- the console, standard output redirected ----------------------------------------

class EndOfInput(Exception):
    pass


class Console:
    def __init__(self, replies, ends_inside_reply):
        self.out = bytearray()
        self.column = 1
        self.replies = list(replies)
        self.ends_inside_reply = ends_inside_reply

    def char(self, b):
        if b in (10, 13):
            self.out += b"\r\n"
        else:
            self.out.append(b)
        self.column = 1 if 10 <= b <= 13 else self.column + 1

    def new_line(self):
        self.char(10)

    def item(self, text, sep):
        left = max(0, 80 - self.column + 1)
        if len(text) > left and self.column > 1:
            self.new_line()
        for b in text:
            self.char(b)
        if sep == "EndLine":
            self.new_line()
        elif sep == "Comma":
            s = 14 - (self.column - 1) % 14
            if max(0, 80 - self.column + 1) >= s + 14:
                for _ in range(s):
                    self.char(32)
            elif self.column > 1:
                self.new_line()

    def text(self, t, sep):
        self.item(t.encode("cp866"), sep)

    def number(self, v, sep):
        self.item((format_single(v) + " ").encode("ascii"), sep)

    def tab(self, n):
        t = (n - 1 if n >= 1 else 0) % 80
        if self.column - 1 > t:
            self.new_line()
            blanks = t
        else:
            blanks = t - (self.column - 1)
        for _ in range(blanks):
            self.char(32)
        self.text("", "Semicolon")

    def raw(self, t):
        for b in t.encode("ascii"):
            self.char(b)

    def reply(self):
        """'? ', then the next reply as typed and a line end; EndOfInput at the end."""
        self.raw("? ")
        if not self.replies:
            raise EndOfInput()
        r = self.replies.pop(0)[:255]  # the line editor keeps 255 bytes of a reply
        self.out += r.encode("cp866")
        self.new_line()
        return r

    def redo(self, fault=None):
        self.new_line()
        if fault:
            self.raw(fault)
            self.new_line()
        self.raw("Redo from start")
        self.new_line()

    def number_reply(self):
        while True:
            r = self.reply()
            try:
                value = float(r.strip() or "0")
            except ValueError:
                self.redo()
                continue
            try:
                return S(Q(struct.unpack("<f", struct.pack("<f", value))[0]))
            except OverflowError:
                self.redo("Overflow")

    def text_reply(self):
        return self.reply().strip(" ")

    def report(self, message):
        """A report goes to standard output directly, not through the print rules."""
        self.out += b"\r\n" + message.encode("ascii") + b" in module KELTA    at address XXXX:XXXX\r\n"


# --- the program ---------------------------------------------------------------------

MENU = ["ОДНОПОЛУПЕРИОДНЫЙ  -'1'     ", "ДВУХПОЛУПЕРИОДНЫЙ  -'2'     ",
        "МОСТОВОЙ           -'3'     ", "С УДВОЕНИЕМ        -'4'     "]


def reject(c):
    c.text("", "Comma")
    c.text("НЕЛЬЗЯ   !!!", "EndLine")


def ask_number(c, prompt, accept):
    while True:
        c.text("", "Comma")
        c.text(prompt, "Semicolon")
        v = c.number_reply()
        if accept(v):
            return v
        reject(c)


def dialogue(c):
    while True:
        c.text("", "EndLine")
        c.text("", "Comma")
        c.text("ТИП ВЫПРЯМИТЕЛЯ :", "EndLine")
        for line in MENU:
            c.text("", "Comma")
            c.text(line, "EndLine")
        kind = c.number_reply()
        if kind in (1, 2, 3, 4):
            break
        reject(c)
    u0 = ask_number(c, "ВЫПРЯМЛЕННОЕ НАПРЯЖЕНИЕ, V ", lambda v: v > 0)
    i0 = ask_number(c, "ТОК НАГРУЗКИ, A            ", lambda v: v > 0)
    while True:
        c.text("", "Comma")
        c.text("ТИП СЕРДЕЧНИКА :", "EndLine")
        c.text("", "Comma")
        c.text("ШЛ, ОЛ ИЛИ ПЛ               ", "Semicolon")
        core = c.text_reply()
        if core in ("ШЛ", "ОЛ", "ПЛ"):
            s = Q(2) if core == "ПЛ" else Q(1)
            break
        reject(c)
    p = ask_number(c, "КОЭФФИЦИЕНТ ПУЛЬСАЦИЙ, %   ", lambda v: v >= 1)
    return int(kind), u0, i0, s, S(X(p / 100))


def value_line(c, label, value, unit, prefix=None):
    c.text("", "Comma")
    c.text(label, "Comma")
    if prefix is not None:
        c.text(prefix, "Semicolon")
    c.number(value, "Semicolon")
    c.text(unit, "EndLine")


def design_report(c, kind, r):
    c.text("РЕЗУЛЬТАТЫ РАСЧЕТА :", "EndLine")
    c.text("", "EndLine")
    if r is None:
        c.text("", "Comma")
        c.text("УГОЛ ОТСЕЧКИ НЕ НАЙДЕН", "EndLine")
        c.text("", "Comma")
        c.text("РАСЧЕТ НЕВОЗМОЖЕН", "EndLine")
        return
    value_line(c, "НАПРЯЖЕНИЕ ОБМОТКИ", r["u2"], " В.", " 2 ПO " if kind == 2 else " ")
    value_line(c, "ТОК ОБМОТКИ        ", thousandths(r["i2"]), " A.")
    c.text("", "Comma")
    c.text("ТОК ВЕНТИЛЯ :", "EndLine")
    value_line(c, "МАКСИМАЛЬНЫЙ       ", thousandths(r["imax"]), " A.")
    value_line(c, "СРЕДНИЙ           ", thousandths(r["iavg"]), " A.")
    value_line(c, "ЭФФЕКТИВНЫЙ       ", thousandths(r["irms"]), " A.")
    c.text("", "EndLine")
    c.text("", "Comma")
    c.text("ЕМКОСТЬ КОНДЕНСАТОРА", "EndLine")
    value_line(c, "ФИЛЬТРА           ", microfarads(r["c"]), " мкФ.")


def load_opening(c):
    c.text("", "EndLine")
    c.text("", "EndLine")
    for line in ["ДЛЯ РАСЧЕТА НАГРУЗОЧНОЙ ХАРАКТЕРИСТИКИ", "(XX & ОТ 0,1 ДО 1,5 I НОМ.) ВВЕДИТЕ ",
                 "ЗНАЧЕНИЕ ТОКА. РАСЧЕТ ПРЕКРАЩАЕТСЯ "]:
        c.text("", "Comma")
        c.text(line, "EndLine")
    c.text("", "EndLine")
    c.tab(24)
    c.text(" ПРИ ВВОДЕ '999'.", "EndLine")
    c.text("", "EndLine")
    c.text("", "EndLine")
    c.text("", "Comma")
    c.text("ТОК НАГРУЗКИ ,A :     НАПРЯЖЕНИЕ ,V :", "EndLine")


def load_characteristic(c, u0, i0, k, r):
    load_opening(c)
    while True:
        c.tab(17)
        c.text(" ", "Semicolon")
        i = c.number_reply()
        if i == 999:
            return
        if i < 0 or i > X(lit("1.5") * i0) or (i > 0 and i < X(lit("0.1") * i0)):
            reject(c)
            continue
        peak = S(X(X(sqrt(2) * r["u2"]) / k["kv"]))
        theta = Q(0)
        if i != 0:
            theta = solve(S(X(X(X(PI / X(u0 * k["m"])) * i) * r["r"])))
        c.item(bytes([25]), "Semicolon")
        c.tab(19)
        c.number(i, "Semicolon")
        c.tab(39)
        if theta is None:
            c.text("УГОЛ ОТСЕЧКИ НЕ НАЙДЕН", "EndLine")
            continue
        u = S(X(cos(theta) * peak))
        c.number(S(X(floor(X(u * 100)) / 100)), "EndLine")


def run(replies, ends_inside_reply=False):
    c = Console(replies, ends_inside_reply)
    c.text("                 ПРОГРАММА РАСЧЕТА ВЫПРЯМИТЕЛЯ.", "EndLine")
    c.text("                   ВВЕДИТЕ ИСХОДНЫЕ ДАННЫЕ :", "EndLine")
    try:
        kind, u0, i0, s, kp = dialogue(c)
        k = coefficients(kind)
        r = compute(u0, i0, s, kp, k)
        design_report(c, kind, r)
        if r is not None:
            load_characteristic(c, u0, i0, k, r)
        c.text("", "EndLine")
        c.text("", "Comma")
        c.text("Р А Б О Т А   З А К О Н Ч Е Н А.", "EndLine")
        c.new_line()
        c.report("STOP")
    except EndOfInput:
        c.report("Input past end of file")
    return bytes(c.out)


# --- the cases -----------------------------------------------------------------------

BRIDGE = ["3", "12", "1", "ШЛ", "5"]
WORKED_LOADS = ["0", "0.1", "0.5", "1.5", "999"]


def bridge_with(current):
    return ["3", "12", current, "ШЛ", "5"]


CASES = {
    "bridge": (BRIDGE + WORKED_LOADS, ""),
    "half_wave": (["1", "12", "1", "ШЛ", "5"] + WORKED_LOADS, ""),
    "full_wave_centre_tap": (["2", "12", "1", "ШЛ", "5"] + WORKED_LOADS, ""),
    "doubler": (["4", "12", "1", "ОЛ", "5"] + WORKED_LOADS, ""),
    "bridge_core_pl": (["3", "12", "1", "ПЛ", "5"] + WORKED_LOADS, ""),
    "design_rejections": (["1.5", "0", "5", "-1", "3", "0", "12", "0", "1",
                           "шл", "", "ОЛ", "0.99", "1", "999"], ""),
    "load_rejections": (BRIDGE + ["0.05", "1.6", "-0.5", "0.1", "999"], ""),
    "lower_bound_2_accepts_0_2": (bridge_with("2") + ["0.2", "999"], ""),
    "lower_bound_5_refuses_0_5": (bridge_with("5") + ["0.5", "999"], ""),
    "lower_bound_10_refuses_1": (bridge_with("10") + ["1", "999"], ""),
    "upper_bound_0_1_refuses_0_15": (bridge_with("0.1") + ["0.15", "999"], ""),
    "redo_and_overflow": (["3", "abc", "1E39", "12", "1", "ШЛ", "5", "0.5", "999"], ""),
    "first_load_999": (BRIDGE + ["999"], ""),
    "no_cutoff_angle": (["3", "1.5", "1", "ШЛ", "5"], ""),
    "load_without_angle": (["3", "2", "1", "ШЛ", "5", "1.5", "1", "999"], ""),
    "input_ends_mid_dialogue": (["3", "12"], "1"),
    "empty_input": ([], ""),
    "values_beyond_extended": (["3", "1E+4932", "-1E+4932", "1E+4933", "1E308", "1E-4951",
                                "1E-5000", "12", "1", "ШЛ", "5", "999"], ""),
    "replies_of_10000_digits": (["3", "1" * 10000, "0." + "0" * 9998 + "1", "12", "1", "ШЛ",
                                 "5", "999"], ""),
}


# --- the part ratings of the worked designs -----------------------------------------

RATING_NAMES = ["noLoadVoltage", "diodeReverseVoltage", "secondaryPower", "capacitorCount", "capacitorVoltage",
                "capacitorRippleCurrent", "ripplePeakToPeak", "surgeCurrent", "lowLineVoltage",
                "highLineNoLoadVoltage", "highLineDiodeReverseVoltage"]


def ratings(kind, u0, i0, kp, tolerance):
    """The part ratings of a design, each formula of the ratings evaluated in the model's
    rules, the load point at I0 as the load characteristic finds it."""
    k = coefficients(kind)
    r = compute(u0, i0, lit("1"), kp, k)
    t = S(X(tolerance / 100))
    out = {"noLoadVoltage": S(X(X(sqrt(2) * r["u2"]) / k["kv"]))}
    out["diodeReverseVoltage"] = S(X(sqrt(2) * r["u2"])) if kind == 3 else S(X(X(2 * sqrt(2)) * r["u2"]))
    out["secondaryPower"] = S(X(X(2 * r["u2"]) * r["i2"])) if kind == 2 else S(X(r["u2"] * r["i2"]))
    out["highLineNoLoadVoltage"] = S(X(X(1 + t) * out["noLoadVoltage"]))
    out["highLineDiodeReverseVoltage"] = S(X(X(1 + t) * out["diodeReverseVoltage"]))
    out["capacitorCount"] = Q(2 if kind == 4 else 1)
    out["capacitorVoltage"] = S(X(out["highLineNoLoadVoltage"] / 2)) if kind == 4 else out["highLineNoLoadVoltage"]
    out["capacitorRippleCurrent"] = S(sqrt(X(X(X(k["m"] * r["irms"]) * r["irms"]) - X(i0 * i0))))
    out["ripplePeakToPeak"] = S(X(X(2 * kp) * u0))
    out["surgeCurrent"] = S(X(X(X(sqrt(2) * X(1 + t)) * r["u2"]) / r["r"]))
    theta = solve(S(X(X(X(PI / X(u0 * k["m"])) * i0) * r["r"])))
    rated = S(X(cos(theta) * out["noLoadVoltage"]))
    out["lowLineVoltage"] = S(X(X(1 - t) * rated))
    return out


def ratings_table():
    """A line a rating of each worked design: circuit, rating, the Single's bits."""
    lines = ["# The part ratings of the worked designs (12 V, 1 A, ШЛ, 5 %, mains 10 %), worked out",
             "# by make_golden.py; design/tests/part_ratings_test.cpp holds the program to them."]
    for kind, name in [(1, "HalfWave"), (2, "CentreTap"), (3, "Bridge"), (4, "Doubler")]:
        figures = ratings(kind, Q(12), Q(1), S(X(Q(5) / 100)), Q(10))
        for rating in RATING_NAMES:
            bits = struct.unpack("<I", struct.pack("<f", float(figures[rating])))[0]
            lines.append(f"{name} {rating} 0x{bits:08x}")
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "worked_ratings.txt"), "w", encoding="utf-8") as f:
        f.write(ratings_table())
    for name, (replies, unfinished) in CASES.items():
        stdin = b"".join(r.encode("cp866") + b"\r\n" for r in replies) + unfinished.encode("cp866")
        with open(os.path.join(here, name + ".in"), "wb") as f:
            f.write(stdin)
        with open(os.path.join(here, name + ".out"), "wb") as f:
            f.write(run(replies, bool(unfinished)))


if __name__ == "__main__":
    main()
