/*
 * Turns UTF-8 text into positioned lines and glyphs. layoutText handles one paragraph per pass:
 * decodeUtf8 feeds a scratch list of characters with pen positions in font units, the wrap loop
 * picks breaks by subtracting those positions, and emitLine scales each slice to stage pixels and
 * appends it to the result. Nothing is measured twice, because a line's width is just the
 * difference between two pens.
 */
#include "engine/text/text_layout.h"

#include <algorithm>

#include "engine/text/font.h"

namespace eng {

// Needs i < s.size(), since the first byte is read unchecked. A broken sequence stops at the byte
// that failed to continue it, which is then decoded on its own: E2 41 gives U+FFFD, then 'A'.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
  constexpr char32_t kBad = 0xFFFD;
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra;
  char32_t cp, min;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return kBad;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return kBad;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  // Rejects overlong forms, values past Unicode's end and surrogates. C0 80 decodes to 0, below
  // its minimum of 0x80, so it cannot pass as a NUL.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kBad;
  return cp;
}

namespace {
struct Char {
  char32_t cp;
  std::uint32_t glyph;
  std::size_t byte;  // offset of its first byte
  float x;           // pen before it, font units from the start of its paragraph (kerning included)
  float advance;
};
}  // namespace

TextLayout layoutText(const Font& font, std::string_view text, float wrapWidth, float textScale, TextAlign align) {
  TextLayout out;
  out.pixelsPerUnit = kStagePixelsPerFontUnit * textScale;
  const float ppu = out.pixelsPerUnit;
  out.lineHeight = static_cast<float>(font.lineHeight()) * ppu;
  const float ascent = static_cast<float>(font.ascender()) * ppu;
  // In font units, with a little slack for rounding: a line exactly as wide as the field fits.
  const bool wraps = wrapWidth > 0 && ppu > 0;
  // Width 100 at scale 1 gives 100 / 0.025 = 4000 units, plus about 0.04 of slack.
  const float maxUnits = wraps ? wrapWidth / ppu * (1 + 1e-5f) : 0;

  std::vector<Char> chars;
  chars.reserve(text.size());
  bool any = false;
  float minX = 0, maxX = 0;

  // Emits chars[a, b). byteEnd stands in for the byte offset when a or b is past the last
  // character, as in an empty paragraph.
  auto emitLine = [&](std::size_t a, std::size_t b, std::size_t byteEnd) {
    TextLine line;
    const std::size_t byteBegin = a < chars.size() ? chars[a].byte : byteEnd;
    const std::size_t lineByteEnd = b < chars.size() ? chars[b].byte : byteEnd;
    line.text.assign(text.substr(byteBegin, lineByteEnd - byteBegin));
    const float widthUnits = b > a ? chars[b - 1].x + chars[b - 1].advance - chars[a].x : 0;
    line.width = widthUnits * ppu;
    line.x = align == TextAlign::Center ? -line.width / 2 : 0;
    line.y = static_cast<float>(out.lines.size()) * out.lineHeight;
    for (std::size_t k = a; k < b; ++k) {
      const Char& c = chars[k];
      // Skipped characters still take up room, because their advances are already in the later
      // pens.
      if (c.cp == ' ' || c.cp < 0x20) continue;
      out.glyphs.push_back({c.glyph, line.x + (c.x - chars[a].x) * ppu, line.y + ascent});
    }
    if (!any) {
      minX = line.x, maxX = line.x + line.width;
      any = true;
    } else {
      minX = std::min(minX, line.x);
      maxX = std::max(maxX, line.x + line.width);
    }
    out.lines.push_back(std::move(line));
  };

  std::size_t i = 0;
  while (true) {
    // One paragraph: up to the next '\n' or the end.
    chars.clear();
    // 0 means no left neighbour to kern with; control characters reset it.
    std::uint32_t prev = 0;
    float pen = 0;
    std::size_t end = i;
    while (end < text.size() && text[end] != '\n') {
      const std::size_t at = end;
      const char32_t cp = decodeUtf8(text, end);
      if (cp == '\r') continue;
      const Font::Metrics& m = font.metrics(cp);
      if (prev != 0) pen += static_cast<float>(font.kerning(prev, m.glyph));
      chars.push_back({cp, m.glyph, at, pen, static_cast<float>(m.advance)});
      pen += static_cast<float>(m.advance);
      prev = cp < 0x20 ? 0 : m.glyph;
    }
    std::size_t lineStart = 0;
    if (wraps) {
      std::size_t wordStart = 0;
      // Runs one past the last character so that the final word is tested too.
      for (std::size_t k = 0; k <= chars.size(); ++k) {
        if (k < chars.size() && chars[k].cp != ' ') continue;
        // A word ends at k. Break before it if it would carry a non-empty line past the width.
        if (wordStart > lineStart && k > wordStart &&
            chars[k - 1].x + chars[k - 1].advance - chars[lineStart].x > maxUnits) {
          // wordStart - 1 is the space broken at, so neither line gets it. With 250-unit
          // characters and a limit of 1000, "aa bb" measures 1250 at its end and splits into "aa"
          // and "bb".
          emitLine(lineStart, wordStart - 1, end);
          lineStart = wordStart;
        }
        wordStart = k + 1;
      }
    }
    // Also runs for an empty paragraph, so blank lines keep their height; "a\n" gives two lines.
    emitLine(lineStart, chars.size(), end);
    if (end >= text.size()) break;
    i = end + 1;  // past the '\n'
  }
  // The loop has emitted one empty line even for empty text; drop it.
  if (text.empty()) {
    out.lines.clear();
    out.bounds = {};
  } else {
    out.bounds = {minX, 0, maxX - minX, static_cast<float>(out.lines.size()) * out.lineHeight};
  }
  return out;
}

}  // namespace eng
