#include "main/app/page_factory.h"

#include "main/app/placeholder_pages.h"
#include "main/input/basic_conditions_page.h"
#include "main/input/ground_page.h"
#include "main/waves/ui/input_wave_page.h"

namespace app {

platform::ProjectPage* createPage(int index, platform::PageServices& services, QWidget* parent) {
    switch (index) {
        case 0:
            return new input::BasicConditionsPage(services, parent);
        case 1:
            return new input::GroundPage(services, parent);
        case 3:
            return new waves::InputWavePage(services, parent);
        case 5:
            return new FlipNavigatorPage(services, parent);
        default:
            return new PlaceholderPage(index, services, parent);
    }
}

}  // namespace app
