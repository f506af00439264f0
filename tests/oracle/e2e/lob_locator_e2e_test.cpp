// TLOBLocator against the embedded server: locators of stored rows are selected with raw calls on
// the session's handles into the locator's own descriptor, as a query will do.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "oracle/client/oracle_error.h"
#include "oracle/query/lob_locator.h"
#include "oracle/query/type_codes.h"
#include "oracle/query/variables.h"
#include "tests/oracle/e2e/embedded_fixture.h"
#include "tests/oracle/e2e/live_object_variable.h"

namespace {

using testing_support::ErrorText;

// Every test runs with session_ logged on as scott. The raw OCI calls in these helpers do what a
// query does with a locator's slot, so each test can drive TLOBLocator without a query object.
class LOBLocatorTest : public EmbeddedSessionTest {
 protected:
  // Prepares Sql; Bind (when given) binds position 1; Define (when given) defines column 1.
  static void Run(TOracleSession& Session, const std::string& Sql,
                  const std::function<sword(OCIStmt*)>& Prepare) {
    // Run allocates a statement, prepares Sql, lets Prepare bind or define, and executes once.
    // Each step runs only if the step before it succeeded, so status holds the first failure.
    const TOCIEntryPoints& oci = OCIEntryPoints();
    OCIStmt* stmt = nullptr;
    Session.Check(oci.OCIHandleAlloc(Session.EnvironmentHandle(), reinterpret_cast<void**>(&stmt),
                                     OCI_HTYPE_STMT, 0, nullptr));
    sword status = oci.OCIStmtPrepare(stmt, Session.ErrorHandle(),
                                      reinterpret_cast<const OraText*>(Sql.data()),
                                      static_cast<ub4>(Sql.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
    if (status == OCI_SUCCESS) status = Prepare(stmt);
    if (status == OCI_SUCCESS)
      status = oci.OCIStmtExecute(Session.ServiceContextHandle(), stmt, Session.ErrorHandle(), 1, 0,
                                  nullptr, nullptr, OCI_DEFAULT);
    // The handle is freed before Check because Check may throw. A failed step therefore leaves no
    // statement handle behind.
    oci.OCIHandleFree(stmt, OCI_HTYPE_STMT);
    Session.Check(status);
  }

  // The LOB of a one-row query into the locator in use; the indicator goes to Indicator.
  static void Fetch(TOracleSession& Session, const std::string& Sql, TLOBLocator& Locator,
                    int16_t* Indicator = nullptr) {
    // When the caller passes no Indicator, the define still needs an address to write into. The
    // static variable shared by all calls serves that need, and its value is never read.
    static int16_t ignored;
    Run(Session, Sql, [&](OCIStmt* stmt) {
      OCIDefine* define = nullptr;
      // Column 1 is defined into the locator's own descriptor slot, one locator pointer wide, with
      // the locator's type code. Executing the query therefore fills the descriptor that the
      // TLOBLocator then reads and writes.
      return OCIEntryPoints().OCIDefineByPos(
          stmt, &define, Session.ErrorHandle(), 1, Locator.LocatorAddress(), sizeof(OCILobLocator*),
          static_cast<ub2>(Locator.LOBType()), Indicator ? Indicator : &ignored, nullptr, nullptr,
          OCI_DEFAULT);
    });
  }

  // Runs Sql with the locator bound as its first variable.
  static void ExecWith(TOracleSession& Session, const std::string& Sql, TLOBLocator& Locator) {
    Run(Session, Sql, [&](OCIStmt* stmt) {
      OCIBind* bind = nullptr;
      // The same slot is bound as the input of position 1. This is how the temporary LOBs below
      // are inserted into the table.
      return OCIEntryPoints().OCIBindByPos(
          stmt, &bind, Session.ErrorHandle(), 1, Locator.LocatorAddress(), sizeof(OCILobLocator*),
          static_cast<ub2>(Locator.LOBType()), nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    });
  }

  static unsigned long Calls(const char* Name) {
    // The embedded library counts the OCI calls it receives by name. Tests compare the count
    // before and after an action to prove whether a call reached the library.
    return Diagnostic<unsigned long (*)(const char*)>("ociembedded_call_count")(Name);
  }

  static std::string ReadAll(TLOBLocator& Locator) {
    // ReadAll first seeks to the start, because the tests call it after writes that leave the
    // position elsewhere. It then reads Size bytes with a single ReadBuffer.
    Locator.Seek(0, soBeginning);
    std::string bytes(static_cast<size_t>(Locator.Size()), '\0');
    Locator.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
  }

  void SetUp() override {
    EmbeddedSessionTest::SetUp();
    Connect(session_, "scott", "tiger");
  }
  void TearDown() override {
    // session_ is logged off before the base TearDown unloads the client library that owns its
    // handles.
    session_.LogOff();
    EmbeddedSessionTest::TearDown();
  }

  TOracleSession session_{nullptr};
};

TEST_F(LOBLocatorTest, RequirementsTypesAndForms) {
  TOracleSession unconnected(nullptr), oci7(nullptr);
  oci7.Preferences()->SetUseOCI7(true);
  Connect(oci7, "scott", "tiger");
  ASSERT_FALSE(oci7.InOCI8Mode());
  struct {
    TOracleSession* Session;
    int Type;
    const char* Expected;
  } cases[] = {
      {nullptr, otCLOB, "A TLOBLocator instance requires a session"},
      {&unconnected, otBLOB, "A TLOBLocator instance requires a connected session"},
      {&oci7, otBFile, "A TLOBLocator instance requires OCI8 mode, but OCI7 mode is used."},
      {&session_, otString, "Type must be otCLOB, otBLOB or otBFile"},
      {&session_, -otBLOB, "Type must be otCLOB, otBLOB or otBFile"},
  };
  // Each case is checked against both the constructor and CreateTemporary, except the BFILE case.
  // CreateTemporary refuses a BFILE with its own message, checked after the loop. A negated type
  // is taken only for CLOB, so -otBLOB gets the same message as a non-LOB type.
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorText([&] { TLOBLocator l(c.Session, c.Type); }), c.Expected);
    if (c.Type != otBFile) {
      EXPECT_EQ(ErrorText([&] { TLOBLocator::CreateTemporary(c.Session, true, c.Type); }),
                c.Expected);
    }
  }
  EXPECT_EQ(ErrorText([&] { TLOBLocator::CreateTemporary(&session_, true, otBFile); }),
            "Type must be otCLOB or otBLOB");

  // -otCLOB makes a national CLOB. LOBType still reports plain otCLOB, and turning NCLOB off gives
  // the implicit charset form.
  TLOBLocator national(&session_, -otCLOB);
  EXPECT_EQ(national.LOBType(), otCLOB);
  EXPECT_TRUE(national.NCLOB());
  national.SetNCLOB(false);
  EXPECT_EQ(national.CharsetForm(), SQLCS_IMPLICIT);
  // SetNCLOB(true) is refused for BLOB and BFILE. A BFILE locator uses the file descriptor type,
  // and the other two use the LOB type.
  for (int type : {otBLOB, otBFile}) {
    TLOBLocator l(&session_, type);
    EXPECT_EQ(ErrorText([&] { l.SetNCLOB(true); }), "NCLOB property only applicable for CLOB");
    EXPECT_EQ(l.DescriptorType(), type == otBFile ? OCI_DTYPE_FILE : OCI_DTYPE_LOB);
  }
}

TEST_F(LOBLocatorTest, NullLocatorsReadNothingWithoutAServerCall) {
  Exec(session_, "CREATE TABLE t (id NUMBER, c CLOB)");
  Exec(session_, "INSERT INTO t VALUES (1, NULL)");
  Exec(session_, "INSERT INTO t VALUES (2, EMPTY_CLOB())");
  for (int type : {otCLOB, otBLOB, otBFile}) {
    TLOBLocator fresh(&session_, type);
    // A freshly built locator of every type is null. The counters show that Read, Size, a seek to
    // the end and AsString return zero or empty without reaching OCILobRead or OCILobGetLength.
    const unsigned long reads = Calls("OCILobRead"), lengths = Calls("OCILobGetLength");
    char buffer[8];
    EXPECT_TRUE(fresh.IsNull());
    EXPECT_EQ(fresh.Read(buffer, sizeof buffer), 0);
    EXPECT_EQ(fresh.Size(), 0);
    EXPECT_EQ(fresh.Seek(0, soEnd), 0);
    EXPECT_EQ(fresh.AsString(), "");
    EXPECT_EQ(Calls("OCILobRead"), reads);
    EXPECT_EQ(Calls("OCILobGetLength"), lengths);
    EXPECT_FALSE(fresh.IsTemporary());
  }

  TLOBLocator l(&session_, otCLOB);
  int16_t indicator = 0;
  // The locator is given the indicator that the define writes, so it sees the NULL fetch of row 1
  // as -1.
  l.SetIndicator(&indicator);
  Fetch(session_, "SELECT c FROM t WHERE id = 1", l, &indicator);
  EXPECT_EQ(indicator, -1);
  EXPECT_TRUE(l.IsNull());
  EXPECT_EQ(l.Size(), 0);
  // Row 2 holds EMPTY_CLOB(), fetched FOR UPDATE. Its indicator is 0, and it is not null, with
  // size 0.
  Fetch(session_, "SELECT c FROM t WHERE id = 2 FOR UPDATE", l, &indicator);
  EXPECT_EQ(indicator, 0);
  EXPECT_FALSE(l.IsNull()) << "an empty LOB is a value";
  EXPECT_EQ(l.Size(), 0);
  l.Clear();
  EXPECT_EQ(indicator, -1);
  // Clear has set the indicator to -1. Putting it back to 0 shows that IsNull now comes from the
  // uninitialised descriptor and not from the indicator.
  indicator = 0;
  EXPECT_TRUE(l.IsNull()) << "a cleared descriptor is not initialised";
  // Writing to the cleared locator then fails at the server, and the EOracleError names the
  // locator as its Sender.
  try {
    l.WriteBuffer("x", 1);
    ADD_FAILURE() << "a null locator was written";
  } catch (const EOracleError& e) {
    EXPECT_EQ(e.ErrorCode(), 22275);
    EXPECT_EQ(e.Sender(), &l);
  }
}

// The stream over a CLOB and a BLOB: the same moves, the filler of an extension differs.
TEST_F(LOBLocatorTest, ReadWriteSeekAndSize) {
  Exec(session_, "CREATE TABLE t (id NUMBER, c CLOB, b BLOB)");
  // Both columns start as empty LOBs and are fetched FOR UPDATE so that they can be written.
  Exec(session_, "INSERT INTO t VALUES (1, EMPTY_CLOB(), EMPTY_BLOB())");
  struct {
    int Type;
    const char* Column;
    char Filler;
  } cases[] = {{otCLOB, "c", ' '}, {otBLOB, "b", '\0'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Column);
    TLOBLocator l(&session_, c.Type);
    Fetch(session_, std::string("SELECT ") + c.Column + " FROM t FOR UPDATE", l);
    // Trace: the write leaves position 10. Seek 4 and read 3 gives "456" and position 7. Seek -2
    // from the current position gives 5. Reading up to 16 then returns only the 5 bytes left,
    // "56789", and the next read returns 0.
    EXPECT_EQ(l.Write("0123456789", 10), 10);
    EXPECT_EQ(l.Position(), 10);
    EXPECT_EQ(l.Size(), 10);
    EXPECT_EQ(l.Seek(0, soEnd), 10);
    EXPECT_EQ(l.Seek(4, soBeginning), 4);
    char buffer[16] = {};
    EXPECT_EQ(l.Read(buffer, 0), 0);
    EXPECT_EQ(l.Position(), 4);
    EXPECT_EQ(l.Read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "456");
    EXPECT_EQ(l.Seek(-2, soCurrent), 5);
    EXPECT_EQ(l.Read(buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "56789");
    EXPECT_EQ(l.Read(buffer, sizeof buffer), 0) << "at the end";
    // Seek -3 from the end gives 7. A seek before the start throws EStreamError and leaves the
    // position at 7.
    EXPECT_EQ(l.Seek(-3, soEnd), 7);
    EXPECT_THROW(l.Seek(-1, soBeginning), EStreamError);
    EXPECT_EQ(l.Position(), 7);

    l.SetSize(12);  // one filler at offset 12, the server fills offset 11
    // Growing the LOB to 12 keeps the position at 7. The two new bytes are the type's filler: a
    // space in the CLOB and a zero in the BLOB.
    EXPECT_EQ(l.Size(), 12);
    EXPECT_EQ(l.Position(), 7);
    EXPECT_EQ(ReadAll(l), std::string("0123456789") + c.Filler + c.Filler);
    l.Seek(8, soBeginning);
    l.SetSize(4);
    EXPECT_EQ(l.Size(), 4);
    EXPECT_EQ(l.Position(), 4) << "a position past the new end moves to it";
    // Writing "xy" at offset 6 of the 4-byte LOB leaves offsets 4 and 5 as filler. The result is 8
    // bytes: "0123", two fillers, then "xy".
    l.Seek(6, soBeginning);
    l.WriteBuffer("xy", 2);  // past the end: a gap the server fills
    EXPECT_EQ(ReadAll(l), std::string("0123") + c.Filler + c.Filler + "xy");
    EXPECT_THROW(l.SetSize(-1), EStreamError);
  }
  session_.Commit();

  // A second session sees the committed rows. Each column holds 8 bytes, so the lengths sum to 16,
  // and the BLOB's gap holds zeros. AsString leaves the position at the end, 8.
  TOracleSession reader(nullptr);
  Connect(reader, "scott", "tiger");
  EXPECT_EQ(QueryInt(reader, "SELECT DBMS_LOB.GETLENGTH(c) + DBMS_LOB.GETLENGTH(b) FROM t"), 16);
  TLOBLocator b(&reader, otBLOB);
  Fetch(reader, "SELECT b FROM t", b);
  EXPECT_EQ(b.AsString(), std::string("0123\0\0xy", 8));
  EXPECT_EQ(b.Position(), 8);
}

TEST_F(LOBLocatorTest, BinaryBytesRoundTrip) {
  Exec(session_, "CREATE TABLE t (b BLOB)");
  Exec(session_, "INSERT INTO t VALUES (EMPTY_BLOB())");
  // All 256 byte values plus four CR and LF bytes make 260 bytes. After the commit, a fresh
  // locator reads them back unchanged.
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  bytes += "\r\n\n\r";
  {
    TLOBLocator l(&session_, otBLOB);
    Fetch(session_, "SELECT b FROM t FOR UPDATE", l);
    l.SetAsString(bytes);
    session_.Commit();
  }
  TLOBLocator l(&session_, otBLOB);
  Fetch(session_, "SELECT b FROM t", l);
  EXPECT_EQ(l.Size(), 260);
  EXPECT_EQ(l.AsString(), bytes) << "the line-break rule is for CLOBs only";
}

TEST_F(LOBLocatorTest, LineBreaksFollowTheSessionPreference) {
  Exec(session_, "CREATE TABLE t (c CLOB)");
  Exec(session_,
       "INSERT INTO t VALUES ('a' || CHR(10) || 'b' || CHR(13) || 'c' || CHR(13) || CHR(10) || "
       "'d')");
  TLOBLocator l(&session_, otCLOB);
  Fetch(session_, "SELECT c FROM t FOR UPDATE", l);
  // The stored CLOB has an LF, a CR and a CRLF: 8 characters on the server. With the session's
  // default preference, each break reads as CRLF, while Position and Size still count 8.
  EXPECT_EQ(l.AsString(), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(l.Position(), 8) << "positions count the server's characters";
  EXPECT_EQ(l.Size(), 8);
  session_.Preferences()->SetConvertCRLF(false);
  EXPECT_EQ(l.AsString(), "a\nb\rc\r\nd");

  session_.Preferences()->SetConvertCRLF(true);
  // With conversion on, "x\r\ny\r\n" is stored as x, LF, y, LF: 4 characters, no CR, and the
  // second LF at position 4. The old 8-character value is trimmed to the new length, and reading
  // converts back to CRLF.
  l.SetAsString("x\r\ny\r\n");
  EXPECT_EQ(l.Size(), 4) << "the longer old value is trimmed";
  EXPECT_EQ(l.Position(), 4);
  EXPECT_EQ(QueryInt(session_, "SELECT DBMS_LOB.INSTR(c, CHR(13)) FROM t"), 0);
  EXPECT_EQ(QueryInt(session_, "SELECT DBMS_LOB.INSTR(c, CHR(10), 1, 2) FROM t"), 4);
  EXPECT_EQ(l.AsString(), "x\r\ny\r\n");

  session_.Preferences()->SetConvertCRLF(false);
  // With conversion off, "p\r\n" is stored as given: 3 characters with the CR at position 2.
  // Writing an empty string leaves an empty LOB that is not null.
  l.SetAsString("p\r\n");
  EXPECT_EQ(l.Size(), 3);
  EXPECT_EQ(QueryInt(session_, "SELECT DBMS_LOB.INSTR(c, CHR(13)) FROM t"), 2);
  l.SetAsString("");
  EXPECT_EQ(l.Size(), 0);
  EXPECT_FALSE(l.IsNull());
}

TEST_F(LOBLocatorTest, TrimNeverCutsAUtf8Character) {
  Exec(session_, "CREATE TABLE t (c CLOB)");
  Exec(session_, "INSERT INTO t VALUES (EMPTY_CLOB())");
  TLOBLocator l(&session_, otCLOB);
  Fetch(session_, "SELECT c FROM t FOR UPDATE", l);
  // The characters take 1, 2, 3 and 4 bytes, then z. SetSize cuts back to the last whole character
  // at or below the asked size. Asked 5 keeps 3, because the three-byte character spans offsets 3
  // to 5. Asked 9 keeps 6, because the four-byte character spans 6 to 9.
  const std::string text = "a\xC5\xBC\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a ż € 😀 z: 11 bytes
  struct {
    int64_t Asked, Kept;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3},  {5, 3},
               {6, 6}, {7, 6}, {8, 6}, {9, 6}, {10, 10}};
  for (const auto& c : cases) {
    // The text is written again each round because the previous SetSize shortened it.
    l.SetAsString(text);
    l.SetSize(c.Asked);
    EXPECT_EQ(l.Size(), c.Kept) << c.Asked;
    EXPECT_EQ(ReadAll(l), text.substr(0, static_cast<size_t>(c.Kept)));
  }
}

TEST_F(LOBLocatorTest, TemporaryLOBs) {
  Exec(session_, "CREATE TABLE t (id NUMBER, c CLOB, b BLOB)");
  struct {
    int Type;
    bool Cache;
    const char* Insert;
  } cases[] = {{otCLOB, true, "INSERT INTO t (id, c) VALUES (1, :1)"},
               {otCLOB, false, "INSERT INTO t (id, c) VALUES (2, :1)"},
               {-otCLOB, true, "INSERT INTO t (id, c) VALUES (3, :1)"},
               {otBLOB, true, "INSERT INTO t (id, b) VALUES (4, :1)"},
               {otBLOB, false, "INSERT INTO t (id, b) VALUES (5, :1)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Insert);
    const unsigned long frees = Calls("OCILobFreeTemporary");
    {
      // Each temporary LOB is written, read, inserted by binding, and then freed exactly once when
      // its locator goes out of scope.
      auto l = TLOBLocator::CreateTemporary(&session_, c.Cache, c.Type);
      EXPECT_TRUE(l->IsTemporary());
      EXPECT_FALSE(l->IsNull());
      EXPECT_EQ(l->Size(), 0);
      EXPECT_EQ(l->NCLOB(), c.Type == -otCLOB);
      l->SetAsString("line\r\n");
      // ReadAll returns the stored bytes. A CLOB shows the LF that SetAsString stored in place of
      // CRLF, 5 characters, while a BLOB keeps all 6 bytes.
      EXPECT_EQ(ReadAll(*l), c.Type == otBLOB ? "line\r\n" : "line\n");
      ExecWith(session_, c.Insert, *l);
      EXPECT_TRUE(l->IsTemporary()) << "binding leaves the temporary LOB with its locator";
    }
    EXPECT_EQ(Calls("OCILobFreeTemporary"), frees + 1) << "freed with its locator";
  }
  // Three CLOB rows of 5 characters sum to 15, and two BLOB rows of 6 bytes sum to 12. Each insert
  // therefore stored the temporary LOB's content.
  EXPECT_EQ(QueryInt(session_, "SELECT SUM(DBMS_LOB.GETLENGTH(c)) FROM t"), 15);
  EXPECT_EQ(QueryInt(session_, "SELECT SUM(DBMS_LOB.GETLENGTH(b)) FROM t"), 12);

  auto l = TLOBLocator::CreateTemporary(&session_, true, otCLOB);
  l->SetAsString("abc");
  const unsigned long frees = Calls("OCILobFreeTemporary");
  // Clear frees the temporary LOB at once, and the locator is then null and no longer temporary.
  l->Clear();
  EXPECT_EQ(Calls("OCILobFreeTemporary"), frees + 1) << "clearing gives the temporary LOB back";
  EXPECT_TRUE(l->IsNull());
  EXPECT_FALSE(l->IsTemporary());
}

TEST_F(LOBLocatorTest, BFilesAreOpenedByTheFirstReadAndClosedWhenLeft) {
  std::ofstream(dir_.File("data.txt"), std::ios::binary) << "file\ncontents";
  {
    TOracleSession admin(nullptr);
    Connect(admin, "SYSTEM", "manager");
    Exec(admin, "CREATE DIRECTORY lob_dir AS '" + dir_.Path().string() + "'");
    // hidden_dir names the same directory but gets no READ grant, so reading through it fails with
    // a server error.
    Exec(admin, "CREATE DIRECTORY hidden_dir AS '" + dir_.Path().string() + "'");
    Exec(admin, "GRANT READ ON DIRECTORY lob_dir TO scott");
  }
  TLOBLocator f(&session_, otBFile);
  Fetch(session_, "SELECT BFILENAME('LOB_DIR', 'data.txt') FROM dual", f);
  // The file holds 13 bytes. Size and the first Read together open it once, and AsString reads it
  // without a second open.
  const unsigned long opens = Calls("OCILobFileOpen"), closes = Calls("OCILobFileClose");
  EXPECT_EQ(f.Size(), 13);
  char buffer[4];
  EXPECT_EQ(f.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "file");
  EXPECT_EQ(Calls("OCILobFileOpen"), opens + 1);
  EXPECT_EQ(f.AsString(), "file\ncontents") << "the line-break rule is for CLOBs only";
  EXPECT_EQ(Calls("OCILobFileOpen"), opens + 1) << "opened once";
  try {
    // Writing to a BFILE fails with a server error even at position 0.
    f.Seek(0, soBeginning);
    f.WriteBuffer("x", 1);
    ADD_FAILURE() << "a file was written";
  } catch (const EOracleError& e) {
    EXPECT_EQ(e.ErrorCode(), 22286);
  }
  // Pointing the locator at its own slot again closes the file it opened and resets the position
  // to 0. A second UseSlot closes nothing more.
  f.UseSlot(f.LocatorAddress());  // what a query does at the next row
  EXPECT_EQ(Calls("OCILobFileClose"), closes + 1);
  EXPECT_EQ(f.Position(), 0);
  f.UseSlot(nullptr);
  EXPECT_EQ(Calls("OCILobFileClose"), closes + 1) << "closed once";

  {
    // A locator that opened its file by reading closes it when destroyed.
    TLOBLocator g(&session_, otBFile);
    Fetch(session_, "SELECT BFILENAME('LOB_DIR', 'data.txt') FROM dual", g);
    EXPECT_EQ(g.Read(buffer, 4), 4);
  }
  EXPECT_EQ(Calls("OCILobFileClose"), closes + 2) << "destroying closes the file it opened";

  TLOBLocator hidden(&session_, otBFile);
  Fetch(session_, "SELECT BFILENAME('HIDDEN_DIR', 'data.txt') FROM dual", hidden);
  try {
    hidden.Read(buffer, 4);
    ADD_FAILURE() << "a directory without the READ grant was read";
  } catch (const EOracleError& e) {
    EXPECT_EQ(e.ErrorCode(), 22285);
  }
}

TEST_F(LOBLocatorTest, ErrorsOfTheClientAndOfHandles) {
  Exec(session_, "CREATE TABLE t (c CLOB)");
  Exec(session_, "INSERT INTO t VALUES ('abc')");
  session_.Commit();
  TLOBLocator l(&session_, otCLOB);
  Fetch(session_, "SELECT c FROM t", l);  // not locked: readable, not writable
  EXPECT_EQ(l.AsString(), "abc");
  l.Seek(1, soBeginning);
  try {
    l.WriteBuffer("x", 1);
    ADD_FAILURE() << "an unlocked row was written";
  } catch (const EOracleError& e) {
    // The error carries both the locator and its session. The failed write leaves the position
    // where it was.
    EXPECT_EQ(e.ErrorCode(), 22920);
    EXPECT_EQ(e.Sender(), &l);
    EXPECT_EQ(e.Session(), &session_);
  }
  EXPECT_EQ(l.Position(), 1) << "a failed write does not move";

  // A slot holding something other than a LOB descriptor: the client answers "invalid handle".
  OCILobLocator* wrong = reinterpret_cast<OCILobLocator*>(session_.ErrorHandle());
  l.UseSlot(&wrong);
  for (const auto& call :
       std::vector<std::function<void()>>{[&] { l.IsNull(); }, [&] { l.Size(); },
                                          [&] { l.IsTemporary(); }, [&] { l.Write("x", 1); }})
    EXPECT_EQ(ErrorText(call), "TLOBLocator: Invalid handle");
  // Back on its own descriptor, the locator reads "abc" again, so the bad slot left its own state
  // untouched.
  l.UseSlot(nullptr);
  EXPECT_EQ(l.AsString(), "abc");
}

TEST_F(LOBLocatorTest, OutlivingItsSessionFailsCleanly) {
  Exec(session_, "CREATE TABLE t (c CLOB)");
  Exec(session_, "INSERT INTO t VALUES ('abc')");
  session_.Commit();
  std::ofstream(dir_.File("f.txt")) << "file";
  {
    TOracleSession admin(nullptr);
    Connect(admin, "SYSTEM", "manager");
    Exec(admin, "CREATE DIRECTORY lob_dir AS '" + dir_.Path().string() + "'");
    Exec(admin, "GRANT READ ON DIRECTORY lob_dir TO scott");
  }
  // Four locators outlive the session: one fetched and moved to position 2, a temporary BLOB, a
  // BFILE opened by a read, and one pointed at a slot allocated outside it.
  auto session = std::make_unique<TOracleSession>(nullptr);
  Connect(*session, "scott", "tiger");
  TLOBLocator fetched(session.get(), otCLOB);
  Fetch(*session, "SELECT c FROM t", fetched);
  fetched.Seek(2, soBeginning);
  auto temporary = TLOBLocator::CreateTemporary(session.get(), true, otBLOB);
  temporary->SetAsString("bytes");
  TLOBLocator file(session.get(), otBFile);
  Fetch(*session, "SELECT BFILENAME('LOB_DIR', 'f.txt') FROM dual", file);
  char buffer[4];
  ASSERT_EQ(file.Read(buffer, 2), 2);
  // A locator pointed at a slot the session's statement owned.
  TLOBLocator slotted(session.get(), otCLOB);
  OCILobLocator* row = nullptr;
  session->Check(OCIEntryPoints().OCIDescriptorAlloc(
      session->EnvironmentHandle(), reinterpret_cast<void**>(&row), OCI_DTYPE_LOB, 0, nullptr));
  slotted.UseSlot(&row);

  const unsigned long frees = Calls("OCILobFreeTemporary"), closes = Calls("OCILobFileClose");
  (void)OCIEntryPoints().OCIDescriptorFree(row, OCI_DTYPE_LOB);  // the statement goes first
  // Logging off gives back the temporary LOB and closes the open file, as the counters show.
  session->LogOff();
  EXPECT_EQ(Calls("OCILobFreeTemporary"), frees + 1) << "the temporary LOB is given back";
  EXPECT_EQ(Calls("OCILobFileClose"), closes + 1) << "the open file is closed";
  row = reinterpret_cast<OCILobLocator*>(0x10);  // what a freed fetch buffer might hold
  // After the logoff, every operation on every one of the four locators, including Clear and
  // SetAsString, reports an invalid handle.
  for (TLOBLocator* l : {&fetched, temporary.get(), &file, &slotted}) {
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { l->Read(buffer, 1); }, [&] { l->Write("x", 1); }, [&] { l->Size(); },
             [&] { l->Seek(0, soEnd); }, [&] { l->SetSize(0); }, [&] { l->IsNull(); },
             [&] { l->Clear(); }, [&] { l->AsString(); }, [&] { l->SetAsString("x"); }})
      EXPECT_EQ(ErrorText(call), "TLOBLocator: Invalid handle");
  }
  EXPECT_EQ(fetched.Position(), 2) << "the position is the stream's own";
  // Logging the same session object on again does not make the old locators usable.
  Connect(*session, "scott", "tiger");
  EXPECT_EQ(ErrorText([&] { fetched.Size(); }), "TLOBLocator: Invalid handle")
      << "a new logon does not revive the old handles";
  // Destroying the session detaches the locator, so Session() becomes null and calls keep failing
  // with the same message.
  session.reset();
  EXPECT_EQ(fetched.Session(), nullptr);
  EXPECT_EQ(ErrorText([&] { fetched.IsNull(); }), "TLOBLocator: Invalid handle");
}

TEST_F(LOBLocatorTest, ALOBVariableTakesOnlyALiveLocator) {
  // The shared check: a CLOB variable takes the locator's number only while that locator exists.
  ExpectVariableTakesOnlyALiveObject<TLOBLocator>(
      otCLOB, [&] { return std::make_unique<TLOBLocator>(&session_, otCLOB); });
}

}  // namespace

#ifdef OCIEMBEDDED80_LIBRARY
namespace {

TEST_F(EmbeddedSessionTest, LOBLocatorOnAClientWithout81Group) {
  // The library that SetUp loaded is unloaded before OCIDLL names the 8.0 library. Against that
  // library, creating a temporary LOB is refused, while a plain locator still builds, null and not
  // temporary.
  ResetLoader();
  SetOCIDLL(OCIEMBEDDED80_LIBRARY);
  LoadClientLibrary();
  ASSERT_FALSE(OCI81Available());
  TOracleSession session(nullptr);
  Connect(session, "scott", "tiger");
  EXPECT_EQ(ErrorText([&] { TLOBLocator::CreateTemporary(&session, true, otCLOB); }),
            "A Temporary TLOBLocator requires Net8 8.1 or later");
  TLOBLocator l(&session, otCLOB);
  EXPECT_FALSE(l.IsTemporary());
  EXPECT_TRUE(l.IsNull());
}

}  // namespace
#endif
