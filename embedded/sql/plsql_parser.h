// PlSqlParser: recursive-descent parser of PL/SQL program units — anonymous blocks and
// CREATE [OR REPLACE] PROCEDURE/FUNCTION — over the SQL lexer's tokens. Syntax errors throw
// OraError 6550 in Oracle's form ("ORA-06550: line l, column c:\nPLS-00103: Encountered the
// symbol …") with the parse offset set. Pure function of the text; any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "embedded/sql/plsql_ast.h"

namespace ociembedded::plsql {

std::shared_ptr<const Unit> ParseUnit(std::string_view text);

// "ORA-06550: line l, column c:\n<pls>" for an error at byte `offset` of `text`.
std::string CompileErrorText(std::string_view text, int offset, const std::string& pls);
// Line (1-based) of byte `offset` of `text`.
int LineOf(std::string_view text, int offset);

}  // namespace ociembedded::plsql
