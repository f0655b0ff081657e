/*
 * Checks the scaling rules of the depth profiles with plain numbers, then one painted result. The
 * free functions are fed tables of inputs: an elevation range, an axis maximum with its step, the
 * grid lines and labels derived from that pair, and the place of a strain on its axis. The last
 * part builds a response list dialog on a three-point column and reads pixels of its strain plot,
 * so the marker colours are tested through the real drawing.
 */
#include "main/dialogs/depth_profiles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "main/dialogs/response_list_dialog.h"
#include "main/platform/picture_box.h"
#include "main/platform/settings_store.h"
#include "tests/support/application.h"

namespace {

using dialogs::ProfileQuantity;

TEST(DepthProfiles, ElevationRangeOfTheColumn) {
    struct Case {
        double top, bottom, wantTop, wantBottom;
    };
    // Both ends go outward to multiples of 5: 3.2 becomes 5 and -23.4 becomes -25. An end already
    // on a multiple stays, except a bottom of zero or more, which drops one step: 5.0 gives 0 and
    // 0 gives -5, while -5.0 stays.
    for (Case c : {Case{3.2, -20.0, 5, -20}, Case{12.3, 5.0, 15, 0}, Case{12.3, 7.0, 15, 5},
                   Case{12.3, -5.0, 15, -5}, Case{12.3, -23.4, 15, -25}, Case{-10.3, -30, -10, -30},
                   Case{0, 0, 0, -5}, Case{40000.2, -40000.2, 40005, -40005}}) {
        auto r = dialogs::elevationRange(c.top, c.bottom);
        EXPECT_EQ(r.top, c.wantTop) << c.top << " " << c.bottom;
        EXPECT_EQ(r.bottom, c.wantBottom) << c.top << " " << c.bottom;
    }
}

TEST(DepthProfiles, LinearAxesMaximumAndStep) {
    struct Case {
        ProfileQuantity q;
        double largest, xMax, step;
    };
    // A value already on a round number moves to the next, so 200 gives 300, and a zero response
    // still gets an axis of 100. The step divides the maximum evenly except for 45, where 22
    // stands for the half, 22.5.
    for (Case c : {Case{ProfileQuantity::Acceleration, 200, 300, 100},
                   Case{ProfileQuantity::Acceleration, 650, 700, 175},
                   Case{ProfileQuantity::Acceleration, 850, 900, 450},
                   Case{ProfileQuantity::Acceleration, 0, 100, 25},
                   Case{ProfileQuantity::RelativeDisplacement, 44.9, 45, 22},
                   Case{ProfileQuantity::ShearStress, 65, 70, 35},
                   Case{ProfileQuantity::ShearStress, 45, 50, 10},
                   Case{ProfileQuantity::ShearStress, 40000, 40010, 20005}}) {
        auto a = dialogs::linearProfileAxis(c.q, c.largest);
        EXPECT_EQ(a.xMax, c.xMax) << c.largest;
        EXPECT_EQ(a.step, c.step) << c.largest;
    }
}

TEST(DepthProfiles, GridLinesAndLabels) {
    using V = std::vector<double>;
    auto g = dialogs::linearProfileGrid(ProfileQuantity::ShearStress, {70, 35});
    EXPECT_EQ(g.verticalLines, (V{35, 17.5}));
    EXPECT_EQ(g.valueLabels, (V{0, 35, 70}));
    g = dialogs::linearProfileGrid(ProfileQuantity::Acceleration, {700, 175});
    EXPECT_EQ(g.verticalLines, (V{175, 350, 525}));
    EXPECT_EQ(g.valueLabels, (V{0, 350, 700}));
    g = dialogs::linearProfileGrid(ProfileQuantity::RelativeDisplacement, {45, 22});
    EXPECT_EQ(g.verticalLines, (V{22}));
    // Labels are multiples of the step, so the last reads 44 on an axis ending at 45.
    EXPECT_EQ(g.valueLabels, (V{0, 22, 44}));
    g = dialogs::linearProfileGrid(ProfileQuantity::Acceleration, {300, 100});
    EXPECT_EQ(g.verticalLines, (V{100, 200}));
    EXPECT_EQ(g.valueLabels, (V{0, 100, 200, 300}));
}

TEST(DepthProfiles, StrainPositions) {
    // Zero has no logarithm and is placed at 0; 1.0 goes to log10(1.0 * 1000) = 3.
    EXPECT_EQ(*dialogs::strainPosition(0), 0);
    EXPECT_NEAR(*dialogs::strainPosition(1.0), 3, 1e-12);
    EXPECT_FALSE(dialogs::strainPosition(-0.1).has_value());
}

class StrainMarkers : public testsupport::WidgetTest {
protected:
    StrainMarkers() {
        auto& r = data.response;
        r.respPointCount = 3;
        const double strain[] = {1.5, 1.0, 0};
        for (size_t k = 0; k < 3; ++k) {
            r.respElevation[k] = -5.0 * static_cast<double>(k);
            r.respMaxStrain[k] = strain[k];
        }
        data.working.counts.layerCount = 2;
        data.working.layers[0].topElevation = 0;
        data.working.layers[1].topElevation = -10;
    }
    // Samples the marker's centre at log10(strain * 1000), about 3.18 for 1.5. A strain of 0 must
    // not be passed, as its logarithm is minus infinity.
    QColor markerFill(const dialogs::ResponseListDialog& d, double strain, double elevation) {
        const platform::PictureCanvas& plot = *d.profilePlot(3);
        return plot.pixel(static_cast<int>(std::lround(plot.toPixelX(std::log10(strain * 1000)))),
                          static_cast<int>(std::lround(plot.toPixelY(elevation))));
    }
    project::ProjectData data;
    platform::MemorySettingsStore settings;
};

TEST_F(StrainMarkers, RedOnlyAboveOnePercentWithoutTheInterpolatingMethod) {
    {
        dialogs::ResponseListDialog d(dialogs::ResponseListKind::OneDimensional, data, settings);
        EXPECT_EQ(markerFill(d, 1.5, 0), QColor(255, 0, 0));
        EXPECT_EQ(markerFill(d, 1.0, -5), QColor(0, 0, 255));
    }
    data.options.analysisMethod = 1;
    dialogs::ResponseListDialog d(dialogs::ResponseListKind::OneDimensional, data, settings);
    EXPECT_EQ(markerFill(d, 1.5, 0), QColor(0, 0, 255));
}

}  // namespace
