#!/usr/bin/env python3
"""Writes the report-viewer stand-in's templates into templates/ (run by hand when they change).

Page templates (.PFM) are text lines; "{NN}" is field NN as it stands, "{NN>w}" right-aligned
and "{NN<w}" left-aligned in w columns; "#" starts a comment line. Drawing templates (.PZK) use
the drawing commands of the report files."""
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "templates")
os.makedirs(OUT, exist_ok=True)


def write(name, lines):
    with open(os.path.join(OUT, name), "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")


def rule(width=88):
    return "─" * (width // 2)


def row(fields):
    """fields: list of (field number, width)"""
    return "".join("{%02d>%d}" % (n, w) for n, w in fields)


# Blank line between blocks; a field 00 shows a free text line.
write("V2_GYO01.PFM", ["{00}"])

# One-dimensional soil-layer table.
layer_cols = [(0, 4), (1, 10), (2, 9), (3, 9), (4, 10), (5, 5), (6, 5), (7, 8), (8, 10), (9, 7), (10, 9)]
layer_head = [
    rule(),
    "  No  上限標高  単位体積  水中単位     Vs   材料 減衰    α        β     K0  分割層厚",
    "         (m)    重量γt   重量γ'   (m/s)   No.  No.                              (m)",
    "               (kN/m3)  (kN/m3)",
    rule(),
]
for name in ("DOSOU10.PFM", "DOSOU00.PFM"):
    write(name, layer_head)
for name in ("DOSOU11.PFM", "DOSOU01.PFM"):
    write(name, [row(layer_cols)])
curve_names = ["ユーザー定義のひずみ依存曲線", rule()]
for i in range(0, 10, 2):
    curve_names.append("  %2d: {%02d<38}  %2d: {%02d}" % (i + 3, i, i + 4, i + 1))
curve_names.append(rule())
for name in ("DOSOU12.PFM", "DOSOU02.PFM"):
    write(name, curve_names)
write("DOSOU30H.PFM", [rule(60), "    No       ひずみ γ      G/G0       減衰 h", rule(60)])
write("DOSOU30.PFM", ["  曲線 {01}"])
write("DOSOU31.PFM", [row([(1, 6), (2, 16), (3, 12), (4, 12)])])
write("DOSOU50.PFM", [
    rule(),
    "  No  上限標高   密度ρ  基準有効   せん断弾性   粘着力c  内部摩擦      Vs",
    "         (m)   (t/m3)  拘束圧σma'  係数Gma    (kN/m2)   角φ(度)    (m/s)",
    rule(),
])
write("DOSOU51.PFM", [row([(0, 4), (1, 10), (2, 9), (3, 11), (4, 13), (5, 9), (6, 10), (7, 10)])])


def picture(name, bmp, height=22):
    write(name, [name, "46,%d" % height, "B    0    0 4600 %d 1 0" % (height * 100), bmp])


pictures = {
    "WAVE_IN.PZK": "入力加速度波形.BMP", "WAVE_INF.PZK": "入力加速度波形F.BMP",
    "WAVE_ANS.PZK": "地表面加速度波形1.BMP", "WAVE_ANF.PZK": "地表面加速度波形1F.BMP",
    "WAVE_FIL.PZK": "地表面加速度波形2.BMP", "WAVE_FIF.PZK": "地表面加速度波形2F.BMP",
    "FU_SPE.PZK": "加速度フーリエスペクトル1.BMP", "FU_SPE_F.PZK": "加速度フーリエスペクトル1F.BMP",
    "FIL_SPE.PZK": "加速度フーリエスペクトル2.BMP", "FIL_SPEF.PZK": "加速度フーリエスペクトル2F.BMP",
    "OT_SPE1.PZK": "加速度応答スペクトル1.BMP", "OT_SPE2.PZK": "加速度応答スペクトル2.BMP",
    "OT_SPE3.PZK": "加速度応答スペクトル3.BMP", "OT_SPE3F.PZK": "加速度応答スペクトル3F.BMP",
    "FILTER.PZK": "フィルター.BMP", "FILTER_B.PZK": "フィルター.BMP",
    "WAVE_PRN0.PZK": "補正前の波形.BMP", "WAVE_PRN1.PZK": "補正前の波形1.BMP",
    "WAVE_PRN2.PZK": "補正前の波形2.BMP", "WAVE_PRN3.PZK": "補正後の波形.BMP",
}
for name, bmp in pictures.items():
    picture(name, bmp)


def gain_drawing(name):
    """The SMAC-B2-equivalent filter's gain 1/(1+(f/7.14)^2) over 0.1 to 100 Hz (log axis)."""
    x0, x1, y0, y1 = 600, 4300, 200, 1300
    lines = [name, "46,16"]
    lines.append("Q %04d %04d %04d %04d 0 3" % (x0, y0, x1, y1))
    decades = [0.1, 1, 10, 100]
    def fx(f):
        return x0 + (x1 - x0) * (math.log10(f) + 1) / 3
    def fy(g):
        return y1 - (y1 - y0) * g / 1.2
    for d in decades[:-1]:
        for k in range(2, 10):
            x = fx(d * k)
            lines.append("L %04d %04d %04d %04d 1 1 0x888888" % (x, y0, x, y1))
    for d in decades[1:-1]:
        lines.append("L %04d %04d %04d %04d 0 1" % (fx(d), y0, fx(d), y1))
    for g in (0.2, 0.4, 0.6, 0.8, 1.0):
        lines.append("L %04d %04d %04d %04d 1 1 0x888888" % (x0, fy(g), x1, fy(g)))
        lines += ["K %04d %04d 0070 0070 0 1" % (x0 - 260, fy(g) + 30), "%.1f" % g]
    for d in decades:
        label = {0.1: "0.1", 1: "1", 10: "10", 100: "100"}[d]
        lines += ["K %04d %04d 0070 0070 0 1" % (fx(d) - 20 * len(label), y1 + 110), label]
    lines += ["K %04d %04d 0080 0080 0 3" % ((x0 + x1) / 2 - 400, y1 + 240), "振動数 f (Hz)"]
    lines += ["K 0150 %04d 0080 0080 90 3" % (y1 - 250), "ゲイン"]
    points = 60
    prev = None
    for i in range(points + 1):
        f = 10 ** (-1 + 3 * i / points)
        g = 1 / (1 + (f / 7.14) ** 2)
        p = (fx(f), fy(g))
        if prev:
            lines.append("L %04d %04d %04d %04d 0 3 0xFF0000" % (prev[0], prev[1], p[0], p[1]))
        prev = p
    lines += ["K 2700 0400 0080 0080 0 1", "G(f) = 1 / (1 + (f / 7.14)$U2$Z)"]
    write(name, lines)


gain_drawing("WAVE_B2.PZK")
gain_drawing("WAVE_B2W.PZK")
