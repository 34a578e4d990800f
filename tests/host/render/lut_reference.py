#!/usr/bin/env python3
"""Reference texels of the generated colour lookup table, computed apart from the host's code.

Prints the rows of the table in LutGenerationTest.cpp for a white balance + lift/gamma/gain case:
temperatureShift 0.4, tint 0.2, shadows (1, 0.8, 0.8), midtones (0.9, 1, 1.1), highlights (1.1, 1, 0.9),
every other setting neutral. Method: linear RGB -> LMS (CIECAM02, D65), von Kries scaling, back; then
c = gain * (c + lift * (1 - c)), c = c ** gamma; clamped to 0..1.
"""

LIN_TO_LMS = [[3.90405e-1, 5.49941e-1, 8.92632e-3],
              [7.08416e-2, 9.63172e-1, 1.35775e-3],
              [2.31082e-2, 1.28021e-1, 9.36245e-1]]
LMS_TO_LIN = [[2.85847e+0, -1.62879e+0, -2.48910e-2],
              [-2.10182e-1, 1.15820e+0, 3.24281e-4],
              [-4.18120e-2, -1.18169e-1, 1.06867e+0]]


def mul(m, v):
    return [sum(m[r][c] * v[c] for c in range(3)) for r in range(3)]


def white_balance(t, tint):
    x = 0.31271 - t * (0.1 if t < 0 else 0.05)
    y = 2.87 * x - 3 * x * x - 0.27509508 + tint * 0.05
    X, Z = x / y, (1 - x - y) / y
    L = 0.7328 * X + 0.4296 - 0.1624 * Z
    M = -0.7036 * X + 1.6975 + 0.0061 * Z
    S = 0.003 * X + 0.0136 + 0.9834 * Z
    return [0.949237 / L, 1.03542 / M, 1.08728 / S]


def normalised(c):
    mean = sum(c) / 3
    return [1.0, 1.0, 1.0] if abs(mean) < 1e-4 else [v / mean for v in c]


def lift(c):
    s = normalised(c)
    m = sum(s) / 3
    return [(v - m) * 0.1 for v in s]


def gamma(c):
    s = normalised(c)
    m = sum(s) / 3
    return [1 / max(0.01, 2 ** ((v - m) * 0.5)) for v in s]


def gain(c):
    s = normalised(c)
    m = sum(s) / 3
    return [2 ** ((v - m) * 0.5) for v in s]


WB = white_balance(0.4, 0.2)
LIFT = lift([1, 0.8, 0.8])
GAMMA = gamma([0.9, 1, 1.1])
GAIN = gain([1.1, 1, 0.9])


def grade(rgb):
    lms = [a * b for a, b in zip(mul(LIN_TO_LMS, rgb), WB)]
    c = mul(LMS_TO_LIN, lms)
    out = []
    for v, l, g, k in zip(c, LIFT, GAMMA, GAIN):
        v = k * (v + l * (1 - v))
        out.append(min(1.0, max(0.0, max(v, 0.0) ** g)))
    return out


if __name__ == "__main__":
    for r, g, b in [(0, 0, 0), (31, 31, 31), (16, 8, 24), (5, 20, 12), (31, 0, 0), (10, 10, 10)]:
        c = grade([r / 31, g / 31, b / 31])
        print("{%d, %d, %d, %.6ff, %.6ff, %.6ff}," % (r, g, b, *c))
