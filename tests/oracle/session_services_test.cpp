// The session's services against fake clients, with the query layer replaced by a recorder of the
// statements the session sends itself: the settings and their fallbacks, what a logon applies,
// the internal statement's life, the OCI7 auto-commit switch, the connection check and the
// messages of sharing and pooling.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "oracle/session/session.h"
#include "oracle/session/session_statement.h"
#include "tests/oracle/client_library_fixture.h"
#include "tests/support/error_text.h"

namespace {

// What the session's own statements did: "Name: text" per execution, and how many exist.
struct TStatementRecord {
  // One entry per execution in the form "Name: text", in order. Taken() empties it, so each
  // assertion sees only what ran since the previous call.
  std::vector<std::string> Executed;
  // Text → error number to raise (0 raises a plain Exception).
  std::map<std::string, int> Failing;
  std::vector<TCursor> Cursors;  // the screen cursor during each execution
  // Made counts constructions and Alive counts the statements not yet destroyed. The tests expect
  // one statement per session and none left after the session goes.
  int Made = 0;
  int Alive = 0;
};

// Stands in for the session's internal statement. Each execution is recorded before any error is
// thrown, so a refused statement still appears in Executed. Reads report no rows.
class TRecordingStatement : public TSessionStatement {
 public:
  TRecordingStatement(TStatementRecord& Record, std::string Name)
      : record_(Record), name_(std::move(Name)) {
    ++record_.Made;
    ++record_.Alive;
  }
  ~TRecordingStatement() override { --record_.Alive; }
  void Execute(const std::string& Text) override {
    record_.Executed.push_back(name_ + ": " + Text);
    // The cursor is sampled while the statement runs, so the cursor test sees what the session
    // showed during each execution.
    record_.Cursors.push_back(ScreenCursor());
    const auto failing = record_.Failing.find(Text);
    if (failing == record_.Failing.end()) return;
    // Error number 0 yields an exception that is not an Oracle error. This lets tests check that
    // the fallback and the connection check handle errors that did not come from the server.
    if (failing->second == 0) throw Exception("not from the server");
    // The number from the map becomes the error's ErrorCode, which the tests compare against.
    throw EOracleError("ORA-" + std::to_string(failing->second), failing->second, nullptr, nullptr);
  }
  bool Eof() const override { return true; }
  void Next() override {}
  std::string FieldAsString(int) override { return ""; }
  int FieldAsInteger(int) override { return 0; }

 private:
  TStatementRecord& record_;
  std::string name_;
};

// A fake client whose calls succeed (OCI8: the smart fake; OCI7: the OCI7-only fake), and the
// recorder in place of the query layer.
class SessionServicesTest : public ClientLibraryFixture {
 protected:
  // Replaces the query layer for every statement the session makes for itself. The lambda captures
  // this, and record_ is a fixture member that outlives every session made in a test.
  void SetUp() override {
    ClientLibraryFixture::SetUp();
    previous_ = SetSessionStatementFactory([this](TOracleSession*, const std::string& Name) {
      return std::unique_ptr<TSessionStatement>(new TRecordingStatement(record_, Name));
    });
  }
  // Restores the previous factory before the base teardown, so later suites get the real query
  // layer again.
  void TearDown() override {
    SetSessionStatementFactory(previous_);
    ClientLibraryFixture::TearDown();
  }
  // true picks the smart fake for OCI8 mode; false picks the OCI7-only fake, which forces OCI7
  // mode.
  void UseClient(bool OCI8) { SetOCIDLL(OCI8 ? FAKE_CLIENT_SMART : FAKE_CLIENT_OCI7); }
  static void LogOn(TOracleSession& Session) {
    Session.SetLogonUsername("scott/tiger@db");
    Session.LogOn();
  }
  // Returns what ran and clears it in one step.
  std::vector<std::string> Taken() { return std::exchange(record_.Executed, {}); }

  testing_support::ScopedEnv result_{"FAKE_CLIENT_RESULT", "0"};
  TStatementRecord record_;
  TSessionStatementFactory previous_;
};

using Strings = std::vector<std::string>;

// ---- Settings ---------------------------------------------------------------------------------

struct TSettingCase {
  // Set applies the case's value and Unchange sets the option's "unchanged" member. IsSet reads
  // the value back. The two texts are the expected statements per mode; they differ only for the
  // optimizer goal.
  const char* Name;
  std::function<void(TOracleSession&)> Set;
  std::function<void(TOracleSession&)> Unchange;
  std::function<bool(const TOracleSession&)> IsSet;
  std::string OCI8Text;
  std::string OCI7Text;
};

TSettingCase Trace(const char* Name, TSQLTraceOption Value, const char* Text) {
  return {Name,
          [=](TOracleSession& s) { s.SetSQLTrace(Value); },
          [](TOracleSession& s) { s.SetSQLTrace(stUnchanged); },
          [=](const TOracleSession& s) { return s.SQLTrace() == Value; },
          Text,
          Text};
}

// OCI8 mode uses the optimizer_mode name and OCI7 mode uses optimizer_goal. For example,
// Goal("Rule", ogRule, "rule") expects "alter session set optimizer_mode = rule" in OCI8 and
// "alter session set optimizer_goal = rule" in OCI7.
TSettingCase Goal(const char* Name, TOptimizerGoalOption Value, const char* Word) {
  return {Name,
          [=](TOracleSession& s) { s.SetOptimizerGoal(Value); },
          [](TOracleSession& s) { s.SetOptimizerGoal(ogUnchanged); },
          [=](const TOracleSession& s) { return s.OptimizerGoal() == Value; },
          std::string("alter session set optimizer_mode = ") + Word,
          std::string("alter session set optimizer_goal = ") + Word};
}

TSettingCase Isolation(const char* Name, TIsolationLevelOption Value, const char* Text) {
  return {Name,
          [=](TOracleSession& s) { s.SetIsolationLevel(Value); },
          [](TOracleSession& s) { s.SetIsolationLevel(ilUnchanged); },
          [=](const TOracleSession& s) { return s.IsolationLevel() == Value; },
          Text,
          Text};
}

class SettingTest : public SessionServicesTest,
                    public testing::WithParamInterface<std::tuple<TSettingCase, bool>> {};

// The statement goes out when the value changes while connected, and again at every logon; an
// unchanged value and "unchanged" itself send nothing.
TEST_P(SettingTest, SendsItsStatementWhenConnectedAndAtEveryLogon) {
  // oci8 comes from testing::Bool(), so every setting runs against both fakes.
  const auto& [c, oci8] = GetParam();
  UseClient(oci8);
  const std::string expected = "Query: " + (oci8 ? c.OCI8Text : c.OCI7Text);
  TOracleSession session(nullptr);
  LogOn(session);
  EXPECT_EQ(Taken(), Strings{}) << "a default logon sends nothing";
  c.Set(session);
  EXPECT_TRUE(c.IsSet(session));
  EXPECT_EQ(Taken(), Strings{expected});
  // Setting the value already held sends nothing.
  c.Set(session);
  EXPECT_EQ(Taken(), Strings{}) << "unchanged value";
  session.LogOff();
  // The stored value is sent again on the new connection even though it was not set again.
  session.LogOn();
  EXPECT_EQ(Taken(), Strings{expected}) << "applied at logon";
  c.Unchange(session);
  EXPECT_FALSE(c.IsSet(session));
  EXPECT_EQ(Taken(), Strings{}) << "unchanged is never sent";
  session.LogOff();
  // A change while disconnected is kept but not sent.
  c.Set(session);
  EXPECT_EQ(Taken(), Strings{}) << "kept for the next logon";
  EXPECT_TRUE(c.IsSet(session));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingTest,
    testing::Combine(
        testing::Values(Trace("TraceOn", stTrue, "alter session set sql_trace = true"),
                        Trace("TraceOff", stFalse, "alter session set sql_trace = false"),
                        Goal("Choose", ogChoose, "choose"),
                        Goal("FirstRows", ogFirstRows, "first_rows"),
                        Goal("AllRows", ogAllRows, "all_rows"), Goal("Rule", ogRule, "rule"),
                        Isolation("ReadCommitted", ilReadCommitted,
                                  "alter session set isolation_level = read committed"),
                        Isolation("Serializable", ilSerializable,
                                  "alter session set isolation_level = serializable")),
        testing::Bool()),
    [](const auto& info) {
      // For example, "TraceOnOCI8" or "RuleOCI7".
      return std::string(std::get<0>(info.param).Name) +
             (std::get<1>(info.param) ? "OCI8" : "OCI7");
    });

constexpr const char* kGoalRule = "alter session set optimizer_goal = rule";
constexpr const char* kModeRule = "alter session set optimizer_mode = rule";

struct TFallbackCase {
  const char* Name;
  bool OCI8;
  // Statement text mapped to the error number it raises; 0 raises a plain exception. Sent lists
  // the statements expected in order.
  std::map<std::string, int> Failing;
  Strings Sent;
  int RaisedCode;  // -1: nothing raised
};

class OptimizerFallbackTest : public SessionServicesTest,
                              public testing::WithParamInterface<TFallbackCase> {};

// OCI7 mode may talk to a server that knows only one of the two names; whatever the first attempt
// raised, the second decides. A value whose statements all failed is not stored.
TEST_P(OptimizerFallbackTest, GoalThenMode) {
  const TFallbackCase& c = GetParam();
  UseClient(c.OCI8);
  TOracleSession session(nullptr);
  LogOn(session);
  // ogChoose is set first and succeeds, so a refused ogRule can be seen to leave ogChoose in
  // place. The Taken() call discards that first statement.
  session.SetOptimizerGoal(ogChoose);
  Taken();
  // Failures are armed only now, so the earlier ogChoose statement was not affected by them.
  record_.Failing = c.Failing;
  if (c.RaisedCode < 0) {
    session.SetOptimizerGoal(ogRule);
    EXPECT_EQ(session.OptimizerGoal(), ogRule);
  } else {
    try {
      session.SetOptimizerGoal(ogRule);
      ADD_FAILURE() << "no error";
    } catch (const EOracleError& e) {
      EXPECT_EQ(e.ErrorCode(), c.RaisedCode);
    }
    EXPECT_EQ(session.OptimizerGoal(), ogChoose) << "the refused value is not stored";
  }
  EXPECT_EQ(Taken(), c.Sent);
}

// OldNameRefused: the goal name fails with 2248, the mode name then succeeds, and nothing is
// raised. BothRefused raises the second error, 96. OCI8AsksOnce sends only the mode name and
// raises its error without a fallback.
INSTANTIATE_TEST_SUITE_P(
    Table, OptimizerFallbackTest,
    testing::Values(
        TFallbackCase{"OldNameRefused",
                      false,
                      {{kGoalRule, 2248}},
                      {std::string("Query: ") + kGoalRule, std::string("Query: ") + kModeRule},
                      -1},
        TFallbackCase{"AnyFailureFallsBack",
                      false,
                      {{kGoalRule, 0}},
                      {std::string("Query: ") + kGoalRule, std::string("Query: ") + kModeRule},
                      -1},
        TFallbackCase{"BothRefused",
                      false,
                      {{kGoalRule, 2248}, {kModeRule, 96}},
                      {std::string("Query: ") + kGoalRule, std::string("Query: ") + kModeRule},
                      96},
        TFallbackCase{
            "OCI8AsksOnce", true, {{kModeRule, 96}}, {std::string("Query: ") + kModeRule}, 96}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SessionServicesTest, RefusedSettingWhileConnectedKeepsTheOldValue) {
  UseClient(true);
  TOracleSession session(nullptr);
  LogOn(session);
  // The refusal raises an error, the value stays stUnchanged, and the connection stays up.
  record_.Failing["alter session set sql_trace = true"] = 1031;
  EXPECT_THROW(session.SetSQLTrace(stTrue), EOracleError);
  EXPECT_EQ(session.SQLTrace(), stUnchanged);
  EXPECT_TRUE(session.Connected());
}

// A logon applies the waiting settings in a fixed order; one the server refuses ends the logon
// with its error, and every wanted value waits for the next logon.
TEST_F(SessionServicesTest, RefusedPendingSettingFailsTheLogonAndStaysWanted) {
  UseClient(true);
  TOracleSession session(nullptr);
  // Values set before logon send nothing yet, as the check after these three calls confirms.
  session.SetIsolationLevel(ilSerializable);
  session.SetOptimizerGoal(ogAllRows);
  session.SetSQLTrace(stTrue);
  EXPECT_EQ(Taken(), Strings{});
  int after_logon = 0;
  // The counter shows AfterLogOn still runs once although this logon fails.
  session.AfterLogOn = [&](TOracleSession*) { ++after_logon; };
  // Only the optimizer statement is refused. Since the logon applies trace, then optimizer, then
  // isolation, the isolation statement is never sent on the failed attempt.
  record_.Failing["alter session set optimizer_mode = all_rows"] = 2248;
  try {
    LogOn(session);
    ADD_FAILURE() << "the refused setting must fail the logon";
  } catch (const EOracleError& e) {
    EXPECT_EQ(e.ErrorCode(), 2248);
  }
  EXPECT_FALSE(session.Connected());
  EXPECT_EQ(after_logon, 1);
  // The fake's call log shows the server session was ended after the refusal, not left open.
  EXPECT_NE(FakeCalls().find("OCISessionEnd("), std::string::npos) << "the session was ended";
  EXPECT_EQ(Taken(), (Strings{"Query: alter session set sql_trace = true",
                              "Query: alter session set optimizer_mode = all_rows"}));
  EXPECT_EQ(session.SQLTrace(), stTrue);
  EXPECT_EQ(session.OptimizerGoal(), ogAllRows);
  EXPECT_EQ(session.IsolationLevel(), ilSerializable);

  // With failures cleared, the next logon sends all three statements in the same fixed order.
  record_.Failing.clear();
  session.LogOn();
  EXPECT_TRUE(session.Connected());
  EXPECT_EQ(Taken(), (Strings{"Query: alter session set sql_trace = true",
                              "Query: alter session set optimizer_mode = all_rows",
                              "Query: alter session set isolation_level = serializable"}));
}

// One statement object serves every setting and the OCI7 password change, across connections;
// it goes with the session.
TEST_F(SessionServicesTest, InternalStatementIsMadeOnceAndFreedWithTheSession) {
  // The OCI7-only client puts the session in OCI7 mode, where the password change runs as a
  // statement.
  UseClient(false);
  {
    TOracleSession session(nullptr);
    LogOn(session);
    session.SetSQLTrace(stTrue);
    session.SetIsolationLevel(ilReadCommitted);
    session.LogOff();
    session.LogOn();
    session.ChangePassword("lion");
    // Made is 1 after five executions over two connections, so the statement was not remade per
    // setting or per logon.
    EXPECT_EQ(record_.Made, 1);
    EXPECT_EQ(session.LogonPassword(), "lion");
    EXPECT_EQ(Taken(), (Strings{"Query: alter session set sql_trace = true",
                                "Query: alter session set isolation_level = read committed",
                                "Query: alter session set sql_trace = true",
                                "Query: alter session set isolation_level = read committed",
                                "Query: alter user scott identified by lion"}));
  }
  // The session left scope at the closing brace above, and Alive 0 shows its statement was
  // destroyed with it.
  EXPECT_EQ(record_.Alive, 0);
}

// The session's own statements show its busy cursor; the probes run quietly.
TEST_F(SessionServicesTest, InternalStatementShowsTheSessionsCursor) {
  UseClient(true);
  TOracleSession session(nullptr);
  // Auto-detection gives BytesPerCharacterInUse something to ask the server, which is the probe
  // that runs between the two trace changes.
  session.SetBytesPerCharacter(bcAutoDetect);
  session.SetCursor(crSQLWait);
  LogOn(session);
  session.SetSQLTrace(stTrue);
  session.BytesPerCharacterInUse();
  session.SetCursor(crDefault);
  session.SetSQLTrace(stFalse);
  // The first trace change ran under crSQLWait. The middle probe recorded crDefault although the
  // session's cursor was still crSQLWait. The last trace change ran after the cursor was reset to
  // crDefault.
  EXPECT_EQ(record_.Cursors, (std::vector<TCursor>{crSQLWait, crDefault, crDefault}));
  EXPECT_EQ(ScreenCursor(), crDefault);
}

TEST_F(SessionServicesTest, RefusedOCI7PasswordChangeKeepsThePassword) {
  UseClient(false);
  TOracleSession session(nullptr);
  LogOn(session);
  // The password stays "tiger", taken from the logon string, when the server refuses error 28007.
  record_.Failing["alter user scott identified by lion"] = 28007;
  EXPECT_THROW(session.ChangePassword("lion"), EOracleError);
  EXPECT_EQ(session.LogonPassword(), "tiger");
}

// OCI7 mode switches auto-commit on the logon data area, at logon when it is wanted and at once
// when connected; OCI8 mode leaves it to the statements.
TEST_F(SessionServicesTest, AutoCommitSwitchInOCI7Mode) {
  UseClient(false);
  TOracleSession session(nullptr);
  session.SetAutoCommit(true);
  LogOn(session);
  std::string calls = FakeCalls();
  // ocon must appear and come after olog, so auto-commit is switched on only once logged on.
  ASSERT_NE(calls.find("ocon("), std::string::npos) << calls;
  EXPECT_LT(calls.find("olog("), calls.find("ocon(")) << calls;
  session.SetAutoCommit(false);
  // Switching off while connected calls ocof at once.
  EXPECT_NE(FakeCalls().find("ocof("), std::string::npos);
  session.LogOff();
  session.LogOn();
  // Searching from the old log length looks only at calls made since the first snapshot. With
  // auto-commit now off, the new logon makes no ocon call.
  EXPECT_EQ(FakeCalls().find("ocon(", calls.size()), std::string::npos) << "switched off";

  unsetenv("FAKE_CLIENT_CALLS");
  // Making ocon fail shows that a switch while connected reports the client's error.
  testing_support::ScopedEnv failing("FAKE_CLIENT_FAIL", "ocon");
  EXPECT_THROW(session.SetAutoCommit(true), EOracleError);
}

TEST_F(SessionServicesTest, AutoCommitInOCI8ModeCallsNothing) {
  UseClient(true);
  TOracleSession session(nullptr);
  session.SetAutoCommit(true);
  LogOn(session);
  session.SetAutoCommit(false);
  session.SetAutoCommit(true);
  EXPECT_TRUE(session.AutoCommit());
  // In OCI8 mode none of the toggles reaches the OCI7 auto-commit call, and the value is still
  // kept.
  EXPECT_EQ(FakeCalls().find("ocon("), std::string::npos);
}

// ---- Connection check -------------------------------------------------------------------------

struct TCheckCase {
  // ProbeError is the error the probe query raises, and Reconnect is passed to CheckConnection.
  // LogonFails makes OCISessionBegin fail, but only for logons after the setup.
  const char* Name;
  bool Connected;
  int ProbeError;  // -1: the probe succeeds
  bool Reconnect;
  bool LogonFails;
  TCheckConnectionResult Result;
  bool ConnectedAfter;
};

class CheckConnectionTest : public SessionServicesTest,
                            public testing::WithParamInterface<TCheckCase> {};

TEST_P(CheckConnectionTest, Answers) {
  const TCheckCase& c = GetParam();
  UseClient(true);
  TOracleSession session(nullptr);
  session.SetLogonUsername("scott/tiger@db");
  if (c.Connected) session.LogOn();
  if (c.ProbeError >= 0) record_.Failing["select 'x' from dual"] = c.ProbeError;
  std::optional<testing_support::ScopedEnv> failing;
  // Armed after the first logon, so only a reconnect attempt inside CheckConnection can fail.
  if (c.LogonFails) failing.emplace("FAKE_CLIENT_FAIL", "OCISessionBegin");
  EXPECT_EQ(session.CheckConnection(c.Reconnect), c.Result);
  EXPECT_EQ(session.Connected(), c.ConnectedAfter);
  // The probe runs under its own statement name and is checked only for sessions that were
  // connected.
  if (c.Connected) {
    EXPECT_EQ(Taken(), Strings{"CheckConnectionQuery: select 'x' from dual"});
  }
}

// 1000 and 942 still count as a live connection (ccOK) without reconnecting, even when Reconnect
// is true. 3113 and 3114 count as dead. With Reconnect, a dead or never-connected session gives
// ccReconnected, or ccError if the logon fails.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckConnectionTest,
    testing::Values(TCheckCase{"Alive", true, -1, false, false, ccOK, true},
                    TCheckCase{"TooManyCursors", true, 1000, true, false, ccOK, true},
                    TCheckCase{"NoDual", true, 942, false, false, ccOK, true},
                    TCheckCase{"Dead", true, 3113, false, false, ccError, false},
                    TCheckCase{"DeadReconnected", true, 3114, true, false, ccReconnected, true},
                    TCheckCase{"DeadReconnectFails", true, 3113, true, true, ccError, false},
                    TCheckCase{"NotConnected", false, -1, false, false, ccError, false},
                    TCheckCase{"NotConnectedLogsOn", false, -1, true, false, ccReconnected, true},
                    TCheckCase{"NotConnectedLogonFails", false, -1, true, true, ccError, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SessionServicesTest, CheckConnectionPassesOtherErrorsOn) {
  UseClient(true);
  TOracleSession session(nullptr);
  LogOn(session);
  // A failure that is not an Oracle error propagates out of CheckConnection and does not drop the
  // connection.
  record_.Failing["select 'x' from dual"] = 0;
  EXPECT_THROW(session.CheckConnection(true), Exception);
  EXPECT_TRUE(session.Connected());
}

// ---- Sharing and pooling: the messages ----------------------------------------------------------

using testing_support::ErrorText;

TEST_F(SessionServicesTest, ExternalHandlesNeedTheMatchingConnection) {
  UseClient(true);
  TOracleSession session(nullptr), other(nullptr);
  // Before logon, each accessor, and Share too, reports that it needs a matching connection.
  EXPECT_EQ(ErrorText([&] { session.ExternalLDA(); }),
            "ExternalLDA only valid when connected through OCI7");
  EXPECT_EQ(ErrorText([&] { session.ExternalSVC(); }),
            "ExternalSVC only valid when connected through OCI8");
  EXPECT_EQ(ErrorText([&] { session.Share(&other); }),
            "ExternalSVC only valid when connected through OCI8");
  LogOn(session);
  EXPECT_EQ(ErrorText([&] { session.ExternalLDA(); }),
            "ExternalLDA only valid when connected through OCI7");
  // Once connected in OCI8 mode, the external service context is the session's own handle.
  EXPECT_EQ(session.ExternalSVC(), session.ServiceContextHandle());
  other.Preferences()->SetUseOCI7(true);
  // A session whose preferences ask for OCI7 refuses an external OCI8 handle and stays unshared.
  EXPECT_EQ(ErrorText([&] { other.SetExternalSVC(session.ServiceContextHandle()); }),
            "ExternalSVC only valid with OCI8");
  EXPECT_FALSE(other.Shared());
  // Sharing a session with itself is refused without disconnecting it.
  EXPECT_THROW(session.Share(&session), Exception);
  EXPECT_TRUE(session.Connected());
}

TEST_F(SessionServicesTest, ExternalSVCNeedsAnOCI8Client) {
  UseClient(false);
  TOracleSession session(nullptr);
  // The address of a local only supplies a non-null handle. It is refused because the client is
  // OCI7-only.
  int handle = 0;
  EXPECT_EQ(ErrorText([&] { session.SetExternalSVC(reinterpret_cast<OCISvcCtx*>(&handle)); }),
            "ExternalSVC only valid with OCI8");
}

// Without the glue library beside the client a transaction-server logon fails with the loader's
// message as a transaction-server error.
TEST_F(SessionServicesTest, MTSLogonWithoutTheGlueLibrary) {
  UseClient(true);
  TOracleSession session(nullptr);
  session.SetPooling(spMTS);
  session.SetLogonUsername("scott/tiger@db");
  try {
    session.LogOn();
    ADD_FAILURE() << "no glue library here";
  } catch (const EOracleMTSError& e) {
    // The loader's failure surfaces with error code 0 and its message, not as a server error.
    EXPECT_EQ(e.ErrorCode(), 0);
    EXPECT_NE(e.Message().find("Could not locate"), std::string::npos) << e.Message();
  }
  // After the failed MTS logon the session is neither connected, shared nor under MTS control.
  EXPECT_FALSE(session.Connected());
  EXPECT_FALSE(session.Shared());
  EXPECT_FALSE(session.MTSControlled());
}

}  // namespace
