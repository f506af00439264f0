// The exceptions of the data-access layer for failures the client library reports: EOracleError
// (Oracle error number and the client's message, at most 1023 characters), its descendant
// EOracleWarning (raised instead for the numbers of the warnings list), and EOracleMTSError for
// the transaction-server glue. Building an error needs only its source: the session it names is
// carried along, never asked. Values; any thread.
#pragma once

#include <string>

#include "framework/core/exceptions.h"
#include "ociapi/oci7_data_areas.h"
#include "ociapi/oci_types.h"

class TObject;
class TOracleSession;

// What a failed call leaves behind: a handle to read the error from (the call's error handle in
// OCI8 mode, or the environment when a handle could not be made), or, in OCI7 mode, the error
// number and the logon data area whose client knows its text.
struct TOracleErrorSource {
  void* Handle = nullptr;
  ub4 HandleType = OCI_HTYPE_ERROR;
  Lda_Def* Lda = nullptr;  // set in OCI7 mode
  int Code = 0;            // the number when nothing can be read (OCI7, or no handle)

  static TOracleErrorSource FromHandle(OCIError* Err) { return {Err, OCI_HTYPE_ERROR}; }
  static TOracleErrorSource FromEnvironment(OCIEnv* Env) { return {Env, OCI_HTYPE_ENV}; }
  static TOracleErrorSource FromLogonDataArea(Lda_Def* Lda, int Code) {
    return {nullptr, OCI_HTYPE_ERROR, Lda, Code};
  }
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
// builds the error naming Session and Sender.
EOracleError CreateOracleError(TOracleSession* Session, TObject* Sender,
                               const TOracleErrorSource& Source);
// Raises EOracleWarning when the error number is on the warnings list, EOracleError otherwise.
[[noreturn]] void RaiseOracleError(TOracleSession* Session, const TOracleErrorSource& Source,
                                   TObject* Sender);

// Client text as the error keeps it: up to the first NUL, at most 1023 characters.
std::string CutOracleMessage(const char* Buffer);

// The text of a transaction-server result code ("" for an unknown code).
std::string MTSErrorText(int Code);
// "MTS error <code>: <text>\r\nin function <name>", or just FunctionOrMessage for code 0.
EOracleMTSError CreateMTSError(const std::string& FunctionOrMessage, int Code);
