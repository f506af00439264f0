// Interval columns through the OCI: described with the interval type codes and fetched as
// strings in Oracle's form (interval descriptors are not implemented yet).
#include "tests/embedded/oci/e2e_oci_client.h"

namespace oci_e2e {
namespace {

// The fixture adds nothing to DatabaseFixture; it only names the suite.
class IntervalE2e : public DatabaseFixture {};

TEST_F(IntervalE2e, ColumnsDescribeAndFetchAsStrings) {
  auto s = Admin();
  s->Run("create table iv (ym interval year(3) to month, ds interval day to second(3))");
  s->Run(
      "insert into iv values (interval '120-5' year(3) to month, "
      "numtodsinterval(-1.5, 'HOUR'))");
  // The year-month value prints with a sign and a two-digit month, so 120 years 5 months becomes
  // "+120-05".
  EXPECT_EQ(s->Scalar("select ym from iv"), "+120-05");
  // Minus 1.5 hours is minus one hour thirty minutes, shown with a two-digit day and three
  // fractional digits, matching second(3).
  EXPECT_EQ(s->Scalar("select ds from iv"), "-00 01:30:00.000");
  // Subtracting a negative interval adds it: 23:00 plus 1:30 is 00:30 the next day, and 2024 is a
  // leap year, so 28 February rolls to 29 February.
  EXPECT_EQ(s->Scalar("select to_char(timestamp '2024-02-28 23:00:00' - ds, "
                      "'YYYY-MM-DD HH24:MI') from iv"),
            "2024-02-29 00:30");
  OCIStmt* st = s->Prepare("select ym, ds from iv");
  // OCI_DESCRIBE_ONLY with zero iterations describes the select list without fetching any rows.
  ASSERT_EQ(Oci().OCIStmtExecute(s->svc, st, s->err, 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY),
            OCI_SUCCESS)
      << s->ErrorText();
  for (ub4 pos : {1u, 2u}) {
    void* param = nullptr;
    ASSERT_EQ(Oci().OCIParamGet(st, OCI_HTYPE_STMT, s->err, &param, pos), OCI_SUCCESS);
    ub2 type = 0;
    ASSERT_EQ(Oci().OCIAttrGet(param, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, s->err),
              OCI_SUCCESS);
    // Position 1 is the year-month column and position 2 the day-second column.
    EXPECT_EQ(type, pos == 1 ? SQLT_INTERVAL_YM : SQLT_INTERVAL_DS);
    // The parameter descriptor is freed on each pass so that no descriptor outlives the loop.
    Oci().OCIDescriptorFree(param, OCI_DTYPE_PARAM);
  }
  s->Free(st);
}

}  // namespace
}  // namespace oci_e2e
