// The option logic of the basic-conditions page: what each choice shows, hides, enables.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "main/graphs/soil_column_figure.h"
#include "main/input/basic_conditions_page.h"
#include "main/input/number_box.h"
#include "main/input/page_widgets.h"
#include "main/input/rounding_dialog.h"
#include "main/input/window_items.h"
#include "main/platform/picture_box.h"
#include "main/project/model.h"

namespace input {

namespace {

const QStringList kFilterPictures = {"Image2",  "Image5",  "Image6",  "Image7",  "Image8",
                                     "Image11", "Image12", "Image13", "Image14", "Image15"};
const QStringList kPPictures = {"img_p(0)", "img_p(1)", "img_p(2)", "img_p(3)"};
const QStringList kKhPictures = {"img_kh(0)", "img_kh(1)", "img_kh(2)", "img_kh(3)", "img_kh(4)"};
constexpr int kCalculationTab = 0;
constexpr int kFilterTab = 1;
constexpr int kPeriodTab = 2;

}  // namespace

void BasicConditionsPage::connectHandlers() {
    // Selecting a button runs its handler, whether the user or the show operation selects it.
    const auto onSelect = [this](QRadioButton* button, auto handler) {
        connect(button, &QRadioButton::toggled, this, [handler](bool on) {
            if (on) handler();
        });
    };
    for (int i = 0; i < 12; ++i) onSelect(m_optGm4[i], [this, i] { structureTypeClicked(i); });
    for (int i = 0; i < 3; ++i) onSelect(m_optJk1[i], [this, i] { analysisMethodClicked(i); });
    for (int i = 0; i < 2; ++i) {
        onSelect(m_optJk2[i], [this, i] { outputPositionClicked(i); });
        onSelect(m_optJk4[i], [this, i] { responseSpectrumClicked(i); });
        onSelect(m_optJk6[i], [this] { designStandardClicked(); });
    }
    for (int i = 0; i < 5; ++i) {
        connect(m_chkGm1[i], &QCheckBox::toggled, this, [this, i] { switchClicked(i); });
    }
    connect(m_chkDdm, &QCheckBox::toggled, this, &BasicConditionsPage::pierRetainingClicked);
    connect(m_chkGm0, &QCheckBox::toggled, this, &BasicConditionsPage::frictionMatClicked);
}

bool BasicConditionsPage::periodTabAllowed() const {
    // The types without natural periods hide the switch; their tab stays off even when the
    // switch is set afterwards (by the show of a project), as it would for a user, who cannot
    // tick a hidden box.
    return m_chkGm1[2]->isChecked() && !m_chkGm1[2]->isHidden();
}

void BasicConditionsPage::showPictureOf(const QStringList& group, const QString& shown) {
    for (const QString& name : group) picture(name)->setVisible(name == shown);
}

void BasicConditionsPage::structureTypeClicked(int index) {
    const bool fishingButton = index == 10 || index == 11;
    if ((fishingButton && m_optJk6[0]->isChecked()) ||
        (!fishingButton && m_optJk6[1]->isChecked())) {
        return;  // a button of the standard that is not chosen changes nothing
    }
    for (QGroupBox* f : m_paramFrames) f->hide();
    for (const char* name : {"Image13", "Image14", "Image15"}) picture(name)->hide();
    m_chkGm1[2]->show();
    m_tabs->setTabEnabled(kPeriodTab, periodTabAllowed());
    label(8)->setText("周波数特性を勘案したフィルター");
    for (int i : {8, 9, 10}) label(i)->show();
    m_chkDdm->setEnabled(false);

    const auto noPeriodTab = [this] {
        m_chkGm1[2]->hide();
        m_tabs->setTabEnabled(kPeriodTab, false);
    };
    const auto setGroundCaption = [this](const char* caption) { frame(31)->setTitle(caption); };
    switch (index) {
        case 4:  // gravity breakwater
            m_paramFrames[0]->show();
            showPictureOf(kFilterPictures, m_chkGm0->isChecked() ? "Image5" : "Image6");
            showPictureOf(kPPictures, {});
            showPictureOf(kKhPictures, "img_kh(3)");
            label(9)->hide();
            noPeriodTab();
            break;
        case 2:  // gravity quay wall
            m_paramFrames[1]->show();
            showPictureOf(kFilterPictures, m_chkDdm->isChecked() ? "Image12" : "Image7");
            showPictureOf(kPPictures, "img_p(0)");
            showPictureOf(kKhPictures, "img_kh(0)");
            setGroundCaption("ｹｰｿﾝ下の地盤条件");
            label(24)->setEnabled(true);
            m_txtB[4]->setEnabled(true);
            m_chkDdm->setEnabled(true);
            break;
        case 0:  // sheet-pile quay, vertical anchor piles
        case 5:  // coupled anchor piles
        case 9:  // double sheet-pile quay
            m_paramFrames[2]->show();
            showPictureOf(kFilterPictures, index == 0   ? "Image2"
                                           : index == 5 ? "Image8"
                                                        : "Image13");
            showPictureOf(kPPictures, index == 5 ? "img_p(2)" : "img_p(1)");
            showPictureOf(kKhPictures, index == 5 ? "img_kh(2)" : "img_kh(1)");
            setGroundCaption("海底面下の地盤条件");
            break;
        case 3:   // deep mixing
        case 11:  // fishing-port gravity quay
            m_paramFrames[1]->show();
            showPictureOf(kFilterPictures, index == 3 ? "Image7" : "Image14");
            showPictureOf(kPPictures, "img_p(0)");
            showPictureOf(kKhPictures, "img_kh(0)");
            setGroundCaption("ｹｰｿﾝ下の地盤条件");
            label(24)->setEnabled(false);
            m_txtB[4]->setEnabled(false);
            break;
        case 6:  // open-type pier
            m_paramFrames[5]->show();
            showPictureOf(kFilterPictures, {});
            showPictureOf(kPPictures, {});
            showPictureOf(kKhPictures, "img_kh(3)");
            label(8)->hide();
            label(9)->hide();
            setGroundCaption("海底面下の地盤条件");
            noPeriodTab();
            break;
        case 7:  // cantilever sheet-pile quay, C-type ground
        case 8:  // S-type ground
            m_paramFrames[index == 7 ? 6 : 7]->show();
            showPictureOf(kFilterPictures, "Image11");
            showPictureOf(kPPictures, "img_p(3)");
            showPictureOf(kKhPictures, "img_kh(4)");
            setGroundCaption("海底面下の地盤条件");
            break;
        case 10:  // fishing-port general structure
            showPictureOf(kFilterPictures, "Image15");
            showPictureOf(kPPictures, {});
            showPictureOf(kKhPictures, {});
            label(8)->setText("照査用震度の特性値");
            label(9)->hide();
            label(10)->hide();
            noPeriodTab();
            break;
        default:  // the arbitrary quay has no frame and no formulas of its own
            showPictureOf(kFilterPictures, {});
            showPictureOf(kPPictures, {});
            showPictureOf(kKhPictures, {});
            break;
    }
}

void BasicConditionsPage::pierRetainingClicked() {
    // The box can change only while it is enabled (gravity quay wall); a value set while
    // another type is shown must not bring up the quay's formulas beside that type's.
    if (!m_chkDdm->isEnabled()) return;
    const bool retaining = m_chkDdm->isChecked();
    picture("Image7")->setVisible(!retaining);
    picture("Image12")->setVisible(retaining);
}

void BasicConditionsPage::frictionMatClicked() {
    // Likewise only while the breakwater's frame is shown.
    if (m_paramFrames[0]->isHidden()) return;
    const bool mat = m_chkGm0->isChecked();
    picture("Image5")->setVisible(mat);
    picture("Image6")->setVisible(!mat);
}

void BasicConditionsPage::analysisMethodClicked(int index) {
    const WindowItems items(this);
    const bool flip = index == 2;
    items.setVisible("inp_menu(0)", true);
    items.setVisible("opt_menu(0)", true);
    for (int i = 1; i <= 4; ++i) {
        items.setVisible(element("inp_menu", i), !flip);
        items.setVisible(element("opt_menu", i), !flip);
    }
    items.setVisible("inp_menu(5)", flip);
    items.setVisible("opt_menu(5)", flip);
    for (int i : {2, 3, 29, 30}) frame(i)->setVisible(!flip);
    m_tabs->setTabVisible(kFilterTab, !flip);
    m_tabs->setTabVisible(kPeriodTab, !flip);
    items.setToolbarVisible(5, !flip);
    items.setToolbarVisible(6, !flip);
    items.setVisible("mnu_cal", !flip);
    if (!flip) {
        items.setEnabled("opt_menu(2)", m_chkGm1[0]->isChecked());
        items.setEnabled("mnu_cal", true);
        items.setEnabled("cal", true);
        items.setToolbarEnabled(5, true);
        if (m_chkGm1[1]->isChecked()) {
            items.setToolbarEnabled(6, true);
            items.setEnabled("fill", true);
        }
    } else {
        frame(1)->hide();
        items.setEnabled("cal", false);
        items.setEnabled("fill", false);
    }
    drawSoilColumn();
    frame(28)->setVisible(m_optJk1[2]->isChecked());
}

void BasicConditionsPage::outputPositionClicked(int index) {
    const bool atElevation = index == 1;
    m_txtGm0[0]->setEnabled(atElevation);
    label(7)->setEnabled(atElevation);
    m_option2E[0]->setEnabled(atElevation);
    m_option2E[1]->setEnabled(atElevation);
    label(57)->setEnabled(atElevation);
}

void BasicConditionsPage::responseSpectrumClicked(int index) {
    if (index == 0) {
        for (int i = 2; i <= 5; ++i) m_txtGm0[i]->setEnabled(true);
        for (QLabel* l : m_lblGm1) l->setEnabled(true);
    }
    const WindowItems items(this);
    items.setTabEnabled("tab_gm(4)", 1, true);
    items.setTabEnabled("tab_gm(3)", 1, true);
}

void BasicConditionsPage::designStandardClicked() {
    const bool kh = m_chkGm1[1]->isChecked();
    m_tabs->setTabEnabled(kFilterTab, kh);
    if (kh) m_tabs->setTabEnabled(kPeriodTab, periodTabAllowed());
    if (m_optJk6[0]->isChecked()) {
        frame(42)->hide();
        frame(38)->show();
        for (int i : {4, 2, 0, 5, 7, 8, 3, 6, 9}) {
            if (m_optGm4[i]->isChecked()) structureTypeClicked(i);
        }
    } else {
        frame(38)->hide();
        frame(42)->show();
        for (int i : {10, 11}) {
            if (m_optGm4[i]->isChecked()) structureTypeClicked(i);
        }
    }
    if (!kh) m_tabs->setTabEnabled(kPeriodTab, false);
    const WindowItems items(this);
    // The filter processing has no FLIP-navigator form: it stays off for that method.
    const bool filter = kh && !m_optJk1[2]->isChecked();
    items.setEnabled("fill", filter);
    items.setToolbarEnabled(6, filter);
}

void BasicConditionsPage::switchClicked(int index) {
    const WindowItems items(this);
    const bool liquefaction = m_chkGm1[0]->isChecked();
    const bool kh = m_chkGm1[1]->isChecked();
    const bool fromGround = m_chkGm1[2]->isChecked();
    switch (index) {
        case 0:
            items.setEnabled("opt_menu(2)", liquefaction);
            items.setEnabled("inp_menu(2)", liquefaction);
            break;
        case 1:
            m_tabs->setTabEnabled(kFilterTab, kh);
            m_tabs->setTabEnabled(kPeriodTab, kh && periodTabAllowed());
            items.setEnabled("fill", kh && !m_optJk1[2]->isChecked());
            frame(29)->setEnabled(kh);
            m_optJk6[0]->setEnabled(kh);
            m_optJk6[1]->setEnabled(kh);
            items.setToolbarEnabled(6, kh && !m_optJk1[2]->isChecked());
            break;
        case 2:
            m_tabs->setTabEnabled(kPeriodTab, periodTabAllowed());
            for (auto* boxes : {&m_txtB, &m_txtC}) {
                (*boxes)[1]->setVisible(!fromGround);
                (*boxes)[2]->setVisible(!fromGround);
            }
            for (auto* boxes : {&m_txtF, &m_txtG}) {
                (*boxes)[1]->setVisible(!fromGround);
                (*boxes)[2]->setVisible(!fromGround);
            }
            break;
        default:
            break;
    }
    m_chkGm1[3]->setEnabled(liquefaction);
    m_command28->setEnabled(kChartPrintSettingsAvailable && liquefaction &&
                            m_chkGm1[3]->isChecked());
    m_command29->setEnabled(kChartPrintSettingsAvailable && m_chkGm1[4]->isChecked());
}

void BasicConditionsPage::editRounding() {
    project::ProjectData* d = data();
    if (!d) return;
    RoundingDialog dialog(*d, services().programDir, services().prompter, window());
    if (dialog.exec() == QDialog::Accepted) {
        label(55)->setText(RoundingDialog::digitsLabelText(d->options.roundingDigits));
        const QString rule = RoundingDialog::ruleCaption(d->options.roundingRule);
        if (!rule.isEmpty()) label(56)->setText("：" + rule);
    }
}

void BasicConditionsPage::drawSoilColumn() {
    project::ProjectData* d = data();
    if (!d) return;
    if (m_optJk1[2]->isChecked()) {
        // The FLIP set is drawn through the working set; the one-dimensional set comes back
        // unchanged before anything else can run.
        project::saveNormalModel(*d);
        project::loadFlipModel(*d);
        d->switches.flipSw = -1;
        graphs::drawSoilColumn(*m_column, *d);
        d->switches.flipSw = 0;
        project::restoreNormalModel(*d);
    } else {
        graphs::drawSoilColumn(*m_column, *d);
    }
}

}  // namespace input
