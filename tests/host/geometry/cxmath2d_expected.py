#!/usr/bin/env python3
"""Expected values of the CxMath2D case tables, worked out independently of the library.

Rational answers use exact fractions and textbook constructions (Cramer's rule, projections, shoelace,
winding numbers, monotone-chain hulls); irrational ones use double precision with closed forms or brute
force (angle sweeps, grid sums). Run it and paste the lines into CxMath2DTest.cpp; every value there came
from this script.
"""
from fractions import Fraction as F
import math


def cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def show(name, value):
    print(f"{name}: {value}")


# multiply(sp, ep, op) is the cross product of (sp - op) and (ep - op).
for sp, ep, op in [((1, 0), (0, 1), (0, 0)), ((0, 1), (1, 0), (0, 0)), ((2, 2), (4, 4), (0, 0)), ((3, 1), (1, 5), (1, 1))]:
    show(f"multiply{sp},{ep},{op}", cross(op, sp, ep))

# relation: projection parameter of p on s->e.
def relation(p, s, e):
    d = (e[0] - s[0], e[1] - s[1])
    return F((p[0] - s[0]) * d[0] + (p[1] - s[1]) * d[1], d[0] ** 2 + d[1] ** 2)

for p, s, e in [((1, 1), (0, 0), (2, 0)), ((-1, 3), (0, 0), (2, 0)), ((5, -2), (0, 0), (2, 0)), ((3, 4), (1, 1), (1, 5))]:
    show(f"relation{p},{s},{e}", relation(p, s, e))

# point to segment distance and nearest point (clamped projection).
def seg_nearest(p, s, e):
    if s == e:
        return s
    r = min(max(relation(p, s, e), 0), 1)
    return (s[0] + r * (e[0] - s[0]), s[1] + r * (e[1] - s[1]))

for p, s, e in [((1, 1), (0, 0), (2, 0)), ((-3, 4), (0, 0), (2, 0)), ((5, 4), (0, 0), (2, 0)), ((1, 2), (3, 3), (3, 3))]:
    q = seg_nearest(p, s, e)
    show(f"ptolinesegdist{p},{s},{e}", (q, math.dist(p, q)))

# distance to the line through s, e.
for p, s, e in [((0, 5), (0, 0), (1, 1)), ((3, 0), (1, 0), (1, 7)), ((1, 2), (4, 6), (4, 6))]:
    if s == e:
        show(f"ptoldist{p},{s},{e}", math.dist(p, s))
    else:
        show(f"ptoldist{p},{s},{e}", abs(cross(s, e, p)) / math.dist(s, e))

# nearest point on an open polyline.
poly = [(0, 0), (4, 0), (4, 4)]
for p in [(2, 1), (5, 2), (0, 3), (4, 0)]:
    best = None
    for a, b in zip(poly, poly[1:]):
        q = seg_nearest(p, a, b)
        d = math.dist(p, q)
        if best is None or d < best[1]:
            best = (q, d)
    show(f"ptopointset{p}", best)

# signed angle by atan2 of cross and dot.
for o, s, e in [((0, 0), (1, 0), (0, 1)), ((0, 0), (1, 0), (0, -1)), ((1, 1), (2, 1), (2, 2)), ((0, 0), (1, 0), (-3, 0)), ((0, 0), (2, 0), (5, 0))]:
    u = (s[0] - o[0], s[1] - o[1]); v = (e[0] - o[0], e[1] - o[1])
    show(f"angle{o},{s},{e}", math.atan2(u[0] * v[1] - u[1] * v[0], u[0] * v[0] + u[1] * v[1]))

# lines through two points, a >= 0; slope and inclination.
def line(p1, p2):
    a, b, c = p2[1] - p1[1], p1[0] - p2[0], p1[1] * p2[0] - p1[0] * p2[1]
    return (-a, -b, -c) if a < 0 else (a, b, c)

for p1, p2 in [((0, 0), (1, 1)), ((0, 2), (2, 0)), ((1, 3), (4, 3)), ((2, 0), (2, 5))]:
    l = line(p1, p2)
    show(f"makeline{p1},{p2}", l)

# mirror image: p - 2 (a p.x + b p.y + c) / (a^2 + b^2) (a, b).
for l, p in [((1, -1, 0), (2, 0)), ((0, 1, -1), (3, 5)), ((1, 1, -2), (0, 0))]:
    a, b, c = l
    k = F(2 * (a * p[0] + b * p[1] + c), a * a + b * b)
    show(f"symmetry{l},{p}", (p[0] - k * a, p[1] - k * b))

# line meeting point by Cramer's rule: a x + b y = -c.
for l1, l2 in [((1, -1, 0), (1, 1, -2)), ((2, 0, -6), (0, 3, 3)), ((1, 2, 3), (2, 4, 1))]:
    a1, b1, c1 = l1; a2, b2, c2 = l2
    d = a1 * b2 - a2 * b1
    show(f"lineintersect{l1},{l2}", None if d == 0 else (F(-c1 * b2 + c2 * b1, d), F(-a1 * c2 + a2 * c1, d)))

# shoelace areas.
polys = {
    "square": [(0, 0), (1, 0), (1, 1), (0, 1)],
    "cw_square": [(0, 0), (0, 1), (1, 1), (1, 0)],
    "L": [(0, 0), (4, 0), (4, 1), (1, 1), (1, 3), (0, 3)],
    "triangle": [(0, 0), (6, 0), (0, 3)],
    "bowtie": [(0, 0), (2, 2), (2, 0), (0, 2)],
    "arrow": [(0, 0), (2, 1), (4, 0), (2, 4)],
}
for name, pts in polys.items():
    s = sum(F(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]) for i in range(len(pts))) / 2
    show(f"area {name}", s)

# centroids by the textbook formula.
for name in ["square", "L", "triangle", "arrow"]:
    pts = polys[name]
    n = len(pts)
    a = sum(F(pts[i][0] * pts[(i + 1) % n][1] - pts[(i + 1) % n][0] * pts[i][1]) for i in range(n)) / 2
    cx = sum((pts[i][0] + pts[(i + 1) % n][0]) * F(pts[i][0] * pts[(i + 1) % n][1] - pts[(i + 1) % n][0] * pts[i][1]) for i in range(n)) / (6 * a)
    cy = sum((pts[i][1] + pts[(i + 1) % n][1]) * F(pts[i][0] * pts[(i + 1) % n][1] - pts[(i + 1) % n][0] * pts[i][1]) for i in range(n)) / (6 * a)
    show(f"centroid {name}", (cx, cy))

# point in polygon by winding number with an exact on-edge test.
def on_segment(p, a, b):
    return cross(a, b, p) == 0 and min(a[0], b[0]) <= p[0] <= max(a[0], b[0]) and min(a[1], b[1]) <= p[1] <= max(a[1], b[1])

def where(pts, q):
    n = len(pts)
    for i in range(n):
        if on_segment(q, pts[i], pts[(i + 1) % n]):
            return 1
    w = 0
    for i in range(n):
        a, b = pts[i], pts[(i + 1) % n]
        if a[1] <= q[1] < b[1] and cross(a, b, q) > 0:
            w += 1
        elif b[1] <= q[1] < a[1] and cross(a, b, q) < 0:
            w -= 1
    return 0 if w else 2

diamond = [(0, -1), (1, 0), (0, 1), (-1, 0)]
for q in [(0, 0), (-2, -1), (-2, 0), (1, 0), (F(1, 2), F(1, 2)), (3, 0)]:
    show(f"insidepolygon diamond {q}", where(diamond, q))
for q in [(F(1, 2), 2), (2, 2), (0, 1), (3, F(1, 2)), (-1, 1)]:
    show(f"insidepolygon L {q}", where(polys["L"], q))

# convex hull by Andrew's monotone chain (counter-clockwise, collinear points dropped).
def hull(points):
    pts = sorted(set(points))
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]

cloud = [(2, 2), (0, 0), (4, 0), (1, 3), (4, 4), (0, 4), (3, 1), (2, 5)]
show("hull cloud", hull(cloud))

# circle through three points by perpendicular bisectors (Cramer).
for p1, p2, p3 in [((0, 0), (2, 0), (0, 2)), ((1, 1), (5, 1), (3, 3)), ((0, 0), (1, 1), (2, 2))]:
    a1, b1, c1 = 2 * (p2[0] - p1[0]), 2 * (p2[1] - p1[1]), p2[0] ** 2 + p2[1] ** 2 - p1[0] ** 2 - p1[1] ** 2
    a2, b2, c2 = 2 * (p3[0] - p1[0]), 2 * (p3[1] - p1[1]), p3[0] ** 2 + p3[1] ** 2 - p1[0] ** 2 - p1[1] ** 2
    d = a1 * b2 - a2 * b1
    if d == 0:
        show(f"cocircle{p1},{p2},{p3}", None)
    else:
        c = (F(c1 * b2 - c2 * b1, d), F(a1 * c2 - a2 * c1, d))
        show(f"cocircle{p1},{p2},{p3}", (c, math.dist(p1, c)))

# line and circle: substitute the line into the circle and solve the quadratic.
for (p, r, a, b, c) in [((0, 0), 5, 0, 1, -3), ((0, 0), 5, 1, 0, -5), ((1, 1), 1, 1, -1, 0), ((0, 0), 1, 1, 1, -10), ((2, 0), 2, 3, 4, -6)]:
    pts = []
    if b != 0:
        # y = (-c - a x) / b; (x-px)^2 + (y-py)^2 = r^2
        A = 1 + F(a * a, b * b)
        B = -2 * p[0] + 2 * F(a, b) * (F(c, b) + p[1])
        C = p[0] ** 2 + (F(c, b) + p[1]) ** 2 - r * r
        disc = B * B - 4 * A * C
        if disc == 0:
            x = -B / (2 * A); pts = [(x, F(-c - a * x, b))]
        elif disc > 0:
            for sign in (1, -1):
                x = (-B + sign * math.sqrt(disc)) / (2 * A)
                pts.append((x, (-c - a * x) / b))
    else:
        x = F(-c, a)
        h2 = r * r - (x - p[0]) ** 2
        if h2 == 0:
            pts = [(x, p[1])]
        elif h2 > 0:
            pts = [(x, p[1] + math.sqrt(h2)), (x, p[1] - math.sqrt(h2))]
    show(f"clpoint{p},{r},{a},{b},{c}", pts)

# two circles: overlap area by a fine grid sum, meeting points by the radical line.
def overlap(c1, r1, c2, r2, n=3000):
    x0, x1 = max(c1[0] - r1, c2[0] - r2), min(c1[0] + r1, c2[0] + r2)
    total = 0.0
    h = (x1 - x0) / n
    for i in range(n):
        x = x0 + (i + 0.5) * h
        lo = max(c1[1] - math.sqrt(max(0, r1 * r1 - (x - c1[0]) ** 2)), c2[1] - math.sqrt(max(0, r2 * r2 - (x - c2[0]) ** 2)))
        hi = min(c1[1] + math.sqrt(max(0, r1 * r1 - (x - c1[0]) ** 2)), c2[1] + math.sqrt(max(0, r2 * r2 - (x - c2[0]) ** 2)))
        total += max(0.0, hi - lo) * h
    return total

def lens(c1, r1, c2, r2):
    d = math.dist(c1, c2)
    return (r1 * r1 * math.acos((d * d + r1 * r1 - r2 * r2) / (2 * d * r1)) + r2 * r2 * math.acos((d * d + r2 * r2 - r1 * r1) / (2 * d * r2))
            - 0.5 * math.sqrt((-d + r1 + r2) * (d + r1 - r2) * (d - r1 + r2) * (d + r1 + r2)))

for c1, r1, c2, r2 in [((0, 0), 1, (1, 0), 1), ((0, 0), 2, (1, 0), 1.5), ((0, 0), 1, (0.8, 0), 0.9), ((0, 0), 3, (2, 1), 2), ((0, 0), 1, (0, 1), 1)]:
    show(f"c2area{c1},{r1},{c2},{r2}", (lens(c1, r1, c2, r2), overlap(c1, r1, c2, r2)))
    d = math.dist(c1, c2)
    a = (d * d + r1 * r1 - r2 * r2) / (2 * d)
    h = math.sqrt(r1 * r1 - a * a)
    ux, uy = (c2[0] - c1[0]) / d, (c2[1] - c1[1]) / d
    m = (c1[0] + a * ux, c1[1] + a * uy)
    show(f"c2point{c1},{r1},{c2},{r2}", sorted([(m[0] - h * uy, m[1] + h * ux), (m[0] + h * uy, m[1] - h * ux)]))

# inscribed circle: centre (a A + b B + c C) / (a + b + c), radius = area / semi-perimeter.
for p1, p2, p3 in [((0, 0), (4, 0), (0, 3)), ((0, 0), (2, 0), (1, math.sqrt(3))), ((1, 1), (7, 1), (1, 9))]:
    a, b, c = math.dist(p2, p3), math.dist(p1, p3), math.dist(p1, p2)
    s = a + b + c
    centre = ((a * p1[0] + b * p2[0] + c * p3[0]) / s, (a * p1[1] + b * p2[1] + c * p3[1]) / s)
    area = abs(cross(p1, p2, p3)) / 2
    show(f"incircle{p1},{p2},{p3}", (centre, area / (s / 2)))

# rectangle in rectangle by sweeping the inner rectangle's turn.
def fits(A, B, C, D, steps=200000):
    P, Q = max(A, B), min(A, B)
    R, S = max(C, D), min(C, D)
    for i in range(steps + 1):
        t = (math.pi / 2) * i / steps
        w = R * math.cos(t) + S * math.sin(t)
        h = R * math.sin(t) + S * math.cos(t)
        if w < P and h < Q:
            return True
    return False

for case in [(10, 10, 13, 1), (10, 10, 13.5, 1), (10, 10, 12, 2), (20, 10, 21, 2), (10, 6, 8, 5), (10, 6, 6, 10), (5, 4, 6, 2)]:
    show(f"r2inr1{case}", fits(*case))

# tangents from a point to a convex polygon: the vertices where the sight line grazes the polygon.
square = [(0, 0), (2, 0), (2, 2), (0, 2)]
for p in [(5, 1), (-3, -3), (1, 6)]:
    ts = [v for v in square if all(cross(p, v, w) <= 0 for w in square) or all(cross(p, v, w) >= 0 for w in square)]
    show(f"tangents{p}", ts)

# kernel points: a vertex of the half-plane intersection, checked against every edge.
for name, pts in [("L", polys["L"]), ("arrow", polys["arrow"])]:
    ok = any(all(cross(pts[l], pts[(l + 1) % len(pts)], v) >= 0 for l in range(len(pts))) for v in pts)
    show(f"kernel {name} has a vertex kernel point", ok)

# reflection of line 2 in mirror 1: mirror two points of line 2 and join them.
def mirror_point(l, p):
    a, b, c = l
    k = F(2 * (a * p[0] + b * p[1] + c), a * a + b * b)
    return (p[0] - k * a, p[1] - k * b)

for m, l2 in [((1, -1, 0), (0, 1, -1)), ((0, 1, 0), (1, 1, -2))]:
    # two points of l2
    a2, b2, c2 = l2
    pts = [(F(-c2 - b2 * y, a2), F(y)) for y in (0, 1)] if a2 != 0 else [(F(x), F(-c2, b2)) for x in (0, 1)]
    q1, q2 = mirror_point(m, pts[0]), mirror_point(m, pts[1])
    a, b = q2[1] - q1[1], q1[0] - q2[0]
    c = -(a * q1[0] + b * q1[1])
    show(f"reflect{m},{l2} (up to scale)", (a, b, c))
