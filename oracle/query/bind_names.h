// The bind-name scanner: finds the ":name" bind variables of a SQL text or PL/SQL block, skipping
// string literals and comments. Shared by queries (binding, substitution variables), scripts and
// record sets (master-detail variables). Pure function; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// # $ _ digits, ASCII letters and every byte above 127.
bool IsBindNameChar(unsigned char Char);

struct TBindName {
  std::string Name;  // upper-cased, without the colon
  int Position = 0;  // 1-based byte offset of the colon in the text
};

// Name characters are # $ _ digits, ASCII letters and every byte above 127 (UTF-8 text). The
// character that ends a name is consumed unexamined, and an empty name (":=", "::") is dropped.
// Double-quoted identifiers are not special. A "--" comment ends at the end of its line (LF or
// CR LF); a "/* */" comment at its "*/" (the "*" of the opener never closes it). With
// Duplicates false only the first occurrence of each name is returned.
std::vector<TBindName> ScanBindNames(std::string_view Text, bool Duplicates = true);
