// TOracleDataSet: the record count the server gives, asked once per open or refresh.
#include "oracle/dataset/dataset_messages.h"
#include "oracle/dataset/oracle_dataset.h"
#include "oracle/dataset/statement_split.h"
#include "oracle/query/bind_names.h"

// Wraps the main query's text, hints kept, in "select count(*) from (...)", restoring its
// condition after the keyword SplitStatement found. Only dataset variables whose names occur in
// the new text are declared, so binds that are not in the count statement stay unbound. Cursor
// variables cannot be counted.
int TOracleDataSet::ServerRecordCount() {
  if (cursor_variable_) DatabaseError(odstext::CannotCountCursor, this);
  const TStatementParts parts = SplitStatement(main_query_->SQL()->Text(), cmKeepHints);
  TOracleQuery& query = DMLQuery();
  query.DeleteVariables();
  query.SQL()->Clear();
  query.SQL()->Add("select count(*) from (");
  query.SQL()->Add(parts.Head);
  query.SQL()->Add(parts.Condition.empty() ? ")" : parts.Keyword + " " + parts.Condition + ")");
  for (const TBindName& bind : ScanBindNames(query.SQL()->Text(), false)) {
    const int index = VariableIndex(bind.Name);
    if (index < 0) continue;
    query.DeclareVariable(VariableName(index), VariableType(index));
    query.SetVariable(VariableName(index), GetVariable(VariableName(index)));
  }
  query.Execute();
  const int count = query.FieldAsInteger(0);
  if (!Optimize()) query.Close();
  return count;
}
