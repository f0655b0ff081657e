#include "main/app/page_factory.h"

#include "main/app/placeholder_pages.h"

#ifdef SORVENDA_HAVE_INPUT_PAGES
#include "main/input/basic_conditions_page.h"
#include "main/input/ground_page.h"
#endif
#ifdef SORVENDA_HAVE_WAVE_PAGE
#include "main/waves/ui/input_wave_page.h"
#endif
#ifdef SORVENDA_HAVE_OUTPUT_PAGE
#include "main/graphs/ui/output_wave_page.h"
#endif

namespace app {

void connectPages(platform::ProjectPage* const* pages, int count) {
#if defined(SORVENDA_HAVE_OUTPUT_PAGE) && defined(SORVENDA_HAVE_INPUT_PAGES)
    // The output-wave graph names the wave at the base when the analysis runs back from the
    // ground surface.
    auto* basic = dynamic_cast<input::BasicConditionsPage*>(pages[0]);
    auto* output = count > 4 ? dynamic_cast<graphs::OutputWavePage*>(pages[4]) : nullptr;
    if (basic && output)
        output->setBackAnalysisSource([basic] { return basic->backAnalysisFromSurface(); });
#else
    (void)pages;
    (void)count;
#endif
}

platform::ProjectPage* createPage(int index, platform::PageServices& services, QWidget* parent) {
    switch (index) {
#ifdef SORVENDA_HAVE_INPUT_PAGES
        case 0:
            return new input::BasicConditionsPage(services, parent);
        case 1:
            return new input::GroundPage(services, parent);
#endif
#ifdef SORVENDA_HAVE_WAVE_PAGE
        case 3: {
            auto* page = new waves::InputWavePage(services, parent);
#ifdef SORVENDA_HAVE_OUTPUT_PAGE
            graphs::SpectrumGraphPanel* spectrum =
                graphs::buildInputSpectrumTab(page->spectrumTab(), *services.data);
            page->setSpectrumRescale([spectrum] { spectrum->rescale(); });
#endif
            return page;
        }
#endif
#ifdef SORVENDA_HAVE_OUTPUT_PAGE
        case 4:
            return new graphs::OutputWavePage(services, parent);
#endif
        case 5:
            return new FlipNavigatorPage(services, parent);
        default:
            return new PlaceholderPage(index, services, parent);
    }
}

}  // namespace app
