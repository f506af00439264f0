// TOracleDataSet: the messages of errors met while editing, through the message table and
// OnTranslateMessage.
#include "framework/core/string_utils.h"
#include "oracle/dataset/message_translator.h"
#include "oracle/dataset/oracle_dataset.h"
#include "oracle/query/type_codes.h"
#include "oracle/session/session.h"

std::string TOracleDataSet::TranslateMessage(char Action, int ErrorCode, const std::string& Text) {
  std::string message = WithoutApplicationStack(ErrorCode, Text);
  const std::string constraint = ViolatedConstraint(ErrorCode, Text);
  if (dictionary_.UseMessageTable() && Session() && !Trim(Session()->MessageTable()).empty() &&
      !constraint.empty()) {
    try {
      const std::string chosen = MessageFromTable(MessageTableRows(constraint), Action, ErrorCode);
      if (!chosen.empty()) message = chosen;
    } catch (const std::exception& e) {
      message += "(" + std::string(e.what()) + ")";
    }
  }
  if (OnTranslateMessage) OnTranslateMessage(this, ErrorCode, constraint, Action, message);
  return message;
}

// The constraint's rows of the session's message table. The name comes from a server message, so
// it is bound, never pasted into the statement.
std::vector<TMessageTableRow> TOracleDataSet::MessageTableRows(const std::string& Constraint) {
  if (!message_query_) {
    message_query_ = std::make_unique<TOracleQuery>(nullptr);
    message_query_->SetName("MessageQuery");
  }
  TOracleQuery& query = *message_query_;
  query.SetSession(Session());
  query.DeleteVariables();
  query.SQL()->Clear();
  query.SQL()->Add("select actions, parent_child, error_message from " +
                   Trim(Session()->MessageTable()));
  query.SQL()->Add("where constraint_name = :constraint_name");
  query.SQL()->Add("order by actions");
  query.DeclareVariable("constraint_name", otString);
  query.SetVariable("constraint_name", Variant(Constraint));
  query.Execute();
  std::vector<TMessageTableRow> rows;
  for (; !query.Eof(); query.Next())
    rows.push_back({query.FieldAsString(0), query.FieldAsString(1), query.FieldAsString(2)});
  query.Close();
  return rows;
}
