// Logons that take their connection from elsewhere: the transaction server's pool (Pooling =
// spMTS), whose service context the session then uses as an external one.
#include <string>

#include "ociapi/oramts.h"
#include "oracle/client/client_library.h"
#include "oracle/session/session.h"
#include "oracle/session/session_scopes.h"

void TOracleSession::LogOnPooled() {
  LogOff();
  if (pooling_ == spInternal)
    throw Exception("Pooled logons are not available in this build of the session");
  OCISvcCtx* const svc = ObtainMTSConnection();
  mts_connection_ = svc;
  try {
    SetExternalSVC(svc);
  } catch (...) {
    // A connection that never became the session's goes back at once.
    if (!connected_) {
      external_svc_ = nullptr;
      mts_connection_ = nullptr;
      IgnoringErrors([this, svc] { ReleaseMTSConnection(svc); });
    }
    throw;
  }
}

namespace {

void LoadMTSLibraryForSession() {
  try {
    LoadMTSLibrary();
  } catch (const EOracleMTSError&) {
    throw;
  } catch (const Exception& e) {
    throw CreateMTSError(e.Message(), 0);
  }
}

}  // namespace

// A whole connect string in LogonUsername is split as for a plain logon.
OCISvcCtx* TOracleSession::ObtainMTSConnection() {
  LoadMTSLibraryForSession();
  ApplyConnectString();
  ub4 flags = 0;
  if (!mts_options_.Contains(moImplicit)) flags |= ORAMTS_CFLG_NOIMPLICIT;
  if (mts_options_.Contains(moUniqueServer)) flags |= ORAMTS_CFLG_UNIQUESRVR;
  OCISvcCtx* const svc = oci::MTSSvcGet(logon_username_, logon_password_, logon_database_, flags);
  mts_controlled_ = mts_options_.Contains(moImplicit);
  return svc;
}

void TOracleSession::ReleaseMTSConnection(OCISvcCtx* Svc) {
  LoadMTSLibraryForSession();
  mts_controlled_ = false;
  oci::MTSSvcRel(Svc);
}
