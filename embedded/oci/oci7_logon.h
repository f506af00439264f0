// Oci7Logon: what a logon data area stands for — an OCI8 environment, error handles and service
// context of this library, either its own (olog/orlon, ended by ologof) or the client's
// (OCISvcCtxToLda, shared with it); the auto-commit switch (ocon/ocof); the cursors opened on it;
// and the last error message, which oerhms reads back. Used by one call at a time, except Break().
#pragma once

#include <set>
#include <string>

#include "embedded/oci/oci7_areas.h"
#include "embedded/oci/oci7_logon_text.h"
#include "ociapi/oci_functions.h"

namespace ociembedded::oci {

class Oci7Logon : public Oci7State {
 public:
  Oci7Logon() : Oci7State(Kind::kLogon) {}
  ~Oci7Logon() override;

  // A session of its own. A logon that ends in a warning (password about to expire) succeeds
  // and reports the warning's number.
  Oci7Outcome Begin(const Oci7Credentials& credentials);
  // Shares the client's service context (which must have a begun session).
  Oci7Outcome Borrow(OCISvcCtx* svc);
  // Ends a session of its own; a borrowed one stays with its owner.
  Oci7Outcome End();

  Oci7Outcome Commit();
  Oci7Outcome Rollback();
  Oci7Outcome Break();
  void SetAutoCommit(bool on) { auto_commit_ = on; }
  bool AutoCommit() const { return auto_commit_; }

  OCIEnv* Environment() const { return env_; }
  OCISvcCtx* ServiceContext() const { return svc_; }
  bool Borrowed() const { return borrowed_; }

  void AddCursor(Oci7State* cursor) { cursors_.insert(cursor); }
  void RemoveCursor(Oci7State* cursor) { cursors_.erase(cursor); }

  // The outcome of an OCI8 call made with `err` ("ORA-01012" for an invalid handle).
  static Oci7Outcome OutcomeOf(sword status, OCIError* err);
  void Remember(const Oci7Outcome& outcome);
  // The text of the last error numbered `code`, or "".
  std::string LastText(int code) const;

 private:
  Oci7Outcome AllocateErrorHandles();
  void CloseCursors();

  OCIEnv* env_ = nullptr;
  OCIError* err_ = nullptr;
  OCIError* break_err_ = nullptr;  // obreak comes from another thread
  OCISvcCtx* svc_ = nullptr;
  OCIServer* srv_ = nullptr;
  OCISession* ses_ = nullptr;
  bool borrowed_ = false;
  bool begun_ = false;
  bool auto_commit_ = false;
  std::set<Oci7State*> cursors_;
  Oci7Outcome last_;
};

}  // namespace ociembedded::oci
