#pragma once
// How the stand-in shows what would read badly as the system writes it, at any number of points
// or rows. The files stay as they are; only the page changes:
// - the judgement chart: a point's number that would stand on a marker, a text, a solid line or
//   nearer another marker than its own is set beside its own circle where it stands clear, or
//   joined to it by a short thin line; the numbers of points drawn above the frame or right of
//   it stand in a row beyond that edge in their points' order where they do not fit beside
//   their circles; nothing is laid under a number, so every line stays whole;
// - the soil column: a row lower than a line is drawn a line high, and what lies below it
//   moves down with it;
// - a data page's table row whose number is wider than its column (the check list's rows 100
//   and 101) is set back into the margin, so that its columns line up with the rows above.
#include <string>
#include <vector>

#include "standins/pallodex/drawing_commands.h"

namespace pallodex {

// The judgement chart as shown. Each point number (the text that follows a circle's outline)
// stays where the drawing puts it when nothing is in its way there: its ink (inkBox, the box
// the painter fills) on no marker and no solid line (the frame, a region boundary), apart from
// every text and the numbers kept before it, nearer its own circle than any other marker and on
// the circle's side of every solid line that runs clear of the circle. Else it goes to the
// nearest free place beside its circle (at most 1.2 mm from it), on the circle's side of every
// solid line as well: inside the frame when its circle is, beyond the frame's top or right
// edge when its circle is drawn on or beyond that edge, never in the scales' rows below the
// frame or their column left of it. Only where no such place is left does a thin grey line join
// it to its circle: it starts just outside the circle's outline (towards the number, else from
// further round it, under or over the point's triangle), shows at least 1.2 mm, and runs past
// no marker, text, number, solid line or other such line; a number further than 1.4 mm from
// its circle keeps 0.55 mm from every other point's marker. A number away from its circle
// always has its line. The numbers of the points drawn on or beyond the top or the right edge
// stand beside their circles only where every one of them finds room so in the order of their
// points along the edge; else they stand in a row beyond the edge in that order (above the
// frame, in a line the drawing opens above it; right of it, a column), each joined to its
// circle, so that no line crosses another. Inside the frame the numbers with the fewest free
// places go first; a number that finds no free place so is placed anew together with the
// numbers near it (those in the way of its places, and those in the way of theirs), among all
// of its places, the far ones too, the others at theirs where they can; where that leaves some
// against the rules, every number is placed anew at once among the places each would have if
// the others moved, no two in each other's way. Only where the chart leaves no room for that
// (markers on markers, or too close for a line to pass between them) does a number stand
// against the rules, the least: a line rather crosses a marker than another line, a solid line
// or a text, and never a number. Nothing is laid under a number, so every line of the chart
// stays whole, and every number keeps its size (the drawing's texts count as placed). Each
// place is looked at once, and only among what stands near it: a chart of a hundred crowded
// points is placed in tens of milliseconds, the same on every run. The drawing is `width` units
// wide, its height as it gives it (a line more where a row above the frame opens one).
Drawing withPointNumbersClear(const Drawing& chart, double width);

// The soil column as shown: each box of a row below the heading row that is lower than a line
// (100 units) is opened to a line, and everything below it moves down by as much: the depth
// scale stretches within the rows above it, so that the columns keep meeting at the same
// depths. Texts keep their size; a mark of short lines (the water level's) moves whole. Rows of
// a line or more keep their height; a column of such rows is shown as it stands.
Drawing withRowsOpened(const Drawing& column);

// The drawing as the page shows it: the rule above that belongs to it, found by its name, else
// the drawing as it stands (the viewer's own templates always).
Drawing asShown(Drawing drawing);

// The columns by which each of a data page's `lines` is set back, at most `margin`: a row that
// begins with its number, one more than the number of a row above it, whose number ends
// further right than that row's while the rest of it reads as that row's moved right by as
// much (each of its values ends where one of that row's ends, moved so), is set back by the
// difference. The rows after it keep the same rule against it.
std::vector<int> setBack(const std::vector<std::string>& lines, int margin);

}  // namespace pallodex
