/*
 * Builds the built-in SYS data dictionary from one table of view definitions, kViews. That table
 * drives both the SQLite TEMP views created on each connection and the column descriptions added
 * to a catalog snapshot, so the two keep the same names and columns. Each entry with an owner
 * column and an ALL_ name yields three views: DBA_ holds the full body, ALL_ filters it through
 * AllViewFilter, and USER_ drops the owner column and keeps the session user's rows. Column specs
 * are compact "NAME:TYPE" strings turned into CatColumn lists by ParseColumns. CreateCatalogTables
 * creates the ora$ tables that the view bodies read.
 */
#include "embedded/engine/dictionary.h"

#include <cstdlib>
#include <sstream>

#include "embedded/engine/privilege_dictionary.h"
#include "embedded/engine/sqlite_util.h"

namespace ociembedded {
namespace {

// One ALL_ view: its columns ("NAME:V128", N number, D date, L long) and its body over the
// catalog tables. The USER_ view is the same without the owner column, filtered on the user.
struct View {
  // The view's name, which begins with ALL_ when USER_ and DBA_ variants are derived from it.
  const char* name;
  const char* owner_column;  // nullptr: no USER_ variant derived by filtering
  // Comma-separated "NAME:TYPE" items in select-list order, giving both the SQLite view's column
  // names and the described columns.
  const char* columns;
  // The SELECT over the catalog tables; nullptr means TabColumnsBody supplies it.
  const char* body;
};

// SQL for DATA_LENGTH. Fixed byte sizes by type: NUMBER and FLOAT 22, DATE 7, zoned timestamps 13,
// other timestamps 11, LONG and LONG RAW 0, other LOBs 4000, BFILE 530. National types double the
// declared length, and char-semantics columns multiply it by ora_max_char_bytes(). TIMESTAMP WITH
// LOCAL TIME ZONE is excluded from the 13 by the NOT LIKE and falls through to 11. If
// ora_max_char_bytes() returns 4, VARCHAR2(10 CHAR) reports 40.
const char* const kDataLength =
    "CASE WHEN c.type IN ('NUMBER','FLOAT') THEN 22 WHEN c.type = 'DATE' THEN 7 "
    "WHEN c.type LIKE 'TIMESTAMP%ZONE' AND c.type NOT LIKE '%LOCAL%' THEN 13 "
    "WHEN c.type LIKE 'TIMESTAMP%' THEN 11 WHEN c.type IN ('CLOB','NCLOB','BLOB','LONG','LONG "
    "RAW') THEN "
    "CASE WHEN c.type LIKE 'LONG%' THEN 0 ELSE 4000 END WHEN c.type = 'BFILE' THEN 530 "
    "WHEN c.type IN ('NVARCHAR2','NCHAR') THEN c.length * 2 "
    "WHEN c.char_used = 1 THEN c.length * ora_max_char_bytes() ELSE c.length END";

const View kViews[] = {
    {"ALL_DIRECTORIES", nullptr, "OWNER:V128,DIRECTORY_NAME:V128,DIRECTORY_PATH:V4000",
     "SELECT 'SYS', name, path FROM \"ora$directories\" WHERE ora_directory_granted(name)"},
    {"ALL_USERS", nullptr, "USERNAME:V128,USER_ID:N,CREATED:D",
     "SELECT name, user_id, created FROM ora$users"},
    {"DBA_USERS", nullptr,
     "USERNAME:V128,USER_ID:N,ACCOUNT_STATUS:V32,LOCK_DATE:D,EXPIRY_DATE:D,CREATED:D,"
     "AUTHENTICATION_TYPE:V8",
     "SELECT name, user_id, status, NULL, expiry, created, CASE WHEN external = 1 THEN 'EXTERNAL' "
     "ELSE 'PASSWORD' END FROM ora$users"},
    {"USER_USERS", nullptr,
     "USERNAME:V128,USER_ID:N,ACCOUNT_STATUS:V32,LOCK_DATE:D,EXPIRY_DATE:D,CREATED:D",
     "SELECT name, user_id, status, NULL, expiry, created FROM ora$users WHERE name = ora_user()"},
    {"ALL_OBJECTS", "OWNER",
     "OWNER:V128,OBJECT_NAME:V128,OBJECT_ID:N,DATA_OBJECT_ID:N,OBJECT_TYPE:V23,CREATED:D,"
     "LAST_DDL_TIME:D,STATUS:V7,TEMPORARY:V1",
     "SELECT owner, name, obj, obj, type, created, last_ddl, 'VALID', 'N' FROM ora$objects"},
    {"ALL_TABLES", "OWNER",
     "OWNER:V128,TABLE_NAME:V128,TABLESPACE_NAME:V30,STATUS:V8,NUM_ROWS:N,TEMPORARY:V1,NESTED:V3",
     "SELECT owner, name, 'USERS', 'VALID', NULL, 'N', 'NO' FROM ora$objects WHERE type = 'TABLE'"},
    {"ALL_VIEWS", "OWNER", "OWNER:V128,VIEW_NAME:V128,TEXT_LENGTH:N,TEXT:L",
     "SELECT owner, name, length(CAST(text AS BLOB)), text FROM ora$objects WHERE type = 'VIEW'"},
    {"ALL_ERRORS", "OWNER",
     "OWNER:V128,NAME:V128,TYPE:V12,SEQUENCE:N,LINE:N,POSITION:N,TEXT:V4000,ATTRIBUTE:V9,"
     "MESSAGE_NUMBER:N",
     "SELECT o.owner, o.name, o.type, e.sequence, e.line, e.position, e.text, 'ERROR', "
     "CAST(substr(e.text, 5, 5) AS INTEGER) FROM ora$errors e JOIN ora$objects o ON o.obj = "
     "e.obj"},
    // Stored PL/SQL source, one row per line (each with its line break, as Oracle keeps it).
    {"ALL_SOURCE", "OWNER", "OWNER:V128,NAME:V128,TYPE:V12,LINE:N,TEXT:V4000",
     "WITH RECURSIVE src(owner, name, type, line, rest, txt) AS (SELECT owner, name, type, 0, "
     "text || char(10), NULL FROM ora$objects WHERE type IN ('PROCEDURE', 'FUNCTION', 'PACKAGE', "
     "'PACKAGE BODY') UNION ALL "
     "SELECT owner, name, type, line + 1, substr(rest, instr(rest, char(10)) + 1), substr(rest, "
     "1, instr(rest, char(10))) FROM src WHERE rest <> '') "
     "SELECT owner, name, type, line, txt FROM src WHERE line > 0"},
    // Stored units' arguments, unfolded from ora_arguments() (arguments_view.cpp).
    {"ALL_ARGUMENTS", "OWNER",
     "OWNER:V128,OBJECT_NAME:V128,PACKAGE_NAME:V128,OBJECT_ID:N,OVERLOAD:V40,ARGUMENT_NAME:V128,"
     "POSITION:N,SEQUENCE:N,DATA_LEVEL:N,DATA_TYPE:V30,DEFAULTED:V1,IN_OUT:V9,DATA_LENGTH:N,"
     "DATA_PRECISION:N,DATA_SCALE:N,RADIX:N",
     "SELECT o.owner, o.name, NULL, o.obj, NULL, json_extract(a.value, '$.name'), "
     "json_extract(a.value, '$.position'), "
     "a.key + 1, json_extract(a.value, '$.level'), json_extract(a.value, '$.type'), "
     "json_extract(a.value, '$.defaulted'), "
     "json_extract(a.value, '$.in_out'), json_extract(a.value, '$.length'), json_extract(a.value, "
     "'$.precision'), json_extract(a.value, '$.scale'), "
     "json_extract(a.value, '$.radix') FROM ora$objects o, json_each(ora_arguments(o.owner, "
     "o.name)) a "
     "WHERE o.type IN ('PROCEDURE', 'FUNCTION')"},
    {"ALL_TRIGGERS", "OWNER",
     "OWNER:V128,TRIGGER_NAME:V128,TRIGGER_TYPE:V16,TRIGGERING_EVENT:V246,TABLE_OWNER:V128,"
     "BASE_OBJECT_TYPE:V18,TABLE_NAME:V128,COLUMN_NAME:V4000,REFERENCING_NAMES:V422,"
     "WHEN_CLAUSE:V4000,STATUS:V8,DESCRIPTION:V4000,ACTION_TYPE:V11,TRIGGER_BODY:L",
     "SELECT o.owner, o.name, t.trigger_type, t.triggering_event, b.owner, b.type, b.name, NULL, "
     "t.referencing_names, t.when_clause, t.status, t.description, 'PL/SQL', t.body "
     "FROM ora$triggers t JOIN ora$objects o ON o.obj = t.obj JOIN ora$objects b ON b.obj = "
     "t.table_obj"},
    {"ALL_TAB_COLUMNS", "OWNER",
     "OWNER:V128,TABLE_NAME:V128,COLUMN_NAME:V128,DATA_TYPE:V128,DATA_LENGTH:N,DATA_PRECISION:N,"
     "DATA_SCALE:N,NULLABLE:V1,COLUMN_ID:N,DEFAULT_LENGTH:N,DATA_DEFAULT:L,CHAR_LENGTH:N,CHAR_USED:"
     "V1",
     nullptr},
    {"ALL_TAB_COMMENTS", "OWNER", "OWNER:V128,TABLE_NAME:V128,TABLE_TYPE:V11,COMMENTS:V4000",
     "SELECT owner, name, type, comments FROM ora$objects WHERE type IN ('TABLE','VIEW')"},
    {"ALL_COL_COMMENTS", "OWNER", "OWNER:V128,TABLE_NAME:V128,COLUMN_NAME:V128,COMMENTS:V4000",
     "SELECT o.owner, o.name, c.name, c.comments FROM ora$columns c JOIN ora$objects o ON o.obj = "
     "c.obj"},
    {"ALL_CONSTRAINTS", "OWNER",
     "OWNER:V128,CONSTRAINT_NAME:V128,CONSTRAINT_TYPE:V1,TABLE_NAME:V128,SEARCH_CONDITION:L,"
     "R_OWNER:V128,R_CONSTRAINT_NAME:V128,DELETE_RULE:V9,STATUS:V8,DEFERRABLE:V14,DEFERRED:V9,"
     "VALIDATED:V13,GENERATED:V14,INDEX_NAME:V128",
     "SELECT k.owner, k.name, k.type, o.name, k.search_condition, k.r_owner, k.r_name, "
     "k.delete_rule, k.status, 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', k.generated, "
     "CASE WHEN k.type IN ('P','U') THEN k.name END "
     "FROM ora$constraints k JOIN ora$objects o ON o.obj = k.obj"},
    {"ALL_CONS_COLUMNS", "OWNER",
     "OWNER:V128,CONSTRAINT_NAME:V128,TABLE_NAME:V128,COLUMN_NAME:V4000,POSITION:N",
     "SELECT cc.owner, cc.name, o.name, cc.column_name, "
     "CASE WHEN k.type = 'C' THEN NULL ELSE cc.position END FROM ora$cons_columns cc "
     "JOIN ora$constraints k ON k.owner = cc.owner AND k.name = cc.name "
     "JOIN ora$objects o ON o.obj = k.obj"},
    {"ALL_SEQUENCES", "SEQUENCE_OWNER",
     "SEQUENCE_OWNER:V128,SEQUENCE_NAME:V128,MIN_VALUE:N,MAX_VALUE:N,INCREMENT_BY:N,CYCLE_FLAG:V1,"
     "ORDER_FLAG:V1,CACHE_SIZE:N,LAST_NUMBER:N",
     "SELECT o.owner, o.name, s.min_value, s.max_value, s.increment_by, "
     "CASE WHEN s.cycle = 1 THEN 'Y' ELSE 'N' END, 'N', s.cache, ora_seq_last(o.obj) "
     "FROM ora$sequences s JOIN ora$objects o ON o.obj = s.obj"},
    {"ALL_SYNONYMS", "OWNER",
     "OWNER:V128,SYNONYM_NAME:V128,TABLE_OWNER:V128,TABLE_NAME:V128,DB_LINK:V128",
     "SELECT o.owner, o.name, s.table_owner, s.table_name, NULL FROM ora$synonyms s "
     "JOIN ora$objects o ON o.obj = s.obj"},
    {"ALL_INDEXES", "OWNER",
     "OWNER:V128,INDEX_NAME:V128,INDEX_TYPE:V27,TABLE_OWNER:V128,TABLE_NAME:V128,TABLE_TYPE:V11,"
     "UNIQUENESS:V9,STATUS:V8",
     "SELECT o.owner, o.name, 'NORMAL', t.owner, t.name, 'TABLE', i.uniqueness, 'VALID' "
     "FROM ora$indexes i JOIN ora$objects o ON o.obj = i.obj JOIN ora$objects t ON t.obj = "
     "i.table_obj"},
    {"ALL_IND_COLUMNS", "INDEX_OWNER",
     "INDEX_OWNER:V128,INDEX_NAME:V128,TABLE_OWNER:V128,TABLE_NAME:V128,COLUMN_NAME:V4000,COLUMN_"
     "POSITION:N,DESCEND:V4",
     "SELECT o.owner, o.name, t.owner, t.name, ic.column_name, ic.position, 'ASC' FROM "
     "ora$ind_columns ic "
     "JOIN ora$indexes i ON i.obj = ic.obj JOIN ora$objects o ON o.obj = i.obj "
     "JOIN ora$objects t ON t.obj = i.table_obj"},
};

// The ALL_TAB_COLUMNS body. DATA_PRECISION appears only for NUMBER and FLOAT with a positive
// precision. DATA_SCALE is null for a stored scale of -127 and holds a timestamp's fractional
// precision. Hidden columns are left out. CHAR_LENGTH is 0 and CHAR_USED null for non-character
// types. DEFAULT_LENGTH counts bytes through the BLOB cast.
std::string TabColumnsBody() {
  return std::string("SELECT o.owner, o.name, c.name, c.type, ") + kDataLength +
         ", CASE WHEN c.type IN ('NUMBER','FLOAT') AND c.precision > 0 THEN c.precision END, "
         "CASE WHEN c.type = 'NUMBER' AND c.scale <> -127 THEN c.scale "
         "WHEN c.type LIKE 'TIMESTAMP%' THEN c.precision END, "
         "CASE WHEN c.nullable = 1 THEN 'Y' ELSE 'N' END, c.column_id, "
         "length(CAST(c.default_text AS BLOB)), c.default_text, "
         "CASE WHEN c.type IN ('VARCHAR2','NVARCHAR2','CHAR','NCHAR') THEN c.length ELSE 0 END, "
         "CASE WHEN c.type IN ('VARCHAR2','CHAR') THEN CASE WHEN c.char_used = 1 THEN 'C' ELSE 'B' "
         "END "
         "WHEN c.type IN ('NVARCHAR2','NCHAR') THEN 'C' END "
         "FROM ora$columns c JOIN ora$objects o ON o.obj = c.obj WHERE c.hidden = 0";
}

// Column ids run from 1 in spec order. 'V' carries a maximum length, so "V128" becomes text of
// 128. An unrecognised type letter leaves CatColumn's default type.
std::vector<CatColumn> ParseColumns(const std::string& spec) {
  std::vector<CatColumn> cols;
  std::stringstream ss(spec);
  std::string item;
  int id = 0;
  while (std::getline(ss, item, ',')) {
    CatColumn c;
    size_t colon = item.find(':');
    c.name = item.substr(0, colon);
    std::string t = item.substr(colon + 1);
    c.id = ++id;
    switch (t[0]) {
      case 'V':
        c.type = SqlType::Text(std::atoi(t.c_str() + 1));
        break;
      case 'N':
        c.type = SqlType::Of(TypeKind::Number);
        break;
      case 'D':
        c.type = SqlType::Of(TypeKind::Date);
        break;
      case 'L':
        c.type = SqlType::Of(TypeKind::Long);
        break;
    }
    cols.push_back(std::move(c));
  }
  return cols;
}

// The quoted select list of the USER_ view: every column but the owner column, joined by ", ".
std::string ColumnListWithout(const std::vector<CatColumn>& cols, const std::string& skip) {
  std::string r;
  for (const CatColumn& c : cols) {
    if (c.name == skip) continue;
    if (!r.empty()) r += ", ";
    r += QuoteIdent(c.name);
  }
  return r;
}

// The same removal on the raw spec, which keeps its format: "OWNER:V128,TABLE_NAME:V128" without
// OWNER gives "TABLE_NAME:V128".
std::string ColumnSpecWithout(const char* spec, const std::string& skip) {
  std::string r;
  std::stringstream ss(spec);
  std::string item;
  while (std::getline(ss, item, ',')) {
    if (item.substr(0, item.find(':')) == skip) continue;
    if (!r.empty()) r += ",";
    r += item;
  }
  return r;
}

// Every dictionary object is a built-in SYS view whose SQLite name comes from SqliteName, the same
// name CreateDictionaryViews gives the TEMP view.
void AddObject(Catalog& cat, const std::string& name, std::vector<CatColumn> cols) {
  CatObject o;
  o.owner = "SYS";
  o.name = name;
  o.type = "VIEW";
  o.builtin = true;
  o.columns = std::move(cols);
  o.sqlite_name = SqliteName("SYS", name);
  cat.objects.emplace(Catalog::Key{"SYS", name}, std::move(o));
}

std::string ViewBody(const View& v) { return v.body ? v.body : TabColumnsBody(); }

}  // namespace

// Everything runs in one multi-statement Exec. The INSERT seeds the ora$meta counters used to
// number objects, constraints and users. The trigger table comes from kTriggersTable, the
// definition also used for files that get it later.
void CreateCatalogTables(sqlite3* db) {
  Exec(
      db,
      "CREATE TABLE ora$meta(key TEXT PRIMARY KEY, value);"
      "CREATE TABLE ora$rowid_hwm(obj INTEGER PRIMARY KEY, hwm INTEGER);"
      "CREATE TABLE ora$users(name TEXT PRIMARY KEY, user_id INTEGER, salt TEXT, hash TEXT, "
      "  external INTEGER DEFAULT 0, status TEXT DEFAULT 'OPEN', expiry TEXT, grace_days INTEGER "
      "DEFAULT 7, "
      "  created TEXT, sysdba INTEGER DEFAULT 0, sysoper INTEGER DEFAULT 0);"
      "CREATE TABLE ora$objects(obj INTEGER PRIMARY KEY, owner TEXT, name TEXT, type TEXT, "
      "  created TEXT, last_ddl TEXT, text TEXT, comments TEXT);"
      "CREATE INDEX ora$objects_name ON ora$objects(owner, name);"
      "CREATE TABLE ora$columns(obj INTEGER, column_id INTEGER, name TEXT, type TEXT, length "
      "INTEGER, "
      "  precision INTEGER, scale INTEGER, char_used INTEGER, nullable INTEGER, default_text TEXT, "
      "  comments TEXT, hidden INTEGER DEFAULT 0, PRIMARY KEY(obj, column_id));"
      "CREATE TABLE ora$constraints(owner TEXT, name TEXT, obj INTEGER, type TEXT, "
      "search_condition TEXT, "
      "  r_owner TEXT, r_name TEXT, delete_rule TEXT, status TEXT DEFAULT 'ENABLED', generated "
      "TEXT, "
      "  PRIMARY KEY(owner, name));"
      "CREATE TABLE ora$cons_columns(owner TEXT, name TEXT, column_name TEXT, position INTEGER);"
      "CREATE TABLE ora$sequences(obj INTEGER PRIMARY KEY, min_value INTEGER, max_value INTEGER, "
      "  increment_by INTEGER, cycle INTEGER, cache INTEGER, start_with INTEGER);"
      "CREATE TABLE ora$synonyms(obj INTEGER PRIMARY KEY, table_owner TEXT, table_name TEXT);"
      "CREATE TABLE ora$indexes(obj INTEGER PRIMARY KEY, table_obj INTEGER, uniqueness TEXT);"
      "CREATE TABLE ora$ind_columns(obj INTEGER, column_name TEXT, position INTEGER);"
      "CREATE TABLE \"ora$directories\"(name TEXT PRIMARY KEY, path TEXT);"
      "CREATE TABLE ora$errors(obj INTEGER, sequence INTEGER, line INTEGER, position INTEGER, "
      "  text TEXT);"
      "INSERT INTO ora$meta VALUES('version', 1), ('next_obj', 73000), ('next_cons', 1000),"
      "  ('next_user', 100);");
  Exec(db, kTriggersTable);
}

// ALL_OBJECTS where units can have compile errors (files made before stored units cannot).
constexpr const char* kObjectsWithStatus =
    "SELECT owner, name, obj, obj, type, created, last_ddl, CASE WHEN type IN ('PROCEDURE', "
    "'FUNCTION', 'PACKAGE', 'PACKAGE BODY') AND EXISTS (SELECT 1 FROM ora$errors e WHERE e.obj = "
    "ora$objects.obj) THEN "
    "'INVALID' ELSE 'VALID' END, 'N' FROM ora$objects";

// Builds one script and runs it once. IF NOT EXISTS makes a repeated call on the same connection
// leave existing views as they are. DUAL is a one-row view yielding 'X'.
void CreateDictionaryViews(sqlite3* db) {
  std::string sql = "CREATE TEMP VIEW IF NOT EXISTS \"SYS.DUAL\"(\"DUMMY\") AS SELECT 'X';";
  // kObjectsWithStatus reads ora$errors, so it is used only when that table exists; otherwise
  // ALL_OBJECTS reports every STATUS as 'VALID'.
  const bool errors_table =
      QueryInt(db, "SELECT count(*) FROM sqlite_master WHERE name = 'ora$errors'") > 0;
  for (const View& v : kViews) {
    std::vector<CatColumn> cols = ParseColumns(v.columns);
    std::string names;
    // The spec's names become the view's column list, which renames the body's columns by
    // position.
    for (const CatColumn& c : cols) names += (names.empty() ? "" : ", ") + QuoteIdent(c.name);
    std::string n = v.name;
    bool derived = v.owner_column && n.rfind("ALL_", 0) == 0;
    // The DBA_ view has every row; the ALL_ view only those the session may see.
    std::string full = derived ? "DBA_" + n.substr(4) : n;
    // Under a derived name this body becomes DBA_OBJECTS, so the status logic reaches all three
    // object views.
    std::string body = errors_table && n == "ALL_OBJECTS" ? kObjectsWithStatus : ViewBody(v);
    sql += "CREATE TEMP VIEW IF NOT EXISTS " + SqliteName("SYS", full) + "(" + names + ") AS " +
           body + ";";
    if (derived) {
      // The ALL_ view selects from the DBA_ view, so it must come after it in the script.
      sql += "CREATE TEMP VIEW IF NOT EXISTS " + SqliteName("SYS", v.name) + " AS SELECT * FROM " +
             SqliteName("SYS", full) + " WHERE " + AllViewFilter(n, v.owner_column) + ";";
      // For example, ALL_SEQUENCES gives USER_SEQUENCES without SEQUENCE_OWNER, filtered on
      // SEQUENCE_OWNER = ora_user().
      std::string user_name = "USER_" + n.substr(4);
      sql += "CREATE TEMP VIEW IF NOT EXISTS " + SqliteName("SYS", user_name) + " AS SELECT " +
             ColumnListWithout(cols, v.owner_column) + " FROM " + SqliteName("SYS", v.name) +
             " WHERE " + QuoteIdent(v.owner_column) + " = ora_user();";
    }
  }
  sql += PrivilegeViewsSql();
  // TABS and COLS read the USER_ views made in the loop, so they must follow it.
  sql += "CREATE TEMP VIEW IF NOT EXISTS \"SYS.TABS\" AS SELECT * FROM \"SYS.USER_TABLES\";";
  sql += "CREATE TEMP VIEW IF NOT EXISTS \"SYS.COLS\" AS SELECT * FROM \"SYS.USER_TAB_COLUMNS\";";
  Exec(db, sql);
}

// Adds only the catalog description; any SQLite view behind the name has to be created elsewhere.
void AddDictionaryView(Catalog& cat, const std::string& name, const std::string& columns) {
  AddObject(cat, name, ParseColumns(columns));
}

// Mirrors CreateDictionaryViews for describing. USER_, TABS and COLS omit the owner column, while
// DBA_ has the same columns as ALL_.
void AddDictionaryObjects(Catalog& cat) {
  CatColumn dummy;
  dummy.name = "DUMMY";
  dummy.type = SqlType::Text(1);
  dummy.id = 1;
  AddObject(cat, "DUAL", {dummy});
  for (const View& v : kViews) {
    AddObject(cat, v.name, ParseColumns(v.columns));
    std::string n = v.name;
    if (v.owner_column && n.rfind("ALL_", 0) == 0) {
      AddObject(cat, "USER_" + n.substr(4),
                ParseColumns(ColumnSpecWithout(v.columns, v.owner_column)));
      AddObject(cat, "DBA_" + n.substr(4), ParseColumns(v.columns));
      if (n == "ALL_TABLES")
        AddObject(cat, "TABS", ParseColumns(ColumnSpecWithout(v.columns, v.owner_column)));
      if (n == "ALL_TAB_COLUMNS")
        AddObject(cat, "COLS", ParseColumns(ColumnSpecWithout(v.columns, v.owner_column)));
    }
  }
  AddPrivilegeDictionaryObjects(cat);
}

}  // namespace ociembedded
