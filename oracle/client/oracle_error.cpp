/*
 * Turns what a failed client call left behind into the layer's exceptions, and builds the
 * transaction-server error messages. ReadError gets the number and text, through oerhms for a
 * logon data area or OCIErrorGet for a handle. CreateOracleError trims that text into the message,
 * and RaiseOracleError checks the warnings list to choose between throwing EOracleWarning and
 * EOracleError. MTS codes map to short texts through a fixed table.
 */
#include "oracle/client/oracle_error.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "oracle/client/oci_calls.h"
#include "oracle/client/oracle_warnings.h"

namespace {

// Number and text of Source as the client reports them.
void ReadError(const TOracleErrorSource& Source, int& Code, char (&Buffer)[4001]) {
  Code = Source.Code;
  // In OCI7 mode the number is Source.Code as given; only the text is asked for, into a buffer
  // zeroed beforehand.
  if (Source.Lda) {
    std::memset(Buffer, 0, sizeof Buffer);
    // No text is all the client can say here; the number still goes out.
    (void)oci::Oerhms(Source.Lda, Source.Code, Buffer);
    return;
  }
  sb4 number = Source.Code;
  // For a handle, the number read replaces Source.Code unless the call reports an invalid handle,
  // in which case Code keeps Source.Code.
  if (oci::ErrorGet(Source.Handle, Source.HandleType, number, Buffer) != OCI_INVALID_HANDLE)
    Code = number;
}

int ErrorNumber(const TOracleErrorSource& Source) {
  // The OCI7 number needs no call; otherwise the error is read into a scratch buffer and only its
  // number is kept.
  if (Source.Lda) return Source.Code;
  char scratch[4001];
  int code = 0;
  ReadError(Source, code, scratch);
  return code;
}

}  // namespace

std::string CutOracleMessage(const char* Buffer) {
  // strnlen stops at the first NUL or after 1023 bytes, so even a buffer with no NUL in that range
  // yields at most 1023 characters.
  return std::string(Buffer, strnlen(Buffer, kMaxOracleMessageLength));
}

EOracleError CreateOracleError(TOracleSession* Session, TObject* Sender,
                               const TOracleErrorSource& Source) {
  char buffer[4001];
  int code = 0;
  ReadError(Source, code, buffer);
  return EOracleError(CutOracleMessage(buffer), code, Sender, Session);
}

void RaiseOracleError(TOracleSession* Session, const TOracleErrorSource& Source, TObject* Sender) {
  const std::vector<int> warnings = OracleWarnings();
  // The number is read only when the list is non-empty, so with no warnings configured the error
  // is read just once, by CreateOracleError.
  const bool warning = !warnings.empty() && std::find(warnings.begin(), warnings.end(),
                                                      ErrorNumber(Source)) != warnings.end();
  EOracleError error = CreateOracleError(Session, Sender, Source);
  if (warning)
    throw EOracleWarning(error.Message(), error.ErrorCode(), error.Sender(), error.Session());
  throw error;
}

std::string MTSErrorText(int Code) {
  static const std::map<int, const char*> texts = {
      {1001, "no MTXDM.DLL available"},   {1002, "failure to create dispen"},
      {1003, "exceeded max sessions"},    {1004, "invalid OCI Svc ctx"},
      {1005, "can't create new dbiden"},  {2001, "unable to alloc a server"},
      {3001, "invalid server object"},    {3002, "failed attach to Oracle"},
      {3003, "failed detach from db"},    {3004, "failed to start trans."},
      {3005, "OCI set attrib failed"},    {3006, "conn to Oracle broken"},
      {3007, "not attached to Oracle"},   {3008, "alrdy attached to Oracle"},
      {4001, "invalid session object"},   {4002, "failed logon to Oracle"},
      {4003, "failed logoff from db"},    {4004, "no transaction beneath"},
      {4005, "already logged on to db"},  {4006, "not logged on to Oracle"},
      {5001, "RPC context is invalid"},   {5002, "generic communic. error"},
      {5003, "endpoint already connect"}, {5004, "endpoint not connected"},
      {5005, "protocol violation"},       {5006, "timeout accepting conn."},
      {5007, "invalid RPC opcode"},       {5008, "mismatched incarnation#"},
      {5009, "client connect timeout"},   {5010, "synch. send timeout"},
      {5011, "synch. receive timedout"},  {5012, "connection reset by peer"},
      {6001, "invalid args to function"}, {6002, "an object was invalid"},
      {6003, "illegal operation"},        {6004, "memory allocation error"},
      {6005, "synchr. object error"},     {6006, "no Oracle Proxy server"},
      {6007, "session already enlisted"}, {6008, "session is not enlisted"},
      {6009, "illeg on manuenlst sess"},  {6010, "illeg on autoenlst sess"},
      {6011, "error detaching trans."},   {6012, "OCI handle alloc error"},
      {6013, "OCI handle dealloc error"}, {6014, "error exporting trans."},
  };
  const auto it = texts.find(Code);
  return it == texts.end() ? std::string() : it->second;
}

EOracleMTSError CreateMTSError(const std::string& FunctionOrMessage, int Code) {
  if (Code == 0) return EOracleMTSError(FunctionOrMessage, 0);
  // An unknown code still gets the frame: CreateMTSError("Get", 7) gives "MTS error 7: \r\nin
  // function Get".
  return EOracleMTSError("MTS error " + std::to_string(Code) + ": " + MTSErrorText(Code) +
                             "\r\nin function " + FunctionOrMessage,
                         Code);
}
