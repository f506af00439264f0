// BFILEs through the published calls: directories, BFILENAME in SQL, file locators fetched or
// named with OCILobFileSetName, opening, reading, loading into a LOB, and the file errors.
#include <fstream>

#include "tests/embedded/oci/e2e_lob_test_support.h"

namespace oci_e2e {
namespace {

// SetUp writes a real file into a temporary directory, points directory DOCS at it, and inserts
// four rows: an existing file, a missing file in a known directory, a file in an unknown
// directory, and a null.
class BFiles : public DatabaseFixture {
 protected:
  void SetUp() override {
    s = Admin();
    // Binary mode keeps each newline as one byte, so the file is 8+1+8+1 = 18 bytes.
    std::ofstream(files_.File("notes.txt"), std::ios::binary) << "line one\nline two\n";
    s->Run("create or replace directory docs as '" + files_.Path().string() + "'");
    s->Run("create table f (id number, doc bfile)");
    s->Run("insert into f values (1, bfilename('DOCS', 'notes.txt'))");
    s->Run("insert into f values (2, bfilename('DOCS', 'gone.txt'))");
    s->Run("insert into f values (3, bfilename('NOWHERE', 'notes.txt'))");
    s->Run("insert into f values (4, null)");
  }
  // A failed fetch is only an EXPECT, so the test keeps running with whatever locator it has.
  OCILobLocator* File(int id) {
    OCILobLocator* loc = NewLocator(*s, OCI_DTYPE_FILE);
    EXPECT_EQ(
        SelectLocator(*s, "select doc from f where id = " + std::to_string(id), &loc, SQLT_BFILEE),
        OCI_SUCCESS)
        << s->ErrorText();
    return loc;
  }
  // Members are destroyed in reverse order, so s goes before files_, and the session ends before
  // the temporary directory is removed.
  testing_support::TempDir files_;
  std::unique_ptr<Session> s;
};

TEST_F(BFiles, FetchedFileIsOpenedAndRead) {
  OCILobLocator* f = File(1);
  // flag is preset to 1, so the false result that follows proves the call wrote it.
  boolean flag = 1;
  EXPECT_EQ(Oci().OCILobFileIsOpen(s->svc, s->err, f, &flag), OCI_SUCCESS);
  EXPECT_FALSE(flag);
  EXPECT_EQ(Oci().OCILobFileExists(s->svc, s->err, f, &flag), OCI_SUCCESS);
  EXPECT_TRUE(flag);
  char buf[64];
  // A fetched file locator starts closed, so reading before OCILobFileOpen must fail.
  ub4 amount = 4;
  EXPECT_EQ(Oci().OCILobRead(s->svc, s->err, f, &amount, 1, buf, sizeof buf, nullptr, nullptr, 0,
                             SQLCS_IMPLICIT),
            OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 22289);
  ASSERT_EQ(Oci().OCILobFileOpen(s->svc, s->err, f, OCI_FILE_READONLY), OCI_SUCCESS)
      << s->ErrorText();
  // 18 bytes, as counted when the file was written.
  EXPECT_EQ(LengthOf(*s, f), 18u);
  EXPECT_EQ(ReadAll(*s, f, 5), "line one\nline two\n");
  OraText dir[31], name[256];
  // Both lengths go in as buffer capacities and come back as the number of bytes written.
  ub2 dirlen = sizeof dir, namelen = sizeof name;
  ASSERT_EQ(Oci().OCILobFileGetName(s->env, s->err, f, dir, &dirlen, name, &namelen), OCI_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dir), dirlen), "DOCS");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name), namelen), "notes.txt");
  EXPECT_EQ(Oci().OCILobFileClose(s->svc, s->err, f), OCI_SUCCESS);
  EXPECT_EQ(Oci().OCILobFileIsOpen(s->svc, s->err, f, &flag), OCI_SUCCESS);
  EXPECT_FALSE(flag);
  // ind is preset to 0, so -1 proves that the null row was reported as null.
  sb2 ind = 0;
  OCILobLocator* none = NewLocator(*s, OCI_DTYPE_FILE);
  EXPECT_EQ(SelectLocator(*s, "select doc from f where id = 4", &none, SQLT_BFILEE, &ind),
            OCI_SUCCESS);
  EXPECT_EQ(ind, -1);
}

TEST_F(BFiles, NamedLocatorLoadsIntoLobAndBindsAsValue) {
  OCILobLocator* f = NewLocator(*s, OCI_DTYPE_FILE);
  // The lengths 4 and 9 are the byte counts of "DOCS" and "notes.txt".
  ASSERT_EQ(Oci().OCILobFileSetName(s->env, s->err, &f, T("DOCS"), 4, T("notes.txt"), 9),
            OCI_SUCCESS);
  boolean init = 0;
  EXPECT_EQ(Oci().OCILobLocatorIsInit(s->env, s->err, f, &init), OCI_SUCCESS);
  EXPECT_TRUE(init);
  ASSERT_EQ(Oci().OCILobFileOpen(s->svc, s->err, f, OCI_FILE_READONLY), OCI_SUCCESS)
      << s->ErrorText();
  OCILobLocator* t = NewLocator(*s);
  Oci().OCILobCreateTemporary(s->svc, s->err, t, 0, SQLCS_IMPLICIT, OCI_TEMP_CLOB, 0,
                              OCI_DURATION_SESSION);
  // This loads 8 bytes from file offset 10 into LOB offset 1. Bytes 1 to 8 are "line one" and byte
  // 9 is the newline, so bytes 10 to 17 are "line two".
  ASSERT_EQ(Oci().OCILobLoadFromFile(s->svc, s->err, t, f, 8, 1, 10), OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(ReadAll(*s, t), "line two");
  // 100 bytes from offset 1 runs past the 18-byte file, so the load fails.
  EXPECT_EQ(Oci().OCILobLoadFromFile(s->svc, s->err, t, f, 100, 1, 1), OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 22993);
  // Closing all files also closes f; open is preset to 1, so the false result proves it.
  EXPECT_EQ(Oci().OCILobFileCloseAll(s->svc, s->err), OCI_SUCCESS);
  boolean open = 1;
  EXPECT_EQ(Oci().OCILobFileIsOpen(s->svc, s->err, f, &open), OCI_SUCCESS);
  EXPECT_FALSE(open);
  // Binding the named locator inserts a row that names the same directory and file; the locator
  // fetched back starts closed and must be opened again before it is read.
  ASSERT_EQ(ExecWithLocator(*s, "insert into f values (5, :f)", ":f", &f, SQLT_BFILEE), OCI_SUCCESS)
      << s->ErrorText();
  EXPECT_EQ(s->Scalar("select count(*) from f where id = 5 and doc is not null"), "1");
  OCILobLocator* back = File(5);
  ASSERT_EQ(Oci().OCILobFileOpen(s->svc, s->err, back, OCI_FILE_READONLY), OCI_SUCCESS);
  EXPECT_EQ(ReadAll(*s, back), "line one\nline two\n");
}

TEST_F(BFiles, FileErrors) {
  // Row 2 has a known directory but no file, so open fails while the existence check succeeds and
  // reports false. Row 3 has an unknown directory, so both calls fail.
  struct Case {
    int id;
    int open_error;
    bool exists_fails;
  } cases[] = {{2, 22288, false}, {3, 22285, true}};
  for (const Case& k : cases) {
    OCILobLocator* f = File(k.id);
    EXPECT_EQ(Oci().OCILobFileOpen(s->svc, s->err, f, OCI_FILE_READONLY), OCI_ERROR) << k.id;
    EXPECT_EQ(s->ErrorCode(), k.open_error) << k.id << ": " << s->ErrorText();
    boolean exists = 1;
    sword rc = Oci().OCILobFileExists(s->svc, s->err, f, &exists);
    EXPECT_EQ(rc, k.exists_fails ? OCI_ERROR : OCI_SUCCESS) << k.id;
    if (!k.exists_fails) {
      EXPECT_FALSE(exists);
    }
  }
  OCILobLocator* f = File(1);
  // Mode 2, which is not OCI_FILE_READONLY, is refused with the same code as the bad arguments in
  // the locator tests.
  EXPECT_EQ(Oci().OCILobFileOpen(s->svc, s->err, f, 2), OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 24801);
  ub4 amount = 1;
  char x[] = "x";
  ASSERT_EQ(Oci().OCILobFileOpen(s->svc, s->err, f, OCI_FILE_READONLY), OCI_SUCCESS);
  // Even an opened BFILE rejects writes.
  EXPECT_EQ(Oci().OCILobWrite(s->svc, s->err, f, &amount, 1, x, 1, OCI_ONE_PIECE, nullptr, nullptr,
                              0, SQLCS_IMPLICIT),
            OCI_ERROR);
  OCILobLocator* lob = NewLocator(*s);
  // lob was allocated as a plain LOB locator rather than a file locator, so naming a file through
  // it is refused.
  EXPECT_EQ(Oci().OCILobFileSetName(s->env, s->err, &lob, T("DOCS"), 4, T("notes.txt"), 9),
            OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 24801);
  // The unquoted name in the create statement is stored upper case, which is why bfilename uses
  // 'DOCS'.
  EXPECT_EQ(s->Scalar("select directory_name from all_directories"), "DOCS");
  s->Run("drop directory docs");
  boolean exists = 0;
  // Once its directory is dropped, f, which is still open, fails the existence check with the same
  // code as the unknown-directory row.
  EXPECT_EQ(Oci().OCILobFileExists(s->svc, s->err, f, &exists), OCI_ERROR);
  EXPECT_EQ(s->ErrorCode(), 22285);
}

}  // namespace
}  // namespace oci_e2e
