#pragma once
// How the stand-in shows what would read badly as the system writes it, at any number of points
// or rows. The files stay as they are; only the page changes:
// - the judgement chart: a point's number that would not read as its point's is set beside its
//   own circle, joined to it by a thin line when it stands away from it; the numbers of points
//   beyond the frame's edges stand in rows beyond them, those of points at one place together
//   beside it; nothing is laid under a number, so every line stays whole;
// - the soil column: a row lower than a line is drawn a line high, and what lies below it
//   moves down with it;
// - a data page's table row whose number is wider than its column (the check list's rows 100
//   and 101) is set back into the margin, so that its columns line up with the rows above.
#include <string>
#include <vector>

#include "standins/pallodex/drawing_commands.h"

namespace pallodex {

// The judgement chart as shown, its point numbers (the text that follows a circle's outline)
// readable as their points' on every chart, whatever its points:
// - every number is its own text at its own size; none touches another text (a number, a
//   scale's, the legend's, a title), stands on a marker, on a solid line (the frame, a region
//   boundary) or on another number's line, nor in the scales' rows below the frame or their
//   column left of it;
// - a number that reads as its point's where the drawing puts it (clear of all that, nearer its
//   own circle than any other marker, on the circle's side of every solid line) stays there;
//   an ordinary chart keeps its numbers where they stand;
// - else it stands beside its own circle, and a number more than about 1.5 mm from its circle
//   is joined to it by its own thin grey line, which starts just outside the circle's outline;
//   a line crosses a marker or another line only where the chart leaves no other way, and
//   never a number;
// - the numbers of points drawn on or beyond the frame's top (right) edge stand beyond it in
//   as many rows above the frame (columns right of it) as they need, in their points' order
//   along the edge, their lines in the same order; the drawing grows by the lines those rows
//   need, so that what follows it on the page moves down whole;
// - the numbers of points drawn at one place (markers on markers) stand together beside that
//   place in their order, each with its line from the place.
// The same chart is always shown the same. A crowded chart of a hundred points, or of a hundred at
// one place or beyond a corner of the frame, is placed in well under a tenth of the report's
// layout; the rows of many numbers are laid out on all the machine's cores, and two or three
// hundred points on an edge or at one place take some 20 to 30 ms on eight (some two-thirds to
// four-fifths of that tenth); some others of 150 to 300 points (crowded inside the frame, scattered
// or in a corner, or many at one place on the right edge) take some 35 to 80 ms. Beside the frame
// there is room for the rows of some 180 numbers beyond the right edge, and beside a place for
// those of some 220 on one side of it; the numbers of a place that those rows leave stand in rows
// on its other side, as many as they take (some 60 more below a place low in the frame). Beyond
// that, as many of the first numbers as the rows take stand in them, and of the others (more than a
// hundred and twenty beyond an edge, or of a place) each goes to the nearest place left; of a
// place, once one finds none, those after it stay where the chart puts them; so some of these last
// break the rules above. Of more than some 400 points scattered over the frame, placing takes
// seconds and some numbers touch. The drawing is `width` units wide; its height is as it gives it
// and the lines opened above the frame.
Drawing withPointNumbersClear(Drawing chart, double width);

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
