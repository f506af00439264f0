// Which table a record set's SELECT updates, and the alias the statement gives it. Pure
// functions over the text (comments and hints ignored); any thread.
#pragma once

#include <string>

// The name after the statement's top-level FROM, upper-cased, double quotes removed (schema and
// database link stay: "SCOTT.EMP@REMOTE"). A FROM inside a subquery of the select list, a literal
// or a quoted name does not count. An inline view ("from (select … from base) v") is entered and
// the first FROM at its own top level is taken. "TABLE" or "THE" (a collection unnested) comes
// with the parenthesised expression after it, as written: "TABLE(cast(:list as t_list))".
// "" when there is no FROM or no name after it.
std::string UpdatingTableName(const std::string& Sql);

// The alias of UpdatingTable in Sql, as written: the word after the table name behind the
// top-level FROM, or after an inline view's closing parenthesis. A clause word in its place
// (WHERE, ORDER, GROUP, FOR, START, CONNECT, a join, a set operator…) is no alias: then, as
// without a word, UpdatingTable itself is the alias.
std::string TableAlias(const std::string& Sql, const std::string& UpdatingTable);
