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


def columns(text):
    return sum(1 if ord(c) < 0x80 or 0xFF61 <= ord(c) <= 0xFF9F else 2 for c in text)


def head(labels):
    """labels: (column where the label ends, label), left to right"""
    line = ""
    for end, label in labels:
        line += " " * max(1, end - columns(line) - columns(label)) + label
    return line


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


def picture(name, bmp, height=22, width=4600):
    write(name, [name, "46,%d" % height, "B    0    0 %d %d 1 0" % (width, height * 100), bmp])


pictures = {
    "WAVE_IN.PZK": "入力加速度波形.BMP", "WAVE_INF.PZK": "入力加速度波形F.BMP",
    "WAVE_ANS.PZK": "地表面加速度波形1.BMP", "WAVE_ANF.PZK": "地表面加速度波形1F.BMP",
    "WAVE_FIL.PZK": "地表面加速度波形2.BMP", "WAVE_FIF.PZK": "地表面加速度波形2F.BMP",
    "FU_SPE.PZK": "加速度フーリエスペクトル1.BMP", "FU_SPE_F.PZK": "加速度フーリエスペクトル1F.BMP",
    "FIL_SPE.PZK": "加速度フーリエスペクトル2.BMP", "FIL_SPEF.PZK": "加速度フーリエスペクトル2F.BMP",
    "OT_SPE1.PZK": "加速度応答スペクトル1.BMP", "OT_SPE2.PZK": "加速度応答スペクトル2.BMP",
    "OT_SPE3.PZK": "加速度応答スペクトル3.BMP", "OT_SPE3F.PZK": "加速度応答スペクトル3F.BMP",
    "WAVE_PRN0.PZK": "補正前の波形.BMP", "WAVE_PRN1.PZK": "補正前の波形1.BMP",
    "WAVE_PRN2.PZK": "補正前の波形2.BMP", "WAVE_PRN3.PZK": "補正後の波形.BMP",
}
for name, bmp in pictures.items():
    picture(name, bmp)
# The filter formula: a few lines of type in a picture of mostly blank ground, which the viewer
# leaves out; the box keeps the type at the size of the other pictures' text.
for name in ("FILTER.PZK", "FILTER_B.PZK"):
    picture(name, "フィルター.BMP", height=10, width=3100)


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
    lines += ["K 2600 0150 0080 0080 0 1", "G(f) = 1 / (1 + (f / 7.14)$U2$Z)"]
    write(name, lines)


gain_drawing("WAVE_B2.PZK")
gain_drawing("WAVE_B2W.PZK")


# Seismic-coefficient chapter.
def quay_filter(name, extra=None, limits=True):
    lines = [
        "  b = {00} × H/Hr {01} × Tb/Tbr {02} × Tu/Tur {03}" + (" × K/Kr {16}" if extra else ""),
        "    壁高 H = {04} (m)      Tb = {05} (s)      Tu = {06} (s)",
        "    基準値 Hr = {07} (m)   Tbr = {08} (s)   Tur = {09} (s)",
    ]
    if extra:
        lines.append("    横方向地盤反力係数 K = {14} (kN/m3)   Kr = {15}")
    lines.append("  フィルター係数 b = {10}" + ("    (下限 {11} ～ 上限 {12})" if limits else ""))
    lines.append("  計算に用いた b = {13}")
    write(name, lines)


quay_filter("FILTER.PFM")
quay_filter("FILTER_J.PFM", extra=True)
quay_filter("FILTERG3.PFM", limits=False)
write("FILTER_B.PFM", [
    "  フィルター処理前の地表面加速度",
    "    最大値 {01} (gal)   最小値の絶対値 {02} (gal)   |最大+最小| {03} (gal)",
    "    絶対値の最大 {04} (gal)   非対称性 {05}",
    "  目標残留変形量 {06} (cm)",
    "  最大変形量 Dmax = 目標残留変形量 / (0.87 × 非対称性 + {07}) = {08}",
    "  係数 a = Dmax × {09} - {10} = {11}",
    "  係数 b = Dmax × {12} + {14} = {13}",
])
write("WAVE_FIL.PFM", ["  最大加速度 {00}"])
write("FILL_Tb0.PFM", [rule(60), "    No     層厚 H(m)    Vs (m/s)     4H/Vs (s)", rule(60)])
write("FILL_Tb1.PFM", [row([(0, 6), (1, 14), (2, 12), (3, 14)])])
write("FILL_Tb2.PFM", [rule(60), "    固有周期 T = Σ4H/Vs = {00}(s)"])
for name, k, c in (("P_AC_1.PFM", "0.36", "0.29"), ("P_AC_2.PFM", "0.35", "0.2"),
                   ("P_AC_3.PFM", "0.31", "0.1"), ("P_AC_4.PFM", "0.39", "0.42")):
    write(name, [
        "  p = %s × ln(S / αf) - %s   (p ≦ 1.0)" % (k, c),
        "    S  (フィルター処理後の加速度の二乗和平方根) = {01} (gal)",
        "    αf (フィルター処理後の最大加速度)          = {02} (gal)",
        "    式による低減係数 {03}     用いた低減係数 p = {04}",
        "  補正後の最大加速度 αc = p × αf = {05} (gal)",
    ])
write("AC_HOSEI.PFM", [
    "  地盤改良による低減係数 {01}",
    "    補正後の最大加速度 {02} (gal)  →  低減後の最大加速度 {03} (gal)",
])
for name, a, e, c in (("KH_1.PFM", "1.78", "0.55", "0.04"), ("KH_2.PFM", "1.91", "0.69", "0.03"),
                      ("KH_3.PFM", "1.32", "0.74", "0.05"), ("KH_7.PFM", "1.4", "0.86", "0.06")):
    write(name, [
        "  kh = %s × (Da / Dr)^(-%s) × α / g + %s    (Dr = 10cm, g = 980gal)" % (a, e, c),
        "    許容変形量 Da = {01} (cm)     α = {02} (gal)",
        "    kh = {03}",
        "  照査用震度の特性値 kh = {04}",
    ])
write("KH_4.PFM", [
    "  kh = 1.78 × (Da / Dr)^(-0.55) × α / g + 0.04    (Dr = 10cm, g = 980gal)",
    "    許容変形量 Da = {01} (cm)     低減後の最大加速度 α = {02} (gal)",
    "    本体工に作用する kh = {03}      → {04}",
    "    改良体に作用する kh = 0.65 × kh = {05}      → {06}",
    "  土圧に用いる kh (補正後の最大加速度 {07} gal)",
    "    kh = {08}      → {09}",
])
for name, note in (("KH_0.PFM", ""), ("KH_0_ulno.PFM", "  (0.05 ≦ kh ≦ 0.25 に制限)")):
    write(name, [
        "  kh = α / g    (g = 980gal)",
        "    フィルター処理後の最大加速度 α = {01} (gal)",
        "    kh = {02}",
        "  照査用震度の特性値 kh = {04}" + note,
    ])
write("KH_6.PFM", [
    "  kh = Sa / g    (g = 980gal)",
    "    Sa = {01} (gal)     kh = {02}",
    "  照査用震度の特性値 kh = {04}",
])
# The pier's values: a line below its spectrum, whose grey ground reaches the drawing's foot.
write("OT_SPE3.PFM", [
    "",
    "  出力位置 {01}     減衰定数 {02}",
    "  固有周期 {03}     加速度応答値 Sa = {04}",
])
write("FILTER_G.PFM", ["  地表面最大加速度 α {00}"])
write("FILTERG1.PFM", ["  α > 200gal:  kh = 1/3 × (α / g)^(1/3)    (g = 980gal)",
                       "    α = {00} (gal)     kh = {01}", "  設計震度 kh = {02}"])
write("FILTERG2.PFM", ["  α ≦ 200gal:  kh = α / g    (g = 980gal)",
                       "    α = {00} (gal)     kh = {01}", "  設計震度 kh = {02}"])

# Response list: ten columns within the rules, each heading ending over its values' last digit
# (the values end in a blank).
hizumi_cols = [(0, 4), (1, 9), (2, 10), (3, 9), (4, 9), (5, 10), (6, 10), (7, 10), (8, 8), (9, 9)]


def heads_over(cols, lines):
    """lines: per heading line, {field: label}; each label ends a column before its field's end"""
    ends, at = {}, 0
    for n, w in cols:
        at += w
        ends[n] = at - 1
    return [head([(ends[n], label) for n, label in sorted(line.items(), key=lambda i: ends[i[0]])])
            for line in lines]


write("HIZUMI00.PFM", [rule()] + heads_over(hizumi_cols, [
    {0: "No", 1: "標高", 2: "最大", 3: "最大", 4: "最大", 5: "最大", 6: "最大", 7: "収束", 8: "収束",
     9: "収束"},
    {2: "加速度", 3: "変位", 4: "相対変位", 5: "せん断", 6: "せん断", 7: "G", 8: "h", 9: "誤差"},
    {1: "(m)", 2: "(gal)", 3: "(cm)", 4: "(cm)", 5: "応力", 6: "ひずみ", 7: "(kN/m2)", 8: "(%)",
     9: "(%)"},
    {5: "(kN/m2)", 6: "(%)"},
]) + [rule()])
write("HIZUMI01.PFM", [row(hizumi_cols)])
write("HIZUMI10.PFM", [
    rule(),
    "  No     標高    最大加速度  最大速度  最大相対   最大せん断  最大せん断",
    "          (m)      (gal)     (cm/s)   変位(cm)  応力(kN/m2)  ひずみ(%)",
    rule(),
])
write("HIZUMI11.PFM", [row([(0, 4), (1, 10), (2, 11), (3, 10), (4, 10), (5, 12), (6, 12)])])

# Liquefaction chapter.
write("EKIJYO00.PFM", [
    rule(),
    "  No   深度     N値   有効上載圧    N65      Fc      Ip     補正     等価N値  補正方法",
    "       (m)           (kN/m2)               (%)            係数",
    rule(),
])
write("EKIJYO01.PFM", [row([(0, 4), (1, 8), (2, 7), (3, 11), (4, 9), (5, 8), (6, 8), (7, 8), (8, 10)]) + "  {10}"])
write("EKIJYO05.PFM", [rule()])
# Fields 02 and 03 of the rows carry two values of the SPT record that no step of the system
# sets: they are not shown. The prediction texts ("判定対象外", "適用外(等価N値算定式)", up to 21
# columns) differ in width: they stand in the last column, where they move no value and end
# inside the page.
write("EKIJYO12.PFM", [
    rule(),
    head([(4, "No"), (12, "深度"), (24, "最大せん断"), (36, "等価加速度"), (48, "有効上載圧"),
          (56, "FL"), (62, "予測")]),
    head([(11, "(m)"), (24, "応力(kN/m2)"), (35, "(gal)"), (47, "(kN/m2)")]),
    rule(),
])
write("EKIJYO13.PFM", [row([(0, 4), (1, 8), (4, 12), (5, 12), (7, 12), (8, 8)]) + "  {06}"])
write("EKIJYO15.PFM", ["  Ⅲ(Ⅱ): 液状化の可能性は低いが、等価加速度が大きいためⅡに準じて判定する"])
write("EKIJYO16.PFM", [
    rule(),
    head([(4, "No"), (12, "深度"), (20, "Dr"), (28, "D1"), (36, "Nef"), (44, "Cα"),
          (56, "補正後の等価"), (64, "FL"), (71, "予測")]),
    head([(11, "(m)"), (56, "加速度(gal)")]),
    rule(),
])
write("EKIJYO17.PFM", [row([(0, 4), (1, 8), (2, 8), (3, 8), (4, 8), (5, 8), (6, 12), (8, 8)]) + "  {07}"])
write("EKIJYO20.PFM", ["  Ⅰ: 液状化する   Ⅱ: 液状化する可能性が大きい",
                       "  Ⅲ: 液状化しない可能性が大きい   Ⅳ: 液状化しない"])
write("EKIJYO25.PFM", ["  Ⅲ(Ⅱ)の点は判定図上でⅡとして示す"])
write("EKIJYO30.PFM", [
    rule(),
    "  No   深度    等価加速度  境界の加速度  等価N値  境界のN値     FL",
    "       (m)       (gal)        (gal)",
    rule(),
])
write("EKIJYO31.PFM", [row([(0, 4), (1, 8), (2, 12), (3, 13), (4, 9), (5, 11), (6, 10)])])
write("EKIJYO32.PFM", ["  FL = 境界の等価加速度 / 等価加速度"])
write("EKIJYO33.PFM", ["  *: 予測･判定図で補正した点"])
# The caption of a point's figure, on two lines that stay inside the page.
write("WAVE_STR.PFM", ["", "  {00}  深度 {01}   {06}   Nef {04}",
                       "      最大せん断応力 {02} (kN/m2)   0.6τmax {03} (kN/m2)"])

# Layouts that the system's data pages name on their first line: "{L}" stands for the page's
# own lines.
write("WAVE_IN.PFM", ["{L}"])
write("WAVE_INF.PFM", ["{L}"])
write("WAVE_ANS.PFM", ["{L}"])

# The viewer knows its own templates by name and size: a template cut short, even at a line's
# end, or one that is missing is told apart from a report file that the system did not write.
with open(os.path.join(os.path.dirname(OUT), "template_list.inc"), "w", encoding="utf-8",
          newline="\n") as f:
    f.write("// Written by make_templates.py: the viewer's templates and their sizes in bytes.\n")
    for name in sorted(os.listdir(OUT)):
        f.write('{"%s", %d},\n' % (name, os.path.getsize(os.path.join(OUT, name))))
