#include "main/input/rounding_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "main/platform/prompter.h"
#include "main/project/marume.h"
#include "main/widgets/number_box.h"

namespace input {

using widgets::formatNumber;
using widgets::NumberBox;

namespace {
const char* const kRuleCaptions[] = {"四捨五入", "五捨五入", "切り上げ", "切り捨て"};
}

QString RoundingDialog::ruleCaption(int rule) {
    if (rule < 0 || rule > 3) return {};
    return QString::fromUtf8(kRuleCaptions[rule]);
}

QString RoundingDialog::digitsLabelText(int digits) {
    return "：" + formatNumber(digits, "0") + "桁";
}

RoundingDialog::RoundingDialog(project::ProjectData& projectData, std::filesystem::path programDir,
                               platform::Prompter* prompter, QWidget* parent)
    : QDialog(parent),
      m_data(projectData),
      m_programDir(std::move(programDir)),
      m_prompter(prompter) {
    setObjectName("Dialog17");
    // What its boxes and tables refuse is said through the prompter it was given.
    platform::setPrompterOf(this, prompter);
    setWindowTitle("設計震度の桁数と丸め方法");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* frame = new QGroupBox("設計震度、帳票の表記方法", this);
    frame->setObjectName("Fra_sonota(27)");
    auto* grid = new QGridLayout(frame);
    auto* digitsTitle = new QLabel("小数点以下桁数", frame);
    digitsTitle->setObjectName("lbl_sonota(111)");
    m_digits = new NumberBox("txt_gm0(6)", nullptr, frame);
    m_digits->setMaxLength(1);
    m_digits->setFixedWidth(40);
    m_digits->setAlignment(Qt::AlignCenter);
    auto* hint = new QLabel("桁数：1～3の指定可", frame);
    hint->setObjectName("lbl_sonota(110)");
    hint->setStyleSheet("color: #0000c0;");
    auto* ruleTitle = new QLabel("丸め方法", frame);
    ruleTitle->setObjectName("lbl_sonota(112)");
    grid->addWidget(digitsTitle, 0, 0);
    grid->addWidget(m_digits, 0, 1);
    grid->addWidget(hint, 0, 2);
    grid->addWidget(ruleTitle, 1, 0, Qt::AlignTop);
    auto* rules = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_rules[i] = new QRadioButton(ruleCaption(i), frame);
        m_rules[i]->setObjectName(QString("Opt_jk5(%1)").arg(i));
        rules->addWidget(m_rules[i]);
    }
    auto* setDefault = new QPushButton("既定値とする", frame);
    setDefault->setObjectName("Command16");
    rules->addWidget(setDefault);
    grid->addLayout(rules, 1, 1, 1, 2);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    auto* cancel = new QPushButton("ｷｬﾝｾﾙ", this);
    cancel->setObjectName("CancelButton");
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* outer = new QHBoxLayout(this);
    outer->addWidget(frame);
    outer->addLayout(buttons);
    setFixedSize(sizeHint());

    connect(ok, &QPushButton::clicked, this, &RoundingDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &RoundingDialog::reject);
    connect(setDefault, &QPushButton::clicked, this, &RoundingDialog::storeDefaults);

    // The values current at opening; the default rule of marume.dat in bold.
    m_digits->setText(formatNumber(m_data.options.roundingDigits, "0"));
    const int rule = m_data.options.roundingRule;
    if (rule >= 0 && rule <= 3) m_rules[rule]->setChecked(true);
    markDefault(m_data.switches.roundingDefaultMark);
}

// A text that is no number counts 0, as an empty box does: the clamp makes it 1 decimal.
int RoundingDialog::boxDigits() const {
    return std::clamp(widgets::wholeCount(m_digits->number()), 1, 3);
}

int RoundingDialog::selectedRule() const {
    for (int i = 0; i < 4; ++i) {
        if (m_rules[i]->isChecked()) return i;
    }
    return -1;
}

void RoundingDialog::markDefault(int rule) {
    for (int i = 0; i < 4; ++i) {
        QFont f = m_rules[i]->font();
        f.setBold(i == rule);
        m_rules[i]->setFont(f);
    }
}

void RoundingDialog::accept() {
    m_data.options.roundingDigits = static_cast<std::int16_t>(boxDigits());
    const int rule = selectedRule();
    if (rule >= 0) m_data.options.roundingRule = static_cast<std::int16_t>(rule);
    QDialog::accept();
}

void RoundingDialog::storeDefaults() {
    const int digits = boxDigits();
    // The file always gets both lines: with no rule chosen (a project's rule out of range)
    // the default rule already in the file stays, and only the decimals change.
    const int rule =
        selectedRule() >= 0 ? selectedRule() : project::readRoundingDefaults(m_programDir).rule;
    if (!project::writeRoundingDefaults(m_programDir, rule, digits)) {
        if (m_prompter) {
            m_prompter->warning(platform::kProductTitle,
                                "既定値ﾌｧｲﾙ(marume.dat)に書き込み出来ません。");
        }
        return;
    }
    markDefault(rule);
    m_data.switches.roundingDefaultMark = static_cast<std::int16_t>(rule);
}

void RoundingDialog::done(int result) {
    // The mark belongs to the dialog the reset prepared: a dialog closed any way opens plain
    // until the next reset or "既定値とする".
    m_data.switches.roundingDefaultMark = -1;
    QDialog::done(result);
}

}  // namespace input
