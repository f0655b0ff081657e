#include "main/dialogs/view_chain.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using dialogs::ChainDisplay;
using dialogs::ChainExit;

// Scripted views: each show takes the next exit from the script and records the view, and
// whether a picture was saved (the wave and Fourier views save on every exit).
struct Script {
    project::MainSwitches switches;
    std::deque<ChainExit> exits;
    std::vector<std::string> shown;
    std::vector<std::string> pictures;

    dialogs::ChainViews views() {
        auto view = [this](const char* name, bool savesPicture) {
            return [this, name, savesPicture] {
                shown.push_back(name);
                const ChainExit exit = exits.empty() ? ChainExit::Close : exits.front();
                if (!exits.empty()) exits.pop_front();
                dialogs::applyChainExit(switches, exit);
                if (savesPicture) pictures.push_back(name);
            };
        };
        return {view("wave", true), view("fourier", true), view("list", false)};
    }
};

using Names = std::vector<std::string>;

TEST(ViewChain, EveryTransitionOfTheStateTable) {
    struct Case {
        std::deque<ChainExit> exits;
        Names shown;
    };
    const Case cases[] = {
        {{ChainExit::Close}, {"wave"}},
        {{ChainExit::ToFourier, ChainExit::Close}, {"wave", "fourier"}},
        {{ChainExit::ToList, ChainExit::Close}, {"wave", "list"}},
        {{ChainExit::ToFourier, ChainExit::ToWave, ChainExit::Close}, {"wave", "fourier", "wave"}},
        {{ChainExit::ToFourier, ChainExit::ToList, ChainExit::Close}, {"wave", "fourier", "list"}},
        {{ChainExit::ToList, ChainExit::ToFourier, ChainExit::Close}, {"wave", "list", "fourier"}},
        {{ChainExit::ToList, ChainExit::ToWave, ChainExit::ToFourier, ChainExit::Close},
         {"wave", "list", "wave", "fourier"}},
    };
    for (const Case& c : cases) {
        Script s;
        s.exits = c.exits;
        dialogs::runViewLoop(s.switches, ChainDisplay::Result, true, s.views());
        EXPECT_EQ(s.shown, c.shown);
        EXPECT_FALSE(s.switches.dialog4Bsw);
        EXPECT_FALSE(s.switches.dialog10Bsw);
        EXPECT_FALSE(s.switches.dialog14Bsw);
        EXPECT_FALSE(s.switches.dialog4DspSw);
        // Every exit of the wave and Fourier views saved their picture; the list none.
        Names saved;
        for (const auto& v : c.shown)
            if (v != "list") saved.push_back(v);
        EXPECT_EQ(s.pictures, saved);
    }
}

TEST(ViewChain, ApplyWritesAllThreeSwitches) {
    project::MainSwitches s;
    s.dialog4Bsw = s.dialog10Bsw = s.dialog14Bsw = true;
    dialogs::applyChainExit(s, ChainExit::ToList);
    EXPECT_FALSE(s.dialog4Bsw);
    EXPECT_FALSE(s.dialog10Bsw);
    EXPECT_TRUE(s.dialog14Bsw);
}

TEST(ViewChain, ProcessedTwoViewLoop) {
    Script s;
    s.exits = {ChainExit::ToFourier, ChainExit::ToWave, ChainExit::Close};
    dialogs::runViewLoop(s.switches, ChainDisplay::Processed, false, s.views());
    EXPECT_EQ(s.shown, (Names{"wave", "fourier", "wave"}));
    EXPECT_TRUE(s.switches.dialog4DspSw);
}

TEST(ViewChain, AViewClosedWithoutWritingTheSwitchesEndsTheChain) {
    project::MainSwitches switches;
    int shows = 0;
    dialogs::ChainViews views{[&shows] { ++shows; }, {}, {}};
    dialogs::runViewLoop(switches, ChainDisplay::Result, true, views);
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(switches.dialog4Bsw);
}

}  // namespace
