// The two 8 x 16 glyph tables of the text screen: 16 bytes a glyph, top row
// first, bit 7 the leftmost pixel. Generated from GNU Unifont (unifont.hex) by
// tools/make_text_fonts.py (target kv_text_fonts rewrites text_fonts.cpp).
#pragma once

#include <cstdint>

// Code page 437, with the box-drawing and shading characters at 176-223.
extern const uint8_t TextFont[256 * 16];
// The Windows-1251 Cyrillic letters: 192-223 upper case, 224-255 lower case,
// 168 upper-case Yo, 184 lower-case yo. Only those 66 glyphs are used.
extern const uint8_t CyrillicFont[256 * 16];
// The Unicode character each TextFont code shows (0 for code 0).
extern const uint16_t TextFontUnicode[256];
