// The session's services for queries and record sets: the probes, the string and number limits,
// the statement cache and the auto-commit switch.
#include <algorithm>
#include <string>

#include "oracle/client/client_library.h"
#include "oracle/session/session.h"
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

}  // namespace

int TOracleSession::BytesPerCharacterInUse() {
  if (bytes_per_character_cache_ > 0) return bytes_per_character_cache_;
  if (bytes_per_character_ != bcAutoDetect || !connected_)
    return bytes_per_character_ == bcAutoDetect ? 1 : int(bytes_per_character_);
  int answer = 1;
  try {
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
  if (!connected_) return kUnknownDateFormatLength;
  int answer = 0;
  try {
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
  return !shared_ && statement_cache_;
}

void TOracleSession::SetAutoCommit(bool Value) {
  if (auto_commit_ == Value) return;
  auto_commit_ = Value;
  if (connected_ && !oci8_mode_) {
    TReentrantLockGuard guard(&lock_, CallsNeedSessionLock());
    oci::SetAutoCommit7(&lda_, Value, Caller());
  }
}
