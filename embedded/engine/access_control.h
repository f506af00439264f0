// AccessControl: what one session may do — the session user, the roles it has enabled (its
// default roles at logon, then SET ROLE), and the owners of the stored units running now (a
// stored unit runs with its owner's rights and no roles). Answers the system and object
// privilege questions every check asks; refreshes its grant snapshot when the catalog version
// moves. Kept per session (SessionImpl::PackageState); session thread only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "embedded/engine/catalog.h"
#include "embedded/engine/privilege_catalog.h"

namespace ociembedded {

class SessionImpl;

class AccessControl {
 public:
  void Refresh(SessionImpl& s);

  const PrivilegeSnapshot& Grants() const { return snap_; }
  const std::string& SessionUser() const { return user_; }
  // Whose rights apply: the innermost running stored unit's owner, else the session user.
  const std::string& Subject() const { return definers_.empty() ? user_ : definers_.back(); }
  bool InDefinerRights() const { return !definers_.empty(); }
  // SYS, or a database made before privileges existed: nothing is checked.
  bool Unrestricted() const { return internal_ > 0 || !snap_.enforced || Subject() == "SYS"; }

  // The subject, PUBLIC and (unless `roles` is false or a stored unit runs) the enabled roles.
  std::set<std::string> Holders(bool roles = true) const;
  const std::set<std::string>& EnabledRoles() const { return enabled_; }
  // Roles granted to the session user (directly, through PUBLIC or through other roles).
  std::set<std::string> GrantedRoles() const;

  bool HasSys(const std::string& privilege, bool roles = true) const;
  // `privilege` on `o`, for `column` when given (column grants count only then).
  bool HasObject(const CatObject& o, const std::string& privilege,
                 const std::string& column = std::string(), bool roles = true) const;
  // Holds some privilege on `o`: it is visible (ORA-01031 rather than ORA-00942 when a check
  // fails).
  bool Sees(const CatObject& o, bool roles = true) const;
  bool HasDirectory(const std::string& directory, const std::string& privilege) const;

  // SET ROLE: the roles to enable (already checked).
  void Enable(std::set<std::string> roles);
  void PushDefiner(const std::string& owner) { definers_.push_back(owner); }
  void PopDefiner() { definers_.pop_back(); }
  void BeginInternal() { ++internal_; }
  void EndInternal() { --internal_; }

 private:
  bool initialized_ = false;
  std::string user_;
  PrivilegeSnapshot snap_;
  std::set<std::string> selected_;  // default roles or those SET ROLE named
  std::set<std::string> enabled_;   // selected_ and the roles granted to them
  std::vector<std::string> definers_;
  int internal_ = 0;
};

// The session's AccessControl, refreshed to its catalog version.
AccessControl& Access(SessionImpl& s);

// While alive, the statements the session prepares are the engine's own (the base-table
// statements of DML through a view, whose privileges were checked on the view): none is checked.
class InternalStatements {
 public:
  explicit InternalStatements(SessionImpl& s);
  ~InternalStatements();
  InternalStatements(const InternalStatements&) = delete;
  InternalStatements& operator=(const InternalStatements&) = delete;

 private:
  SessionImpl& s_;
};

// While alive, the session runs with `owner`'s rights and resolves names in `owner`'s schema.
class DefinerRights {
 public:
  DefinerRights(SessionImpl& s, const std::string& owner);
  ~DefinerRights();
  DefinerRights(const DefinerRights&) = delete;
  DefinerRights& operator=(const DefinerRights&) = delete;

 private:
  SessionImpl& s_;
  std::string schema_;
};

}  // namespace ociembedded
