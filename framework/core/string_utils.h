// The framework's string routines (trimming, case mapping, comparison, searching, replacing,
// quoting) over UTF-8 std::string. Positions and counts are 1-based byte positions, as the
// framework's; UTF8Length counts code points. "Ansi" routines are Unicode-aware (simple case
// mapping of the blocks listed in unicode_case.h); the others touch ASCII only. Case-insensitive
// comparisons compare code points after case folding: a stable, locale-independent order, not
// locale collation. Invalid UTF-8 bytes pass through unchanged and compare by byte value.
// Pure functions: any thread.
#pragma once

#include <string>
#include <string_view>

#include "framework/core/flag_set.h"

// Removes leading and/or trailing characters <= ' ' (spaces and control characters).
std::string Trim(std::string_view S);
std::string TrimLeft(std::string_view S);
std::string TrimRight(std::string_view S);

// ASCII-only case mapping: other bytes are left alone.
std::string UpperCase(std::string_view S);
std::string LowerCase(std::string_view S);
// Unicode-aware case mapping of UTF-8 text; invalid bytes are copied unchanged.
std::string AnsiUpperCase(std::string_view S);
std::string AnsiLowerCase(std::string_view S);

// Comparisons return < 0, 0 or > 0.
int CompareStr(std::string_view S1, std::string_view S2);       // byte by byte
int CompareText(std::string_view S1, std::string_view S2);      // ASCII case-insensitive
int AnsiCompareStr(std::string_view S1, std::string_view S2);   // by code point
int AnsiCompareText(std::string_view S1, std::string_view S2);  // by case-folded code point
bool SameText(std::string_view S1, std::string_view S2);
bool AnsiSameText(std::string_view S1, std::string_view S2);

// 1-based byte position of SubStr in S, 0 when absent (or SubStr is empty).
int Pos(std::string_view SubStr, std::string_view S);
// As Pos, starting the search at the 1-based Offset; 0 when Offset is out of range.
int PosEx(std::string_view SubStr, std::string_view S, int Offset = 1);

enum TReplaceFlag { rfReplaceAll, rfIgnoreCase };

using TReplaceFlags = TFlagSet<TReplaceFlag>;

// Replaces the first (or, with rfReplaceAll, every) occurrence of OldPattern; with rfIgnoreCase
// the search is Unicode case-insensitive.
std::string StringReplace(std::string_view S, std::string_view OldPattern,
                          std::string_view NewPattern, TReplaceFlags Flags = {});

// 'text' with embedded quotes doubled.
std::string QuotedStr(std::string_view S);
std::string AnsiQuotedStr(std::string_view S, char Quote);
// Reads a quoted string at the start of Src (doubled quotes become one) and advances Src past
// the closing quote; returns "" and leaves Src alone when Src does not start with Quote. An
// unterminated string returns the rest and leaves Src empty.
std::string AnsiExtractQuotedStr(std::string_view& Src, char Quote);
// The unquoted text when S starts with Quote and the quote is closed (anything after the closing
// quote is dropped); otherwise S unchanged.
std::string AnsiDequotedStr(std::string_view S, char Quote);

std::string StringOfChar(char Ch, int Count);

// Letter or '_' followed by letters, digits, '_' (ASCII); with AllowDots, dot-separated such names.
bool IsValidIdent(std::string_view Ident, bool AllowDots = false);

// Unicode case-insensitive prefix/suffix/substring tests.
bool StartsText(std::string_view SubText, std::string_view Text);
bool EndsText(std::string_view SubText, std::string_view Text);
bool ContainsText(std::string_view Text, std::string_view SubText);
// Case-sensitive variants.
bool StartsStr(std::string_view SubText, std::string_view Text);
bool EndsStr(std::string_view SubText, std::string_view Text);

// Number of code points (each invalid byte counts as one).
int UTF8Length(std::string_view S);
