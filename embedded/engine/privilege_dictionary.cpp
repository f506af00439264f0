/*
 * Supplies the privilege dictionary views and the SQL functions that filter them. Each kViews
 * entry holds a view name, a column spec and a SELECT body. PrivilegeViewsSql turns every entry
 * into a CREATE TEMP VIEW under its SYS name, with the body's {G} marker replaced by the kGrants
 * join. AddPrivilegeDictionaryObjects registers the same names and columns in a catalog snapshot.
 * The bodies call ora_holder and ora_role_enabled, which RegisterPrivilegeFunctions defines for
 * each connection over the session's AccessControl, so it must run on a connection before its
 * views are queried.
 */
#include "embedded/engine/privilege_dictionary.h"

#include <sqlite3.h>

#include <map>
#include <sstream>

#include "embedded/engine/access_control.h"
#include "embedded/engine/dictionary.h"
#include "embedded/engine/session_impl.h"

namespace ociembedded {
namespace {

// `columns` is a comma-separated list of NAME:type items. ColumnNames keeps only the names.
struct PrivilegeView {
  const char* name;
  const char* columns;  // as in the dictionary: "NAME:V128", N number
  const char* body;
};

// Object grants with their objects' owners, names and types (directories belong to SYS).
const char* const kGrants =
    "(SELECT p.grantee, coalesce(o.owner, 'SYS') AS owner, coalesce(o.name, p.directory) AS name, "
    "coalesce(o.type, 'DIRECTORY') AS type, p.privilege, p.column_name, p.grantor, "
    "CASE WHEN p.grantable = 1 THEN 'YES' ELSE 'NO' END AS grantable FROM ora$tab_privs p "
    "LEFT JOIN ora$objects o ON o.obj = p.obj WHERE o.obj IS NOT NULL OR p.obj = 0)";

// Builds the SQL text by string-literal concatenation. For example, YESNO("admin_option") becomes
// CASE WHEN admin_option = 1 THEN 'YES' ELSE 'NO' END.
#define YESNO(c) "CASE WHEN " c " = 1 THEN 'YES' ELSE 'NO' END"

// Through {G}, only grants whose object still exists or that are directory grants (obj 0) appear,
// and directories show SYS as their owner. TAB views take rows with no column name and COL views
// take rows with one. USER_ rows need the current user as grantee, owner or grantor. ALL_ views
// also accept any grantee that ora_holder accepts. The ROLE_ views and SESSION_ROLES keep only
// roles enabled in the session.
const PrivilegeView kViews[] = {
    {"DBA_TAB_PRIVS",
     "GRANTEE:V128,OWNER:V128,TABLE_NAME:V128,GRANTOR:V128,PRIVILEGE:V40,GRANTABLE:V3,"
     "HIERARCHY:V3,TYPE:V24",
     "SELECT grantee, owner, name, grantor, privilege, grantable, 'NO', type FROM {G} "
     "WHERE column_name IS NULL"},
    {"USER_TAB_PRIVS",
     "GRANTEE:V128,OWNER:V128,TABLE_NAME:V128,GRANTOR:V128,PRIVILEGE:V40,GRANTABLE:V3,"
     "HIERARCHY:V3,TYPE:V24",
     "SELECT grantee, owner, name, grantor, privilege, grantable, 'NO', type FROM {G} "
     "WHERE column_name IS NULL AND ora_user() IN (grantee, owner, grantor)"},
    {"ALL_TAB_PRIVS",
     "GRANTOR:V128,GRANTEE:V128,TABLE_SCHEMA:V128,TABLE_NAME:V128,PRIVILEGE:V40,GRANTABLE:V3,"
     "HIERARCHY:V3,TYPE:V24",
     "SELECT grantor, grantee, owner, name, privilege, grantable, 'NO', type FROM {G} "
     "WHERE column_name IS NULL AND (ora_holder(grantee) OR ora_user() IN (owner, grantor))"},
    {"DBA_COL_PRIVS",
     "GRANTEE:V128,OWNER:V128,TABLE_NAME:V128,COLUMN_NAME:V128,GRANTOR:V128,PRIVILEGE:V40,"
     "GRANTABLE:V3",
     "SELECT grantee, owner, name, column_name, grantor, privilege, grantable FROM {G} "
     "WHERE column_name IS NOT NULL"},
    {"USER_COL_PRIVS",
     "GRANTEE:V128,OWNER:V128,TABLE_NAME:V128,COLUMN_NAME:V128,GRANTOR:V128,PRIVILEGE:V40,"
     "GRANTABLE:V3",
     "SELECT grantee, owner, name, column_name, grantor, privilege, grantable FROM {G} "
     "WHERE column_name IS NOT NULL AND ora_user() IN (grantee, owner, grantor)"},
    {"ALL_COL_PRIVS",
     "GRANTOR:V128,GRANTEE:V128,TABLE_SCHEMA:V128,TABLE_NAME:V128,COLUMN_NAME:V128,PRIVILEGE:V40,"
     "GRANTABLE:V3",
     "SELECT grantor, grantee, owner, name, column_name, privilege, grantable FROM {G} "
     "WHERE column_name IS NOT NULL AND (ora_holder(grantee) OR ora_user() IN (owner, grantor))"},
    {"DBA_SYS_PRIVS", "GRANTEE:V128,PRIVILEGE:V40,ADMIN_OPTION:V3",
     "SELECT grantee, privilege, " YESNO("admin_option") " FROM ora$sys_privs"},
    {"USER_SYS_PRIVS", "USERNAME:V128,PRIVILEGE:V40,ADMIN_OPTION:V3",
     "SELECT grantee, privilege, " YESNO("admin_option") " FROM ora$sys_privs "
                                                         "WHERE grantee IN (ora_user(), 'PUBLIC')"},
    {"DBA_ROLE_PRIVS", "GRANTEE:V128,GRANTED_ROLE:V128,ADMIN_OPTION:V3,DEFAULT_ROLE:V3",
     "SELECT grantee, role, " YESNO("admin_option") ", " YESNO(
         "default_role") " FROM ora$role_privs"},
    {"USER_ROLE_PRIVS",
     "USERNAME:V128,GRANTED_ROLE:V128,ADMIN_OPTION:V3,DEFAULT_ROLE:V3,OS_GRANTED:V3",
     "SELECT grantee, role, " YESNO("admin_option") ", " YESNO(
         "default_role") ", 'NO' FROM ora$role_privs WHERE grantee IN (ora_user(), 'PUBLIC')"},
    {"ROLE_TAB_PRIVS",
     "ROLE:V128,OWNER:V128,TABLE_NAME:V128,COLUMN_NAME:V128,PRIVILEGE:V40,GRANTABLE:V3",
     "SELECT grantee, owner, name, column_name, privilege, grantable FROM {G} "
     "WHERE ora_role_enabled(grantee)"},
    {"ROLE_SYS_PRIVS", "ROLE:V128,PRIVILEGE:V40,ADMIN_OPTION:V3",
     "SELECT grantee, privilege, " YESNO("admin_option") " FROM ora$sys_privs "
                                                         "WHERE ora_role_enabled(grantee)"},
    {"ROLE_ROLE_PRIVS", "ROLE:V128,GRANTED_ROLE:V128,ADMIN_OPTION:V3",
     "SELECT grantee, role, " YESNO("admin_option") " FROM ora$role_privs "
                                                    "WHERE ora_role_enabled(grantee)"},
    {"SESSION_ROLES", "ROLE:V128", "SELECT name FROM ora$roles WHERE ora_role_enabled(name)"},
    {"SESSION_PRIVS", "PRIVILEGE:V40",
     "SELECT DISTINCT privilege FROM ora$sys_privs WHERE ora_holder(grantee)"},
    {"DBA_ROLES", "ROLE:V128,PASSWORD_REQUIRED:V8,AUTHENTICATION_TYPE:V11",
     "SELECT name, CASE WHEN hash IS NULL THEN 'NO' ELSE 'YES' END, "
     "CASE WHEN hash IS NULL THEN 'NONE' ELSE 'PASSWORD' END FROM ora$roles"},
};

// The column naming the object of each ALL_ view's rows (besides its owner column).
const std::map<std::string, std::string>& ObjectColumns() {
  // Keyed by ALL_ view name. The value is the column AllViewFilter passes as the second argument
  // of ora_may_see.
  static const std::map<std::string, std::string> m = {{"ALL_OBJECTS", "OBJECT_NAME"},
                                                       {"ALL_TABLES", "TABLE_NAME"},
                                                       {"ALL_VIEWS", "VIEW_NAME"},
                                                       {"ALL_ERRORS", "NAME"},
                                                       {"ALL_SOURCE", "NAME"},
                                                       {"ALL_ARGUMENTS", "OBJECT_NAME"},
                                                       {"ALL_TAB_COLUMNS", "TABLE_NAME"},
                                                       {"ALL_TAB_COMMENTS", "TABLE_NAME"},
                                                       {"ALL_COL_COMMENTS", "TABLE_NAME"},
                                                       {"ALL_CONSTRAINTS", "TABLE_NAME"},
                                                       {"ALL_CONS_COLUMNS", "TABLE_NAME"},
                                                       {"ALL_SEQUENCES", "SEQUENCE_NAME"},
                                                       {"ALL_SYNONYMS", "SYNONYM_NAME"},
                                                       {"ALL_INDEXES", "TABLE_NAME"},
                                                       {"ALL_IND_COLUMNS", "TABLE_NAME"},
                                                       {"ALL_TRIGGERS", "TABLE_NAME"}};
  return m;
}

// Replaces every {G} in a copy of the body, not just the first. A body without the marker comes
// back unchanged.
std::string Body(const PrivilegeView& v) {
  std::string b = v.body;
  for (size_t at; (at = b.find("{G}")) != std::string::npos;) b.replace(at, 3, kGrants);
  return b;
}

// For example, "GRANTEE:V128,PRIVILEGE:V40" gives GRANTEE and PRIVILEGE, each passed through
// QuoteIdent and joined by ", ". An item without ':' is kept whole, because find returns npos and
// substr then takes the rest.
std::string ColumnNames(const char* spec) {
  std::string r;
  std::stringstream ss(spec);
  std::string item;
  while (std::getline(ss, item, ','))
    r += (r.empty() ? "" : ", ") + QuoteIdent(item.substr(0, item.find(':')));
  return r;
}

// The session pointer was given as user data to sqlite3_create_function_v2 in
// RegisterPrivilegeFunctions.
SessionImpl* SessionOf(sqlite3_context* c) {
  return static_cast<SessionImpl*>(sqlite3_user_data(c));
}

// A NULL argument reads as the empty string.
std::string Arg(sqlite3_value* v) {
  const unsigned char* t = sqlite3_value_text(v);
  return t ? reinterpret_cast<const char*>(t) : "";
}

// Returns the predicate to SQLite as 1 or 0. Any std::exception becomes an SQL error carrying its
// message, so no C++ exception propagates into SQLite's C code.
template <class F>
void Guarded(sqlite3_context* c, F f) {
  try {
    sqlite3_result_int(c, f() ? 1 : 0);
  } catch (const std::exception& e) {
    sqlite3_result_error(c, e.what(), -1);
  }
}

// Returns true at once for an unrestricted session, the subject's own schema, or PUBLIC. Otherwise
// the name is resolved through up to 16 synonym hops. A name that matches no object but is a key
// of cat.indexes is judged by the index's target object. Anything left unresolved is hidden.
void MaySee(sqlite3_context* c, int, sqlite3_value** v) {
  Guarded(c, [&] {
    SessionImpl& s = *SessionOf(c);
    AccessControl& ac = Access(s);
    std::string owner = Arg(v[0]), name = Arg(v[1]);
    if (ac.Unrestricted() || owner == ac.Subject() || owner == "PUBLIC") return true;
    const Catalog& cat = s.CurrentCatalog();
    const CatObject* o = cat.Find(owner, name);
    for (int depth = 0; o && o->type == "SYNONYM" && depth < 16; ++depth)
      o = cat.Find(o->target_owner, o->target_name);
    if (!o) {
      auto it = cat.indexes.find({owner, name});
      if (it != cat.indexes.end()) o = cat.Find(it->second.target_owner, it->second.target_name);
    }
    return o && ac.Sees(*o);
  });
}

void Holder(sqlite3_context* c, int, sqlite3_value** v) {
  Guarded(c, [&] { return Access(*SessionOf(c)).Holders().count(Arg(v[0])) != 0; });
}

// True when the directory is granted for either READ or WRITE; either privilege is enough to show
// it.
void DirectoryGranted(sqlite3_context* c, int, sqlite3_value** v) {
  Guarded(c, [&] {
    AccessControl& ac = Access(*SessionOf(c));
    return ac.HasDirectory(Arg(v[0]), "READ") || ac.HasDirectory(Arg(v[0]), "WRITE");
  });
}

void RoleEnabled(sqlite3_context* c, int, sqlite3_value** v) {
  Guarded(c, [&] { return Access(*SessionOf(c)).EnabledRoles().count(Arg(v[0])) != 0; });
}

}  // namespace

// No destructor is given, so SQLite keeps only the raw session pointer. The session must therefore
// outlive every statement on `db` that calls these functions.
void RegisterPrivilegeFunctions(sqlite3* db, SessionImpl* session) {
  sqlite3_create_function_v2(db, "ora_may_see", 2, SQLITE_UTF8, session, MaySee, nullptr, nullptr,
                             nullptr);
  sqlite3_create_function_v2(db, "ora_holder", 1, SQLITE_UTF8, session, Holder, nullptr, nullptr,
                             nullptr);
  sqlite3_create_function_v2(db, "ora_role_enabled", 1, SQLITE_UTF8, session, RoleEnabled, nullptr,
                             nullptr, nullptr);
  sqlite3_create_function_v2(db, "ora_directory_granted", 1, SQLITE_UTF8, session, DirectoryGranted,
                             nullptr, nullptr, nullptr);
}

// One string of semicolon-separated statements. IF NOT EXISTS leaves views that already exist
// untouched when the string is run again on the same connection.
std::string PrivilegeViewsSql() {
  std::string sql;
  for (const PrivilegeView& v : kViews)
    sql += "CREATE TEMP VIEW IF NOT EXISTS " + SqliteName("SYS", v.name) + "(" +
           ColumnNames(v.columns) + ") AS " + Body(v) + ";";
  return sql;
}

void AddPrivilegeDictionaryObjects(Catalog& catalog) {
  for (const PrivilegeView& v : kViews) AddDictionaryView(catalog, v.name, v.columns);
}

// For example, ALL_TABLES with owner column OWNER gives ora_may_see("OWNER", "TABLE_NAME"), with
// both names passed through QuoteIdent.
std::string AllViewFilter(const std::string& all_view, const std::string& owner_column) {
  auto it = ObjectColumns().find(all_view);
  // A view not listed shows its owner's rows only.
  std::string object = it == ObjectColumns().end() ? "NULL" : QuoteIdent(it->second);
  return "ora_may_see(" + QuoteIdent(owner_column) + ", " + object + ")";
}

}  // namespace ociembedded
