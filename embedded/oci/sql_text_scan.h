// What the client library learns from a SQL text before any server sees it: the bind placeholders
// (`:name`, `:1`, `:"Quoted"`, outside literals, quoted identifiers and comments) and the statement
// type from the leading keyword. Lets OCIStmtPrepare/OCIBindByName answer without a session.
// Stateless functions; usable from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ociembedded::oci {

struct PlaceholderRef {
  std::string name;  // upper-cased unless quoted, without the colon
  int offset = 0;    // of the colon
};

std::vector<PlaceholderRef> ScanPlaceholders(std::string_view sql);

// OCI_ATTR_STMT_TYPE from the first keyword (SELECT and WITH 1, UPDATE 2, DELETE 3, INSERT 4,
// CREATE 5, DROP 6, ALTER 7, BEGIN 8, DECLARE 9, CALL 10, MERGE 16; anything else 0), skipping
// blanks, comments and opening parentheses.
uint16_t StatementTypeOf(std::string_view sql);

// Upper-cases a bind name as given to OCIBindByName (":id" -> "ID"; quoted names keep their case).
std::string NormalizeBindName(std::string_view name);

}  // namespace ociembedded::oci
