#pragma once
// Puts the report's pictures into the PDF that the layout wrote with a small marked image in
// each picture's place. Qt compresses every image it embeds on the painting thread, one after
// the other; the pictures, compressed beforehand on many threads, take the marks' place in the
// written file instead, each at its own pixels, without loss.
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "standins/pallodex/picture_store.h"

namespace pallodex {

// The mark drawn in the place of picture `number`: a few pixels of a fixed pattern and the
// number, which no picture of the report shows.
QImage markImage(size_t number);

// Replaces the image of each mark in `pdf` (a PDF as QPdfWriter writes it) by picture number
// `pictures[n]`, and the cross-reference table by one of the new places. False, with `pdf`
// untouched, when the file is not as expected: an offset that does not lead to its object, a
// mark not found or found twice, a stream that does not decode.
bool placePictures(std::string& pdf,
                   const std::vector<std::shared_ptr<const PreparedPicture>>& pictures);

// Every object that the cross-reference table of `pdf` names starts where it says; false also
// when there is no such table.
bool crossReferencesHold(const std::string& pdf);

// `pdf` is whole: it starts as a PDF, its cross-references hold and it ends with the end-of-file
// mark after them (a file cut short has lost that end).
bool wholePdf(const std::string& pdf);

}  // namespace pallodex
