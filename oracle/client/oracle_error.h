// The exceptions of the data-access layer for failures the client library reports: EOracleError
// (Oracle error number and the client's message, at most 1023 characters), its descendant
// EOracleWarning (raised instead for the numbers of the warnings list), and EOracleMTSError for
// the transaction-server glue. Plus the requirement check that features share. Values; any thread.
#pragma once

#include <string>

#include "framework/core/exceptions.h"
#include "ociapi/oci_types.h"

class TObject;
class TOracleSession;

// What a failed call leaves behind: the error handle in OCI8 mode (or without a session), the
// error number in OCI7 mode.
struct TOracleErrorSource {
  OCIError* Handle = nullptr;
  int Code = 0;
};

class EOracleError : public Exception {
 public:
  EOracleError(std::string Message, int ErrorCode, TObject* Sender, TOracleSession* Session)
      : Exception(std::move(Message)), error_code_(ErrorCode), sender_(Sender), session_(Session) {}
  const char* ClassName() const noexcept override { return "EOracleError"; }

  int ErrorCode() const { return error_code_; }
  TObject* Sender() const { return sender_; }
  TOracleSession* Session() const { return session_; }

 private:
  int error_code_;
  TObject* sender_;
  TOracleSession* session_;
};

class EOracleWarning : public EOracleError {
 public:
  using EOracleError::EOracleError;
  const char* ClassName() const noexcept override { return "EOracleWarning"; }
};

class EOracleMTSError : public Exception {
 public:
  EOracleMTSError(std::string Message, int ErrorCode)
      : Exception(std::move(Message)), error_code_(ErrorCode) {}
  const char* ClassName() const noexcept override { return "EOracleMTSError"; }
  int ErrorCode() const { return error_code_; }

 private:
  int error_code_;
};

inline constexpr int kMaxOracleMessageLength = 1023;

// Asks the client for the number and text of Source (OCIErrorGet, or oerhms in OCI7 mode) and
// builds the error. With a session, releases the session lock once when the calling thread holds
// it (the failing call took it).
EOracleError CreateOracleError(TOracleSession* Session, TObject* Sender,
                               const TOracleErrorSource& Source);
// Raises EOracleWarning when the error number is on the warnings list, EOracleError otherwise.
[[noreturn]] void RaiseOracleError(TOracleSession* Session, const TOracleErrorSource& Source,
                                   TObject* Sender);

// Client text as the error keeps it: up to the first NUL, at most 1023 characters.
std::string CutOracleMessage(const char* Buffer);

enum TOracleRequirement { rqOCI8 = 8, rqOCI9 = 9 };
// Raises Exception with Subject + " requires a session" / " requires a connected session" /
// " requires OCI8 mode, but OCI7 mode is used." (or the Net8 / Oracle Net 9 texts when the client
// lacks that generation).
void CheckOracleRequirement(TOracleSession* Session, const std::string& Subject,
                            TOracleRequirement Level);

// The text of a transaction-server result code ("" for an unknown code).
std::string MTSErrorText(int Code);
// "MTS error <code>: <text>\r\nin function <name>", or just FunctionOrMessage for code 0.
EOracleMTSError CreateMTSError(const std::string& FunctionOrMessage, int Code);
