/*
 * Asks the user, checks that the FLIP set can be converted, and only then replaces the
 * one-dimensional set and shows the pages, so a No or a refusal changes nothing.
 */
#include "main/flip/deck/flip_deck.h"
#include "main/flip/navigator/action_support.h"
#include "main/flip/navigator/navigator.h"

// Button 14 "FLIP解析　→　等価線形解析": the FLIP set becomes the one-dimensional set.
namespace flip {

using detail::qs;

Navigator::End Navigator::convert() {
    const platform::Answer answer = m_services.prompter().question(
        QString::fromUtf8(kConvertQuestionTitle), QString::fromUtf8(kConvertQuestion),
        platform::Buttons::YesNo, platform::Answer::No, platform::Icon::Information);
    if (answer != platform::Answer::Yes) return normal();
    if (common::Status check = checkFlipConversion(m_data); !check) {
        m_services.prompter().warning(QString::fromUtf8(kConvertRefusedTitle),
                                      qs(check.error().message));
        return normal();
    }
    // The check has to pass first, because this call overwrites the set; the notice follows once
    // the pages show the result.
    convertFlipToOneDimensional(m_data);
    m_services.showPages();
    m_services.prompter().warning(QString::fromUtf8(kConvertNoticeTitle),
                                  QString::fromUtf8(kConvertNotice));
    return normal();
}

}  // namespace flip
