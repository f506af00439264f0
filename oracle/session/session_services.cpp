// The session's services for queries, record sets and pools: the probes, the string and number
// limits, the statement cache, message texts, the password change and the connection check.
#include <algorithm>
#include <string>

#include "oracle/client/client_library.h"
#include "oracle/session/session.h"
#include "oracle/session/session_scopes.h"
#include "oracle/session/session_statement.h"

namespace {

constexpr int kUnknownDateFormatLength = 40;

// The probe asks for characters of 4, 3 and 2 bytes; the first that is one character wins.
constexpr const char* kBytesPerCharacterProbe =
    "select length(chr(2000000000)) l4, length(chr(2000000)) l3,  length(chr(20000)) l2 from dual";

std::string DateFormatProbe() {
  std::string text;
  for (int month = 1; month <= 12; ++month) {
    if (month > 1) text += "\nunion all\n";
    text += "select to_char(to_date('10-" + std::to_string(month) +
            "-1999 10:10:10', 'dd-mm-yyyy hh24:mi:ss')) from dual";
  }
  return text;
}

// A probe is a query, whose describe asks the session again: meanwhile the fallback answers.
class TProbing {
 public:
  explicit TProbing(bool& Flag) : flag_(Flag) { flag_ = true; }
  ~TProbing() { flag_ = false; }
  TProbing(const TProbing&) = delete;
  TProbing& operator=(const TProbing&) = delete;

 private:
  bool& flag_;
};

}  // namespace

int TOracleSession::BytesPerCharacterInUse() {
  if (bytes_per_character_cache_ > 0) return bytes_per_character_cache_;
  if (bytes_per_character_ != bcAutoDetect || !connected_ || probing_)
    return bytes_per_character_ == bcAutoDetect ? 1 : int(bytes_per_character_);
  int answer = 1;
  try {
    TProbing probing(probing_);
    auto probe = MakeSessionStatement(this, "BytesPerCharacterQuery");
    probe->Execute(kBytesPerCharacterProbe);
    if (!probe->Eof()) {
      answer = probe->FieldAsInteger(0);
      if (answer == 1) answer = probe->FieldAsInteger(1);
      if (answer == 1) answer = probe->FieldAsInteger(2);
    }
  } catch (const Exception&) {
    answer = 1;
  }
  answer = std::clamp(answer, 1, 4);
  if (connected_) bytes_per_character_cache_ = answer;
  return answer;
}

int TOracleSession::MaxStringSize() {
  const int bytes = connected_ && !oci8_mode_ ? 2000 : 4000;
  return bytes / BytesPerCharacterInUse();
}

int TOracleSession::DateFormatLength() {
  if (date_format_length_cache_ >= 0) return date_format_length_cache_;
  // Not connected: the answer must not outlive the missing connection.
  if (!connected_ || probing_) return kUnknownDateFormatLength;
  int answer = 0;
  try {
    TProbing probing(probing_);
    auto probe = MakeSessionStatement(this, "DateFormatLengthQuery");
    for (probe->Execute(DateFormatProbe()); !probe->Eof(); probe->Next())
      answer = std::max<int>(answer, int(probe->FieldAsString(0).size()));
  } catch (const Exception&) {
    answer = 0;
  }
  if (answer <= 0) answer = kUnknownDateFormatLength;
  date_format_length_cache_ = answer;
  return answer;
}

TNumericMapping TOracleSession::NumericColumnMapping(int Precision, int Scale,
                                                     bool ForceString) const {
  int integer_limit = preferences_.IntegerPrecision();
  if (integer_limit == 0) integer_limit = odbc_ ? 10 : 9;
  return MapNumericColumn(Precision, Scale, ForceString, integer_limit,
                          preferences_.FloatPrecision());
}

bool TOracleSession::StatementCacheInUse() const {
  if (!oci8_mode_ || !OCI92Available()) return false;
  return !Shared() && statement_cache_;
}

std::string TOracleSession::MessageText(int Code) {
  PrepareClientLibrary();
  // OCI8 mode has no logon data area; the client only needs a blank one.
  Lda_Def blank{};
  Lda_Def* lda = oci8_mode_ ? &blank : LogonDataArea();
  char buffer[4001];
  TReentrantLockGuard guard(&lock_, CallsNeedSessionLock());
  // oerhms answers the length of the text, not a status: an unknown number has a text too.
  (void)oci::Oerhms(lda, Code, buffer);
  return buffer;
}

void TOracleSession::ChangePassword(const std::string& NewPassword) {
  PrepareClientLibrary();
  const bool oci8 = connected_ ? oci8_mode_ : !preferences_.UseOCI7() && OCI8Available() && !odbc_;
  if (oci8) {
    TSessionCursor cursor(cursor_);
    // An expired password is changed before there is a session: a server is enough.
    if (!connected_ && !attached_) {
      ApplyConnectString();
      AttachServer();
    }
    oci::PasswordChange(svc_.Get(), err_.Get(), logon_username_, logon_password_, NewPassword,
                        OCI_DEFAULT, Caller());
  } else {
    ExecuteInternalStatement("alter user " + logon_username_ + " identified by " + NewPassword);
  }
  logon_password_ = NewPassword;
}

// 1000 (too many open cursors) and 942 (no dual) still come from a live server.
TCheckConnectionResult TOracleSession::CheckConnection(bool Reconnect) {
  if (connected_) {
    try {
      auto probe = MakeSessionStatement(this, "CheckConnectionQuery");
      probe->Execute("select 'x' from dual");
      return ccOK;
    } catch (const EOracleError& e) {
      if (e.ErrorCode() == 1000 || e.ErrorCode() == 942) return ccOK;
    }
    IgnoringErrors([this] { LogOff(); });
  }
  if (!Reconnect) return ccError;
  try {
    LogOn();
  } catch (const Exception&) {
    return ccError;
  }
  return connected_ ? ccReconnected : ccError;
}
