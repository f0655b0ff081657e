/*
 * Creates the main window's pages by index and links those that use each other's data.
 * createPage() fixes which page belongs to which index, and connectPages() relies on the same
 * positions once the pages exist. It checks each page's type and leaves out a link whose page is
 * absent or of another type. The links keep plain pointers to the pages, so a linked page must
 * live as long as the links are used.
 */
#include "main/app/page_factory.h"

#include <QPushButton>

#include "main/app/placeholder_pages.h"
#include "main/dialogs/pier_spectrum_view.h"
#include "main/graphs/ui/output_wave_page.h"
#include "main/input/basic_conditions_page.h"
#include "main/input/ground_page.h"
#include "main/liquefaction/ui/liquefaction_page.h"
#include "main/project/model.h"
#include "main/waves/ui/input_wave_page.h"

namespace app {

// The array needs at least one entry, as pages[0] is read whatever the count; positions 3 and 4
// are checked first. Without an output-wave page nothing is linked.
void connectPages(platform::ProjectPage* const* pages, int count,
                  platform::PageServices& services) {
    auto* basic = dynamic_cast<input::BasicConditionsPage*>(pages[0]);
    auto* output = count > 4 ? dynamic_cast<graphs::OutputWavePage*>(pages[4]) : nullptr;
    if (!output) return;
    // Page 3's response spectrum: drawn in page 3's tab, saved with page 4's pictures.
    if (auto* wave = count > 3 ? dynamic_cast<waves::InputWavePage*>(pages[3]) : nullptr) {
        const graphs::InputSpectrumTab tab =
            graphs::buildInputSpectrumTab(wave->spectrumTab(), *services.data);
        // The panel pointer is copied into the callback because tab is a local that ends with this
        // block.
        wave->setSpectrumRescale([panel = tab.panel] { panel->rescale(); });
        output->setInputSpectrum(tab);
    }
    // The output-wave graph names the wave at the base when the analysis runs back from the
    // ground surface.
    if (basic) output->setBackAnalysisSource([basic] { return basic->backAnalysisFromSurface(); });
    // With output as the context object, the connection ends when that page is destroyed. The
    // services are held by reference and must outlive it.
    QObject::connect(output->pierViewButton(), &QPushButton::clicked, output, [output, &services] {
        dialogs::showPierSpectrumView(
            *services.data, services.programDir,
            [output](QImage* composed) { return output->savePierPicture(composed); },
            services.prompter, output->window());
    });
}

platform::ProjectPage* createPage(int index, platform::PageServices& services, QWidget* parent) {
    switch (index) {
        case 0:
            return new input::BasicConditionsPage(services, parent);
        case 1:
            return new input::GroundPage(services, parent);
        case 2:
            return new liquefaction::LiquefactionPage(services, parent);
        case 3:
            return new waves::InputWavePage(services, parent);
        case 4:
            return new graphs::OutputWavePage(services, parent);
        case 5:
            return new FlipNavigatorPage(services, parent);
        default:
            return new PlaceholderPage(index, services, parent);
    }
}

}  // namespace app
