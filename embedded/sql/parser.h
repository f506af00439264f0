// Parser: recursive-descent parser of the Oracle SQL dialect the embedded engine understands.
// Produces a Stmt tree and the list of bind placeholders in text order. Throws OraError with the
// byte offset of the offending token (ORA-00900, 00904, 00907, 00920, 00923, 00933, 00936…).
// Pure function of the text; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "embedded/sql/ast.h"

namespace ociembedded::sql {

struct BindRef {
  std::string name;  // upper-cased, without the colon
  int offset = 0;    // of the colon
  bool output = false;
};

struct ParseResult {
  StmtP stmt;
  std::vector<BindRef> binds;
};

ParseResult Parse(std::string_view sql);

// OCI_ATTR_STMT_TYPE and OCI_ATTR_SQLFNCODE of a parsed statement.
unsigned StatementTypeOf(const Stmt& stmt);
unsigned FunctionCodeOf(const Stmt& stmt);

// Whether `word` (upper case) is reserved, i.e. can't be an alias or unquoted name.
bool IsReserved(std::string_view word);

}  // namespace ociembedded::sql
