#pragma once
// Small FLIP decks and input waves for the stand-in's tests, built card by card.
#include <string>
#include <vector>

namespace flipstandin::testing {

struct Layer {
    int elements = 1;
    double thickness = 1.0;  // of each element (m)
    double density = 1.8;    // t/m3
    double gma = 40000;      // kN/m2
};

struct DeckColumn {
    std::vector<Layer> layers{{2, 1.0, 1.8, 40000}, {3, 2.0, 2.0, 90000}};
    double baseDensity = 2.0;
    double baseVs = 400;
    double top = 0.0;  // elevation of the surface (m)
    bool longForm = true;
    double accMax = 2.5;  // m/s2
    int count = 200;      // long form card
    double dt = 0.01;     // long form card
    bool stressCard = false;
    int outputNode = 1;
    bool withWaveCard = true;
    int groundwaterNode = 2;
};

// Levels: nodes 1..L down the left side, L+1..2L down the right; element e joins nodes e, e+1.
std::string deckText(const DeckColumn& deck);
int levelCount(const DeckColumn& deck);

// WAVEFILE.txt in either form (the main program's layouts): the long form holds
// samples / peak magnitude, the short form `scale` x the samples.
std::string longFormWave(const std::vector<double>& samples);
std::string shortFormWave(const std::vector<double>& samples, double dt, double scale);

}  // namespace flipstandin::testing
