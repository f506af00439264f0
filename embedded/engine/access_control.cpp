/*
 * Implements the per-session privilege checks. Refresh reloads the grant snapshot when the catalog
 * version moves. On its first run it records the session user and selects the default roles
 * granted to that user or to PUBLIC. Each check first tries Unrestricted and ownership, then
 * grants to the holders (the subject, PUBLIC and, outside definer rights, the enabled roles), then
 * a matching ANY system privilege. Access refreshes the state before returning it. The scope
 * guards below bracket internal statements and definer-rights calls with matching increments and
 * pushes that their destructors undo.
 */
#include "embedded/engine/access_control.h"

#include "embedded/engine/session_impl.h"

namespace ociembedded {
namespace {

// The system privilege that grants `privilege` on every object of `type`, if any.
std::string AnyPrivilege(const std::string& type, const std::string& privilege) {
  // Maps only the listed type and privilege pairs: TABLE with UPDATE gives "UPDATE ANY TABLE",
  // VIEW with INDEX gives "CREATE ANY INDEX". Anything unlisted, such as SEQUENCE with INSERT,
  // falls through to an empty string, which callers treat as no system privilege to try.
  if (type == "TABLE" || type == "VIEW") {
    if (privilege == "SELECT" || privilege == "INSERT" || privilege == "UPDATE" ||
        privilege == "DELETE" || privilege == "ALTER")
      return privilege + " ANY TABLE";
    if (privilege == "INDEX") return "CREATE ANY INDEX";
  } else if (type == "SEQUENCE") {
    if (privilege == "SELECT" || privilege == "ALTER") return privilege + " ANY SEQUENCE";
  } else if (type == "PROCEDURE" || type == "FUNCTION") {
    if (privilege == "EXECUTE") return "EXECUTE ANY PROCEDURE";
  }
  return std::string();
}

// The object privileges Sees tries through their ANY counterparts.
const char* const kObjectPrivileges[] = {"SELECT", "INSERT", "UPDATE", "DELETE",
                                         "ALTER",  "INDEX",  "EXECUTE"};

}  // namespace

void AccessControl::Refresh(SessionImpl& s) {
  int64_t version = s.CurrentCatalog().version;
  // Skips the reload while the snapshot matches the catalog version; the first call always loads.
  if (initialized_ && snap_.version == version) return;
  snap_ = LoadPrivileges(s.Connection(), version);
  if (!initialized_) {
    initialized_ = true;
    user_ = s.Context().user;
    // Default roles are chosen once, at the first refresh, from grants to the session user and to
    // PUBLIC; later refreshes keep whatever Enable chose, only pruned below.
    for (const std::string& g : {user_, std::string("PUBLIC")}) {
      auto it = snap_.roles.find(g);
      if (it == snap_.roles.end()) continue;
      for (const auto& [role, grant] : it->second)
        if (grant.default_role) selected_.insert(role);
    }
  }
  // A role revoked or dropped since SET ROLE is gone from the session too.
  std::set<std::string> granted = GrantedRoles();
  // erase returns the following iterator, so the loop advances in both branches without skipping
  // an element.
  for (auto it = selected_.begin(); it != selected_.end();)
    it = granted.count(*it) ? std::next(it) : selected_.erase(it);
  // Recomputed on every refresh so that role-to-role grants changed in the catalog take effect at
  // once.
  enabled_ = snap_.RoleClosure(selected_);
}

std::set<std::string> AccessControl::GrantedRoles() const {
  std::set<std::string> direct;
  for (const std::string& g : {user_, std::string("PUBLIC")}) {
    auto it = snap_.roles.find(g);
    if (it == snap_.roles.end()) continue;
    for (const auto& [role, grant] : it->second) direct.insert(role);
  }
  // Expands the direct grants through roles granted to roles, so a role reached only through
  // another granted role still counts.
  return snap_.RoleClosure(direct);
}

// Replaces rather than adds, so roles not named are no longer enabled.
void AccessControl::Enable(std::set<std::string> roles) {
  selected_ = std::move(roles);
  enabled_ = snap_.RoleClosure(selected_);
}

std::set<std::string> AccessControl::Holders(bool roles) const {
  std::set<std::string> h = {Subject(), "PUBLIC"};
  // Roles count only when asked for and when no definer-rights unit runs; inside one, only the
  // owner and PUBLIC hold privileges.
  if (roles && definers_.empty()) h.insert(enabled_.begin(), enabled_.end());
  return h;
}

bool AccessControl::HasSys(const std::string& privilege, bool roles) const {
  if (Unrestricted()) return true;
  for (const std::string& g : Holders(roles)) {
    auto it = snap_.sys.find(g);
    if (it != snap_.sys.end() && it->second.count(privilege)) return true;
  }
  return false;
}

bool AccessControl::HasObject(const CatObject& o, const std::string& privilege,
                              const std::string& column, bool roles) const {
  // Owners hold every privilege on their own objects.
  if (Unrestricted() || o.owner == Subject()) return true;
  if (o.builtin) {
    // Built-in objects allow SELECT and nothing else; those whose names start with DBA_ also need
    // SELECT ANY DICTIONARY.
    return privilege == "SELECT" &&
           (o.name.rfind("DBA_", 0) != 0 || HasSys("SELECT ANY DICTIONARY", roles));
  }
  std::set<std::string> holders = Holders(roles);
  for (const ObjectGrant& g : snap_.objects)
    if (g.obj == o.id && g.privilege == privilege && holders.count(g.grantee) &&
        (g.column.empty() || g.column == column))
      return true;
  // Falls back to the ANY system privilege when no object grant matched.
  std::string any = AnyPrivilege(o.type, privilege);
  return !any.empty() && HasSys(any, roles);
}

bool AccessControl::Sees(const CatObject& o, bool roles) const {
  if (Unrestricted() || o.owner == Subject()) return true;
  if (o.builtin) return HasObject(o, "SELECT", std::string(), roles);
  std::set<std::string> holders = Holders(roles);
  // Any grant on the object makes it visible, whatever its privilege or column.
  for (const ObjectGrant& g : snap_.objects)
    if (g.obj == o.id && holders.count(g.grantee)) return true;
  for (const char* p : kObjectPrivileges) {
    std::string any = AnyPrivilege(o.type, p);
    if (!any.empty() && HasSys(any, roles)) return true;
  }
  return false;
}

bool AccessControl::HasDirectory(const std::string& directory, const std::string& privilege) const {
  if (Unrestricted()) return true;
  std::set<std::string> holders = Holders();
  // Directory grants are rows with obj 0 matched by directory name; Holders() takes its default,
  // so enabled roles count outside definer rights.
  for (const ObjectGrant& g : snap_.objects)
    if (g.obj == 0 && g.directory == directory && g.privilege == privilege &&
        holders.count(g.grantee))
      return true;
  return false;
}

AccessControl& Access(SessionImpl& s) {
  // Refreshing here means every caller of Access sees grants current to the session's catalog
  // version.
  AccessControl& a = s.PackageState<AccessControl>();
  a.Refresh(s);
  return a;
}

InternalStatements::InternalStatements(SessionImpl& s) : s_(s) { Access(s).BeginInternal(); }

// Uses PackageState directly, so leaving the scope only undoes the constructor's increment and
// does not refresh the snapshot.
InternalStatements::~InternalStatements() { s_.PackageState<AccessControl>().EndInternal(); }

DefinerRights::DefinerRights(SessionImpl& s, const std::string& owner)
    : s_(s), schema_(s.Context().schema) {
  Access(s).PushDefiner(owner);
  s.Context().schema = owner;
}

// Pops the entry the constructor pushed, which holds while nested scopes end in reverse order.
DefinerRights::~DefinerRights() {
  s_.PackageState<AccessControl>().PopDefiner();
  s_.Context().schema = schema_;
}

}  // namespace ociembedded
