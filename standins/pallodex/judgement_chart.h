#pragma once
// The judgement chart as its point numbers are placed on it: what the drawing draws (markers,
// lines, texts, the frame) and its point numbers, each with its circle. Read from the drawing's
// command lines (the chart writer's "EKIJYO20.PZK" and its FLIP twin).
#include <optional>
#include <string>
#include <vector>

#include "standins/pallodex/chart_geometry.h"
#include "standins/pallodex/chart_glyphs.h"

namespace pallodex::chart {

struct PointNumber {
    size_t line = 0;    // its text command
    size_t marker = 0;  // its circle, among the markers
    Box ink;            // where the chart puts it
    double foot = 0;    // its command's y: numbers in a row share it
    Outline outline;    // its glyphs', where the chart puts it
};

struct Chart {
    std::vector<Marker> markers;
    std::vector<Box> texts;  // the chart's own texts (axes, scales, region names, legend)
    std::vector<Segment> lines;
    std::vector<PointNumber> numbers;
    std::optional<Box> frame;  // the bounds of its solid lines: the plot's frame
};

// A point number: its digits, and "(Ⅲ)" for a point that counts as region III.
bool isPointNumber(const std::string& text);

// The chart of a drawing's commands: each point number is the text that follows a circle's
// outline. The corrected chart draws each point twice, in the same order: all the triangles
// before the correction, then the circles after it; each circle is paired with its triangle
// (Marker::twin) as far as they stand at the same N value.
Chart readChart(const std::vector<std::string>& lines);

}  // namespace pallodex::chart
