#include "main/dialogs/view_chain.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using dialogs::ChainExit;

// Scripted views: each show takes the next exit from the script and records the view, and
// whether a picture was saved (the wave and Fourier views save on every exit).
struct Script {
    std::deque<ChainExit> exits;
    std::vector<std::string> shown;
    std::vector<std::string> pictures;

    dialogs::ChainViews views() {
        auto view = [this](const char* name, bool savesPicture) {
            return [this, name, savesPicture] {
                shown.push_back(name);
                const ChainExit exit = exits.empty() ? ChainExit::Close : exits.front();
                if (!exits.empty()) exits.pop_front();
                if (savesPicture) pictures.push_back(name);
                return exit;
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
        dialogs::runViewLoop(true, s.views());
        EXPECT_EQ(s.shown, c.shown);
        // Every exit of the wave and Fourier views saved their picture; the list none.
        Names saved;
        for (const auto& v : c.shown)
            if (v != "list") saved.push_back(v);
        EXPECT_EQ(s.pictures, saved);
    }
}

TEST(ViewChain, ProcessedTwoViewLoop) {
    Script s;
    s.exits = {ChainExit::ToFourier, ChainExit::ToWave, ChainExit::Close};
    dialogs::runViewLoop(false, s.views());
    EXPECT_EQ(s.shown, (Names{"wave", "fourier", "wave"}));
}

TEST(ViewChain, AViewLeftTowardsItselfOrMissingEndsTheChain) {
    int shows = 0;
    dialogs::ChainViews views{[&shows] {
                                  ++shows;
                                  return ChainExit::ToWave;
                              },
                              {},
                              {}};
    dialogs::runViewLoop(true, views);
    EXPECT_EQ(shows, 1);
    // A Fourier view that is not there ends the chain as "閉じる" would.
    views.showWave = [&shows] {
        ++shows;
        return ChainExit::ToFourier;
    };
    dialogs::runViewLoop(true, views);
    EXPECT_EQ(shows, 2);
}

}  // namespace
