#pragma once
// What a judgement chart as the page shows it promises of its point numbers, checked from the
// shown drawing's commands with the page's own measure of a text's ink (inkBox): one line for
// each number that breaks a rule, naming the number and the rule.
#include <QLineF>
#include <string>
#include <vector>

#include "standins/pallodex/drawing_commands.h"

namespace pallodex {

// `written`: the chart as its file has it; `shown`: as the page shows it (asShown), `width`
// units wide. The rules:
// - every number of the chart is shown once, as its own text at its full size (70 units);
// - its ink touches no other text (a number, a scale, a title, the legend's), no marker (but
//   its own circle where the chart puts it), no frame or region line and no line that joins
//   another number;
// - it stands in its circle's part of the chart: inside the frame, above it (a circle drawn on
//   or beyond the top edge) or right of it (on or beyond the right edge; a circle beyond both
//   edges, either), never in the scales below the frame or left of it, and within the drawing;
// - it reads as its own point's: where the chart put it, or within 1.5 mm of its circle and
//   nearer it than any other point's marker (a marker at the same place, and the point's own
//   triangle, count as its own), or joined to its circle by its own line, which leaves the
//   circle from just outside its outline, ends just short of the number, shows at least half a
//   millimetre and runs over no number or text (a line of two parts, bent beyond the frame,
//   the second from where the first ends);
// - the numbers of the points drawn on or beyond the top (right) edge begin (their left, their
//   top) in the order of their points along it (those of one place in any order), and their
//   lines cross none of one another's;
// - the drawing keeps its height, or grows by the lines that rows above the frame need.
std::vector<std::string> brokenChartRules(const Drawing& written, const Drawing& shown,
                                          double width);

// The parts of the line that joins each number of a shown chart to its circle, in the chart's
// order of the numbers (none for a number without a line).
std::vector<std::vector<QLineF>> linesOfNumbers(const Drawing& shown);

}  // namespace pallodex
