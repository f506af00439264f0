// The record set's built-in BLOB codec: LZSS over a 4096-byte window (binary-tree match search,
// matches of 3 to 60 bytes) with adaptive Huffman coding of literals and match lengths and a fixed
// prefix code for the upper 6 bits of match positions. The code is a 32-bit little-endian signed
// length of the plain bytes followed by the code bits, most significant bit of each byte first.
//
// Every call keeps its working storage to itself, so calls run in parallel without a lock.
// Stored values are outside data: a damaged one raises EReadError "Compressed BLOB data is
// damaged" instead of decoding garbage, and never makes the decoder allocate more than its
// code could possibly describe.
#pragma once

#include <string>
#include <string_view>

#include "framework/core/streams.h"

// Leads a compressed value in the database, in front of the codec's output.
inline constexpr std::string_view kCompressedBlobMarker{"\x91\x00\xA6\x38\x88\xB7\xCC\x1B", 8};

// Codes Source from its position to its end and writes the length field and the code at Dest's
// position; Dest ends right after the code. An empty source gives the length 0 and no code.
// Source ends at its end. A source of 2 GB or more raises EWriteError (the length is 32-bit).
void CompressBlob(TMemoryStream& Source, TMemoryStream& Dest);

// Reads the length field at Source's position and decodes exactly that many bytes to Dest's
// position (Dest grows as needed and ends after them; Source ends after the code bytes used).
// Damaged input raises EReadError and leaves both streams as they were.
void DecompressBlob(TMemoryStream& Source, TMemoryStream& Dest);

// Whether a stored value is in the compressed layout: longer than 7 bytes, led by the marker.
bool IsCompressedBlob(std::string_view Value);

// The stored form of Plain: the marker followed by the codec's output.
std::string CompressedBlobValue(std::string_view Plain);
// The plain bytes of a stored value; a value without the marker is plain already and returned as
// it is. A damaged compressed value raises EReadError.
std::string PlainBlobValue(std::string_view Stored);
