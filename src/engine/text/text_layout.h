#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geom.h"

namespace eng {

class Font;

// At text scale 1 one font unit is this many pixels of the logical stage (a 1000-unit em: 25 px).
constexpr float kStagePixelsPerFontUnit = 0.025f;

// Left: each line starts at the field's x. Center: each line is centred on the field's x.
enum class TextAlign { Left, Center };

struct TextLine {
  std::string text;  // UTF-8, without the space or newline it was broken at
  float x = 0;       // left edge, field coordinates
  float y = 0;       // top edge
  float width = 0;   // sum of the advances (and kerning) of its characters
};

struct PlacedGlyph {
  std::uint32_t glyph = 0;
  float x = 0, y = 0;  // pen position on the baseline, field coordinates
};

struct TextLayout {
  std::vector<TextLine> lines;
  std::vector<PlacedGlyph> glyphs;  // every character but spaces and control characters
  float pixelsPerUnit = 0;          // stage pixels per font unit
  float lineHeight = 0;             // stage pixels, baseline to baseline
  Rect bounds;                      // union of the lines' boxes (width x lineHeight each)
};

// Lays `text` out in lines: '\n' ends a line; when `wrapWidth` > 0 a line is broken at the last
// space before the word that would carry it past `wrapWidth` (stage pixels of the field). A word
// wider than the field stays whole on its own line. Invalid UTF-8 bytes read as U+FFFD.
TextLayout layoutText(const Font& font, std::string_view text, float wrapWidth, float textScale, TextAlign align);

// The next code point of `s` from byte `i`, advancing `i` past it.
char32_t decodeUtf8(std::string_view s, std::size_t& i);

}  // namespace eng
