// TSessionStatement: a statement the session runs for itself — the pending settings, the
// character-width and date-format probes, the connection check, the OCI7 password change. The
// query layer supplies it (a query on the session), so that the session's own statements pass the
// same door as everyone else's while the session layer stays below the query layer. Used by the
// thread that uses the session.
#pragma once

#include <functional>
#include <memory>
#include <string>

class TOracleSession;

class TSessionStatement {
 public:
  virtual ~TSessionStatement() = default;
  // Runs Text; a select leaves its first row current. Raises EOracleError.
  virtual void Execute(const std::string& Text) = 0;
  virtual bool Eof() const = 0;
  virtual void Next() = 0;
  // Column Index (from 0) of the current row.
  virtual std::string FieldAsString(int Index) = 0;
  virtual int FieldAsInteger(int Index) = 0;
};

// Makes a statement named Name ("Query", "BytesPerCharacterQuery", …) on Session.
using TSessionStatementFactory =
    std::function<std::unique_ptr<TSessionStatement>(TOracleSession* Session,
                                                     const std::string& Name)>;

// The query layer installs its factory while the program starts; nullptr removes it. Returns the
// factory it replaces (tests put it back).
TSessionStatementFactory SetSessionStatementFactory(TSessionStatementFactory Factory);
// Raises "The session's own statements need the query layer" when no factory is installed.
std::unique_ptr<TSessionStatement> MakeSessionStatement(TOracleSession* Session,
                                                        const std::string& Name);
