// Substitution variables: declared variables of type otSubstitution are not bound but pasted into
// the statement text before it is parsed. Main thread of the query, like its variables.
#pragma once

#include <string>
#include <string_view>

class TVariables;

// Every ":name" of a declared substitution variable (outside literals and comments) replaced,
// colon included, by the variable's text (empty for null); other names are left alone. The text
// is returned unchanged when no substitution variable is declared.
std::string SubstituteVariables(std::string_view Sql, const TVariables& Variables);
