// Windows code pages of RTF text: the byte of a \'hh escape (or of 8-bit text) in the code page of
// the document (\ansicpg) or of the current font (\fcharset). Pure functions: any thread.
#pragma once

namespace rtf {

// The Unicode character of Byte in CodePage. The single-byte Windows pages 1250 (Central
// European), 1251, 1252, 1253, 1254 and 1257 and UTF-8's ASCII half are known; any other page
// reads as 1252. Bytes a page leaves undefined read as the control character of the same value.
char32_t DecodeByte(int CodePage, unsigned char Byte);

// The code page of a font's \fcharset; DocumentCodePage for ANSI (0) and default (1) and for
// charsets without a single-byte page here. 2 (symbol) gives the pseudo page kSymbolCodePage.
int CharsetCodePage(int Charset, int DocumentCodePage);

// Bytes of a symbol font: the bullet maps to U+2022, the rest reads as 1252.
inline constexpr int kSymbolCodePage = 42;

}  // namespace rtf
