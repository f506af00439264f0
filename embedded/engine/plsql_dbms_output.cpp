// DBMS_OUTPUT: a per-session line buffer. Disabled until ENABLE; lines become readable once
// ended (PUT_LINE/NEW_LINE); the first PUT after a GET_LINE(S) discards the unread lines.
#include <algorithm>
#include <deque>
#include <string>

#include "embedded/engine/ora_error.h"
#include "embedded/engine/plsql_builtins.h"
#include "embedded/engine/plsql_value_text.h"
#include "embedded/engine/session_impl.h"

namespace ociembedded {
namespace {

// Caps the pending line, meaning the text put since the last line end. The check adds the new text
// to what is pending, so many short PUT calls can also hit the cap.
constexpr size_t kMaxLine = 32767;

// One buffer per session, reached through PackageState. `used` counts the bytes of both ended and
// pending text against `limit`. `lines` holds ended lines oldest first, and the GET procedures
// read them from the front.
struct OutputBuffer {
  bool enabled = false;
  size_t limit = 20000;  // 0: unlimited
  size_t used = 0;
  std::deque<std::string> lines;
  std::string current;
  // Set by GET_LINE and GET_LINES. The next Append drops every unread line and resets `used`
  // before it adds anything. The pending `current` text is kept.
  bool read_since_put = false;
};

OutputBuffer& Buf(SessionImpl& s) { return s.PackageState<OutputBuffer>(); }

// Does nothing while the buffer is disabled. Both overflow checks run before the text is added, so
// a failing call leaves `current` and `used` as they were. Example: with limit 2000 and used 1990,
// a 20-byte PUT gives 2010 > 2000 and raises ORU-10027.
void Append(SessionImpl& s, const std::string& text, bool end_line) {
  OutputBuffer& b = Buf(s);
  if (!b.enabled) return;
  if (b.read_since_put) {
    b.lines.clear();
    b.used = 0;
    b.read_since_put = false;
  }
  if (b.limit && b.used + text.size() > b.limit)
    throw OraError(20000,
                   "ORU-10027: buffer overflow, limit of " + std::to_string(b.limit) + " bytes");
  if (b.current.size() + text.size() > kMaxLine)
    throw OraError(20000, "ORU-10028: line length overflow, limit of 32767 bytes per line");
  b.current += text;
  b.used += text.size();
  // NEW_LINE passes empty text, so it ends the pending line as it stands, or pushes an empty line.
  if (end_line) {
    b.lines.push_back(std::move(b.current));
    b.current.clear();
  }
}

// A NULL argument becomes empty text, so PUT_LINE(NULL) stores an empty line.
std::string Arg(SessionImpl& s, const BuiltinArg& a) {
  return a.value.IsNull() ? std::string() : ValueToText(a.value, s.Context());
}

Value Enable(SessionImpl& s, std::vector<BuiltinArg>& a) {
  OutputBuffer& b = Buf(s);
  b.enabled = true;
  // The limit changes only when BUFFER_SIZE is passed. A NULL size leaves n at 0, which means no
  // limit. Example: 500 becomes 2000, 5000000 becomes 1000000, and 2500.7 is clamped as a double
  // and then truncated to 2500.
  if (a[0].given) {
    // NULL means unlimited; Oracle raises small sizes to 2000 and caps at 1 000 000.
    int64_t n = 0;
    if (!a[0].value.IsNull()) {
      Number x = ValueToNumber(a[0].value);
      n = x.is_int ? std::clamp<int64_t>(x.i, 2000, 1000000)
                   : static_cast<int64_t>(std::clamp(x.d, 2000.0, 1000000.0));
    }
    b.limit = static_cast<size_t>(n);
  }
  return {};
}

Value Disable(SessionImpl& s, std::vector<BuiltinArg>&) {
  // Resets every field to its default, so the buffer is disabled, the limit is back to 20000, and
  // all lines and pending text are dropped.
  Buf(s) = OutputBuffer();
  return {};
}

Value GetLine(SessionImpl& s, std::vector<BuiltinArg>& a) {
  OutputBuffer& b = Buf(s);
  b.read_since_put = true;
  // With no ended line, STATUS is 1 and LINE is NULL. Pending text without a line end is never
  // returned.
  if (b.lines.empty()) {
    a[0].value = Value();
    a[1].value = Value::Integer(1);
    return {};
  }
  // The min keeps `used` from wrapping below zero.
  b.used -= std::min(b.used, b.lines.front().size());
  a[0].value = Value::Text(std::move(b.lines.front()));
  b.lines.pop_front();
  a[1].value = Value::Integer(0);
  return {};
}

Value GetLines(SessionImpl& s, std::vector<BuiltinArg>& a) {
  OutputBuffer& b = Buf(s);
  b.read_since_put = true;
  // A NULL NUMLINES reads nothing. Read lines fill the table from key 1, and NUMLINES returns how
  // many were actually read.
  int64_t want = a[1].value.IsNull() ? 0 : ValueToNumber(a[1].value).i;
  if (a[0].table) a[0].table->clear();
  int64_t got = 0;
  while (got < want && !b.lines.empty()) {
    ++got;
    b.used -= std::min(b.used, b.lines.front().size());
    if (a[0].table) (*a[0].table)[got] = Value::Text(std::move(b.lines.front()));
    b.lines.pop_front();
  }
  a[1].value = Value::Integer(got);
  return {};
}

}  // namespace

void RegisterDbmsOutput() {
  using P = BuiltinParam;
  // Builds one handler per line-end mode. NEW_LINE has no parameters, so `a` is empty and it
  // appends empty text.
  auto text_proc = [](bool end_line) {
    return [end_line](SessionImpl& s, std::vector<BuiltinArg>& a) {
      Append(s, a.empty() ? std::string() : Arg(s, a[0]), end_line);
      return Value();
    };
  };
  RegisterBuiltin({"DBMS_OUTPUT.ENABLE", {P{"BUFFER_SIZE", ParamMode::In, true}}, false, Enable});
  RegisterBuiltin({"DBMS_OUTPUT.DISABLE", {}, false, Disable});
  RegisterBuiltin({"DBMS_OUTPUT.PUT", {P{"A", ParamMode::In, false}}, false, text_proc(false)});
  RegisterBuiltin({"DBMS_OUTPUT.PUT_LINE", {P{"A", ParamMode::In, false}}, false, text_proc(true)});
  RegisterBuiltin({"DBMS_OUTPUT.NEW_LINE", {}, false, text_proc(true)});
  RegisterBuiltin({"DBMS_OUTPUT.GET_LINE",
                   {P{"LINE", ParamMode::Out, false}, P{"STATUS", ParamMode::Out, false}},
                   false,
                   GetLine});
  RegisterBuiltin({"DBMS_OUTPUT.GET_LINES",
                   {P{"LINES", ParamMode::Out, false}, P{"NUMLINES", ParamMode::InOut, false}},
                   false,
                   GetLines});
}

}  // namespace ociembedded
