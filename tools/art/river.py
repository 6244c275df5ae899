"""The map's river course, computed the way the game's river band computes it, so the map
picture's transparent channel lies inside the band that shows through it."""
import math

# nodes as the map builds them (design values already cut to whole numbers)
NODES = [((259, -44), (341, 60)), ((383, 116), (413, 246)), ((387, 282), (400, 500)), ((555, 437), (756, 451)),
         ((801, 491), (0, 0))]
THICKNESS = 100
QUALITY = 40


def _bez(p0, c, p2, t):
    u = 1 - t
    return (u * u * p0[0] + 2 * u * t * c[0] + t * t * p2[0], u * u * p0[1] + 2 * u * t * c[1] + t * t * p2[1])


def points(nodes, steps=QUALITY):
    out = []
    step = 1.0 / steps
    for i in range(len(nodes) - 1):
        t = 0.0
        while t < 1:
            out.append(_bez(nodes[i][0], nodes[i][1], nodes[i + 1][0], t))
            t += step
    out.append(nodes[-1][0])
    return out


def _normal(a, b):
    x, y = b[1] - a[1], a[0] - b[0]
    ln = math.hypot(x, y)
    return (x / ln, y / ln)


def offset(nodes, d):
    n = len(nodes)
    P = [nd[0] for nd in nodes]
    C = [nd[1] for nd in nodes]
    out = []
    for i in range(n):
        if i == 0:
            np_, nc = _normal(P[0], C[0]), _normal(P[0], P[1])
        elif i == n - 1:
            np_, nc = _normal(C[n - 2], P[n - 1]), _normal(P[n - 2], P[n - 1])
        else:
            a, b = _normal(P[i], C[i]), _normal(C[i - 1], P[i])
            s = (a[0] + b[0], a[1] + b[1])
            ln = math.hypot(*s)
            np_ = (s[0] / ln, s[1] / ln)
            nc = _normal(P[i], P[i + 1])
        out.append(((P[i][0] + d * np_[0], P[i][1] + d * np_[1]), (C[i][0] + d * nc[0], C[i][1] + d * nc[1])))
    return out


def centre():
    return points(NODES)


def band_polygon():
    right = points(offset(NODES, -THICKNESS))
    left = points(offset(NODES, THICKNESS))
    return right + left[::-1]
