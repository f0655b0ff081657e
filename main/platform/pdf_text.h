#pragma once
// Makes the text of a PDF written by QPdfWriter copy and search as it was drawn.
//
// Qt maps each embedded glyph back to text through the lowest code point that the font gives
// that glyph. In the CJK fonts the Kangxi radicals share their glyphs with the ideographs, so
// "入力" comes out of a copy or a search as the radicals "⼊⼒" (U+2F0A U+2F12), and "・" as
// "‧". Knowing what was drawn, the map can name the character that was meant: a code point of a
// map that was never drawn gives way to a drawn character with the same glyph.
#include <QFont>
#include <QString>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Rewrites the ToUnicode maps of the PDF in place. `drawn` holds every text drawn into it (in
// any order), `fonts` the fonts it was drawn with. Returns the number of code points mended, or
// -1 when the file could not be read or written.
int mendPdfText(const std::filesystem::path& pdf, const QString& drawn,
                const std::vector<QFont>& fonts);
// The same on a PDF in memory; never fails.
int mendPdfText(std::string& pdf, const QString& drawn, const std::vector<QFont>& fonts);

// The same on the bytes of a PDF: `meant` gives, for a code point of a map, the one to put in
// its place (the same one to keep it). Only single code points of the Basic Multilingual Plane
// are replaced, so every map keeps its length and the file its offsets.
int mendToUnicodeMaps(std::string& bytes, const std::function<char32_t(char32_t)>& meant);

}  // namespace platform
