/*
 * Builds the rich text of each formula by filling a few shared templates with coefficients, and
 * shows it in a framed label. The texts sit in one map keyed by control name, which is built on
 * the first request and only read after that. The coefficients are string literals, so nothing is
 * calculated from them here. Some templates write the sign before a coefficient themselves and
 * others expect it in the argument, so check the template before changing a value.
 */
#include "main/widgets/formula_pictures.h"

#include <QMap>

namespace widgets {

namespace {

// Symbols in italic, reference values with their subscripts.
const QString kH = "<i>H</i>";
const QString kHR = "<i>H</i><sub>R</sub>";
const QString kTb = "<i>T</i><sub>b</sub>";
const QString kTbR = "<i>T</i><sub>bR</sub>";
const QString kTu = "<i>T</i><sub>u</sub>";
const QString kTuR = "<i>T</i><sub>uR</sub>";
const QString kB = "<i>b</i>";
const QString kF = "<i>f</i>";

QString lines(const QStringList& rows) {
    return "<div style='line-height:135%'>" + rows.join("<br>") + "</div>";
}

// a0 brings its own sign, while the plus before b0 and c0 stands in the template. Image5 therefore
// reads a = 0.0145 Dmax − 0.022 and b = 0.0074 Dmax + 0.8542, with 0.52 in the denominator of
// Dmax.
QString breakwater(const char* a1, const char* a0, const char* b1, const char* b0, const char* c0) {
    return lines({
        "<i>F</i>(<i>f</i>&#8201;) = 1 / ( <i>a f</i>&#8201;&nbsp;<sup>2</sup> + <i>b f</i> + 1 )",
        QString("<i>a</i> = %1 <i>D</i><sub>max</sub> %2,&nbsp;&nbsp;"
                "<i>b</i> = %3 <i>D</i><sub>max</sub> + %4")
            .arg(a1, a0, b1, b0),
        QString("<i>D</i><sub>max</sub> = <i>D</i><sub>res_t</sub> / "
                "( 0.87 <i>R</i><sub>acc</sub> + %1 )")
            .arg(c0),
        "<i>R</i><sub>acc</sub> = |<i>acc</i><sub>max</sub> + <i>acc</i><sub>min</sub>| / "
        "max( <i>acc</i><sub>max</sub>, |<i>acc</i><sub>min</sub>| )",
    });
}

// a(f) = b up to the corner frequency, then the second-order roll-off with its damping term.
QString quayFilter(const QString& name, const char* corner, const QString& g, const char* damping) {
    // One call to arg with four values fills every marker in a single pass. %3 is used twice, once
    // squared and once as a factor of the damping term, so the text given for g must hold together
    // as one factor.
    return QString(
               "%1(<i>f</i>&#8201;) = <i>b</i>&nbsp;&nbsp;&nbsp;( <i>f</i> &le; %2 Hz )<br>"
               "%1(<i>f</i>&#8201;) = <i>b</i> / ( 1 &minus; %3<sup>2</sup> + %4&middot;%3&middot;"
               "<i>i</i> )&nbsp;&nbsp;&nbsp;( <i>f</i> &gt; %2 Hz )")
        .arg(name, corner, g, damping);
}

QString bLine(const char* h, const char* tb, const char* tu, const QString& rest) {
    return QString("<i>b</i> = %1 %2/%3 %4 %5/%6 %7 %8/%9 %10")
        .arg(h, kH, kHR, tb, kTb, kTbR, tu, kTu, kTuR, rest);
}

// The outer brackets are needed because quayFilter puts a square directly after this text.
// Dividing by 1/0.34 is the same as multiplying by 0.34: at f = 2.0 the value is 0.34.
const QString kG1 = "((<i>f</i> &minus; 1.0)/(1/0.34))";

// Only the upper limit of b differs between the callers, and it is passed as finished markup. For
// Image7 and H = 10, b lies between 0.48 and 0.84.
QString gravityQuay(const QString& upper) {
    return lines(
        {quayFilter("<i>a</i>", "1.0", kG1, "6.8"),
         bLine("1.05", "&minus; 0.88", "+ 0.96", "&minus; 0.23"),
         "0.04<i>H</i> + 0.08 &le; <i>b</i> &le; " + upper + ",&nbsp;&nbsp;<i>b</i> &ge; 0.28"});
}

// Both arguments come without a sign, because the minus is written here, unlike the signed terms
// that bLine takes. With an upper value of 0.24 and H = 10, b lies between 0.42 and 0.96.
QString anchoredSheetPile(const char* constant, const char* upper) {
    return lines({quayFilter("<i>a</i>", "1.0", kG1, "11.0"),
                  bLine("2.25", "&minus; 0.88", "+ 0.96", QString("&minus; ") + constant),
                  QString("0.12<i>H</i> &minus; 0.78 &le; <i>b</i> &le; 0.12<i>H</i> "
                          "&minus; %1,&nbsp;&nbsp;<i>b</i> &ge; 0.41")
                      .arg(upper)});
}

QMap<QString, QString> buildTexts() {
    QMap<QString, QString> t;
    t["Image5"] = breakwater("0.0145", "&minus; 0.022", "0.0074", "0.8542", "0.52");
    t["Image6"] = breakwater("0.0178", "&minus; 0.0035", "0.0095", "0.8174", "0.44");
    t["Image7"] = gravityQuay("0.04<i>H</i> + 0.44");
    // Differs from Image7 only in the slope of the upper limit, 0.08 against 0.04, and that limit
    // is shown red and underlined.
    t["Image12"] = gravityQuay(
        "<span style='text-decoration:underline; color:#d00000'>0.08<i>H</i> + 0.44</span>");
    t["Image2"] = anchoredSheetPile("0.96", "0.24");
    t["Image8"] = anchoredSheetPile("0.76", "0.04");
    // For the pictures that give g a row of its own, quayFilter gets only this symbol. The corner
    // frequency then stands in two places, the filter row and the g row, and both must agree: in
    // Image11 g is 0 at f = 1.5, so the second branch starts at b and joins the first without a
    // step.
    const QString g15 = "<i>g</i>(<i>f</i>&#8201;)";
    t["Image11"] = lines({quayFilter("<i>a</i>", "1.5", g15, "4.5"),
                          "<i>g</i>(<i>f</i>&#8201;) = 0.34 ( <i>f</i> &minus; 1.5 )",
                          bLine("2.97", "&minus; 0.88", "+ 0.96",
                                "+ 0.32 <i>k</i>/<i>k</i><sub>R</sub> &minus; 1.18"),
                          "0.35<i>H</i> &minus; 0.47 &le; <i>b</i> &le; 0.35<i>H</i> + 0.59",
                          "※ 壁高 <i>H</i> は 4.0 m 以上として扱う"});
    t["Image13"] = lines({quayFilter("<i>a</i>", "1.0", g15, "11.0"),
                          "<i>g</i>(<i>f</i>&#8201;) = 0.34 ( <i>f</i> &minus; 1.0 )",
                          bLine("2.40", "&minus; 0.88", "+ 0.96", "&minus; 0.97"),
                          "0.12<i>H</i> &minus; 0.66 &le; <i>b</i> &le; 0.12<i>H</i> &minus; "
                          "0.17,&nbsp;&nbsp;<i>b</i> &ge; 0.41"});
    // The two period terms have the opposite signs to those of the other quay formulas here, plus
    // for Tb and minus for Tu. The lower limit is added to the same row instead of getting its
    // own.
    t["Image14"] = lines(
        {quayFilter("<i>&alpha;</i>", "1.2", g15, "18.5"),
         "<i>g</i>(<i>f</i>&#8201;) = 0.099 ( <i>f</i> &minus; 1.2 )",
         bLine("0.43", "+ 1.33", "&minus; 0.66", "+ 0.32") + ",&nbsp;&nbsp;<i>b</i> &ge; 0.28"});
    const QString amax = "<i>&alpha;</i><sub>max</sub>";
    // Exactly 200 gal belongs to the second row, the plain ratio, which gives about 0.20 when g is
    // 980 gal.
    t["Image15"] = lines({"<i>k</i><sub>h</sub> = (1/3) ( " + amax +
                              "/<i>g</i> )<sup>1/3</sup>"
                              "&nbsp;&nbsp;&nbsp;( " +
                              amax + " &gt; 200 gal )",
                          "<i>k</i><sub>h</sub> = " + amax + "/<i>g</i>&nbsp;&nbsp;&nbsp;( " +
                              amax + " &le; 200 gal )"});
    // c0 is passed without a sign, as the template writes the minus. In the first picture S/af =
    // 7.39 has a logarithm of 2, so p = 0.72 − 0.29 = 0.43.
    const auto pText = [](const char* c1, const char* c0) {
        return lines(
            {QString("<i>p</i> = %1 ln( <i>S</i>/<i>a</i><sub>f</sub> ) &minus; %2").arg(c1, c0),
             "<i>p</i> &le; 1.0"});
    };
    t["img_p(0)"] = pText("0.36", "0.29");
    t["img_p(1)"] = pText("0.35", "0.20");
    t["img_p(2)"] = pText("0.31", "0.10");
    t["img_p(3)"] = pText("0.39", "0.42");
    // e is also passed without its sign, since the minus of the exponent is in the template. Where
    // Da equals Dr the power is 1, and the first picture comes down to kh = 1.78 ac/g + 0.04.
    const auto khText = [](const char* c, const char* e, const char* c0) {
        return lines({QString("<i>k</i><sub>h</sub> = %1 ( <i>D</i><sub>a</sub>/<i>D</i>"
                              "<sub>r</sub> )<sup>&minus;%2</sup> &middot; "
                              "<i>a</i><sub>c</sub>/<i>g</i> + %3")
                          .arg(c, e, c0)});
    };
    t["img_kh(0)"] = khText("1.78", "0.55", "0.04");
    t["img_kh(1)"] = khText("1.91", "0.69", "0.03");
    t["img_kh(2)"] = khText("1.32", "0.74", "0.05");
    // This one has no Da/Dr term, so it does not go through khText.
    t["img_kh(3)"] = lines({"<i>k</i><sub>h</sub> = " + amax + "/<i>g</i>"});
    t["img_kh(4)"] = khText("1.40", "0.86", "0.06");
    // The natural period of the ground from the layers of a period table.
    t["Image10"] =
        lines({"<i>T</i><sub>g</sub> = 4 &sum;<sub><i>i</i> = 1 &hellip; <i>n</i></sub> "
               "<i>H</i><sub><i>i</i></sub> / <i>V</i><sub>s<i>i</i></sub>"});
    return t;
}

}  // namespace

QString formulaText(const QString& objectName) {
    // Built from the string constants at the top, which must already be constructed: do not call
    // this while another file's static objects are being initialised.
    static const QMap<QString, QString> texts = buildTexts();
    // The lookup is case-sensitive and does not add a missing name to the map.
    return texts.value(objectName);
}

QLabel* makeFormulaPicture(const QString& objectName, QWidget* parent) {
    // The parent owns the label; with a null parent the caller does.
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::RichText);
    label->setText(formulaText(objectName));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Rows break only where the text has a line break, so the label asks for the width of its
    // longest row.
    label->setWordWrap(false);
    label->setMargin(6);
    // A picture, not a caption: white ground and a thin frame, as the report figures have.
    label->setStyleSheet(
        "QLabel { background: white; color: black; border: 1px solid #9aa4b0; "
        "font-family: 'DejaVu Serif', 'Noto Serif CJK JP', serif; font-size: 10pt; }");
    return label;
}

}  // namespace widgets
