#pragma once
// A drawing as the page draws it, without a page round it, for the chart tests to measure and
// to keep for a look; the chart of a site drawn from a seed.
#include <QImage>
#include <QRect>
#include <string>
#include <vector>

#include "standins/pallodex/drawing_commands.h"
#include "tests/support/draws.h"

namespace pallodex {

// Some of a drawing's commands drawn by themselves as the page draws them, at `scale` pixels a
// unit, `window` of the drawing's pixels, `lift` units lower.
QImage drawnCommands(const std::vector<std::string>& commands, const QRect& window, double scale,
                     double lift = 0);

// A whole drawing, 4600 units wide, at `scale` pixels a unit.
QImage drawnWhole(const Drawing& drawing, double scale);

// The judgement chart the report writer draws of a site's points, numbered from 1 in their
// order.
Drawing chartOf(const testsupport::Site& site);

}  // namespace pallodex
