// Gives the session layer its own statements as queries. Compiled into every program that links
// the data-access layer (not into the query library, where an unreferenced object would be left
// out), so that the factory is installed before main.
#include <memory>
#include <string>

#include "oracle/query/query.h"
#include "oracle/session/session_statement.h"

namespace {

class TQuerySessionStatement : public TSessionStatement {
 public:
  TQuerySessionStatement(TOracleSession* Session, const std::string& Name) : query_(nullptr) {
    query_.SetName(Name);
    query_.SetSession(Session);
  }
  void Execute(const std::string& Text) override {
    query_.Clear();
    query_.SQL()->SetText(Text);
    query_.Execute();
  }
  bool Eof() const override { return query_.Eof(); }
  void Next() override { query_.Next(); }
  std::string FieldAsString(int Index) override { return query_.FieldAsString(Index); }
  int FieldAsInteger(int Index) override { return query_.FieldAsInteger(Index); }

 private:
  TOracleQuery query_;
};

const bool kInstalled = [] {
  SetSessionStatementFactory([](TOracleSession* Session, const std::string& Name) {
    return std::unique_ptr<TSessionStatement>(new TQuerySessionStatement(Session, Name));
  });
  return true;
}();

}  // namespace
