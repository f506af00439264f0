// Turning an Oracle error met while a record set edits into the message the user sees: the
// application's own text of a RAISE_APPLICATION_ERROR without its call stack, the constraint a
// violation names, and a text chosen from the session's message table by constraint, action and
// side. Pure functions (the record set runs the table's query); any thread.
#pragma once

#include <string>
#include <vector>

// The text without the "ORA-06512" call stack that follows an application error (20000..20999).
std::string WithoutApplicationStack(int ErrorCode, const std::string& Text);

// For unique, check and referential violations (1, 2290, 2291, 2292): the name in the first
// parenthesised "OWNER.NAME" group of Text; "" otherwise.
std::string ViolatedConstraint(int ErrorCode, const std::string& Text);

// One row of a message table: the actions it applies to ("*" for all), the side ("P" parent,
// "C" child, "*" both) and the message.
struct TMessageTableRow {
  std::string Actions;
  std::string ParentChild;
  std::string Message;
};

// The message the rows give for Action (a character of "IUDLCR") and ErrorCode; "" when none does.
// A row naming the action wins over a "*" row; among rows naming it the last one wins.
std::string MessageFromTable(const std::vector<TMessageTableRow>& Rows, char Action, int ErrorCode);
