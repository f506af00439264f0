// OCIAttrGet and OCIAttrSet for the attributes the system uses, with their published widths.
#include <cstring>

#include "embedded/oci/api_support.h"
#include "embedded/oci/attribute_value.h"
#include "embedded/oci/bind_attributes.h"
#include "embedded/oci/rowid_descriptor.h"
#include "embedded/oci/server_handle.h"
#include "embedded/oci/service_context_handle.h"
#include "embedded/oci/statement_handle.h"
#include "embedded/oci/user_session_handle.h"

using namespace ociembedded;
using namespace ociembedded::oci;

namespace {

// Every attribute that the dispatch below does not handle ends here, thrown as ORA-24315 to the
// Guarded wrapper of the exported entry point.
[[noreturn]] void IllegalAttribute() { throw OraError(24315, "illegal attribute type"); }

// The client receives a pointer into the buffer of `s` itself, so it stays valid only while that
// string lives; PutAttribute gets a null size, and the text length is reported separately.
void PutText(void* value, ub4* size, const std::string& s) {
  PutAttribute<const OraText*>(value, nullptr, reinterpret_cast<const OraText*>(s.c_str()));
  if (size != nullptr) *size = static_cast<ub4>(s.size());
}

// The length comes from the client's `size` and is passed to TextArg as a signed count.
std::string TakeText(const void* value, ub4 size) {
  return TextArg(static_cast<const OraText*>(value), static_cast<long>(size));
}

// Statement attributes are written at fixed widths: ub4 for row and column counts, ub2 for codes
// and the parse offset.
void GetStatement(StmtHandle& s, void* value, ub4* size, ub4 attr) {
  switch (attr) {
    case OCI_ATTR_ROW_COUNT:
      return PutAttribute<ub4>(value, size, s.RowCount());
    case OCI_ATTR_ROWS_FETCHED:
      return PutAttribute<ub4>(value, size, s.RowsFetched());
    case OCI_ATTR_CURRENT_POSITION:
      return PutAttribute<ub4>(value, size, s.RowCount());
    case OCI_ATTR_SQLFNCODE:
      return PutAttribute<ub2>(value, size, s.FunctionCode());
    case OCI_ATTR_STMT_TYPE:
      return PutAttribute<ub2>(value, size, s.StatementType());
    case OCI_ATTR_PARAM_COUNT:
      // The parameter count is the number of columns the statement has described.
      return PutAttribute<ub4>(value, size, static_cast<ub4>(s.Columns().size()));
    case OCI_ATTR_PARSE_ERROR_OFFSET:
      // The stored offset is narrowed to ub2 to match the published width.
      return PutAttribute<ub2>(value, size, static_cast<ub2>(s.ParseErrorOffset()));
    case OCI_ATTR_STATEMENT:
      return PutText(value, size, s.Sql());
    case OCI_ATTR_PREFETCH_ROWS:
    case OCI_ATTR_PREFETCH_MEMORY:
      // Prefetch settings are not stored (Set accepts and drops them), so reading either one
      // always yields 0.
      return PutAttribute<ub4>(value, size, 0);
    case OCI_ATTR_ROWID: {
      // `value` is the client's allocated ROWID descriptor itself.
      auto* rowid = Lookup<RowidDescriptor>(value);
      // A value that is not a registered ROWID descriptor is reported as a missing mandatory
      // parameter.
      if (rowid == nullptr) throw OraError(1009, "missing mandatory parameter");
      auto parsed = ParseRowid(s.LastRowId());
      // The engine's last ROWID text must parse into a layout; if it does not, ORA-1410 is raised
      // and the descriptor is left unchanged.
      if (!parsed) throw OraError(1410, "invalid ROWID");
      // The parsed layout is copied into the client's descriptor, and `size` is not touched.
      rowid->Layout() = *parsed;
      return;
    }
    default:
      IllegalAttribute();
  }
}

// Describe attributes for one result column, read from the ColumnInfo that the parameter
// descriptor refers to.
void GetParam(const ParamDescriptor& p, void* value, ub4* size, ub4 attr) {
  const ColumnInfo& c = p.Column();
  switch (attr) {
    case OCI_ATTR_DATA_SIZE:
      return PutAttribute<ub2>(value, size, c.data_size);
    case OCI_ATTR_DATA_TYPE:
      return PutAttribute<ub2>(value, size, c.data_type);
    case OCI_ATTR_DISP_SIZE:
      return PutAttribute<ub2>(value, size, c.data_size);
    case OCI_ATTR_NAME:
      return PutText(value, size, c.name);
    case OCI_ATTR_PRECISION:
      return PutAttribute<sb2>(value, size, c.precision);
    case OCI_ATTR_SCALE:
      return PutAttribute<sb1>(value, size, c.scale);
    case OCI_ATTR_IS_NULL:
      // Boolean column facts are reported as a ub1 holding 0 or 1.
      return PutAttribute<ub1>(value, size, c.nullable ? 1 : 0);
    case OCI_ATTR_TYPE_NAME:
      return PutText(value, size, c.type_name);
    case OCI_ATTR_SCHEMA_NAME:
      return PutText(value, size, c.schema_name);
    case OCI_ATTR_CHARSET_ID:
      // No character set ID is stored; one of two fixed IDs is chosen by whether the charset form
      // is NCHAR.
      return PutAttribute<ub2>(value, size, c.charset_form == SQLCS_NCHAR ? 2000 : 873);
    case OCI_ATTR_CHARSET_FORM:
      return PutAttribute<ub1>(value, size, c.charset_form);
    case OCI_ATTR_CHAR_USED:
      return PutAttribute<ub1>(value, size, c.char_used ? 1 : 0);
    case OCI_ATTR_CHAR_SIZE:
      return PutAttribute<ub2>(value, size, c.char_size);
    default:
      IllegalAttribute();
  }
}

// Dispatches on the handle's type first. A case that does not know `attr` breaks out to the shared
// OCI_ATTR_ENV check, and only after that is the attribute illegal. The ErrorStack argument is not
// read.
void Get(Handle& h, void* value, ub4* size, ub4 attr, ErrorStack*) {
  switch (h.Type()) {
    case OCI_HTYPE_STMT:
      return GetStatement(static_cast<StmtHandle&>(h), value, size, attr);
    case OCI_DTYPE_PARAM:
      return GetParam(static_cast<ParamDescriptor&>(h), value, size, attr);
    case OCI_HTYPE_SVCCTX: {
      auto& svc = static_cast<SvcCtxHandle&>(h);
      // Server and session are held as the client addresses stored by Set and are returned as
      // opaque pointers.
      if (attr == OCI_ATTR_SERVER) return PutAttribute<const void*>(value, size, svc.server);
      if (attr == OCI_ATTR_SESSION) return PutAttribute<const void*>(value, size, svc.session);
      if (attr == OCI_ATTR_STMTCACHESIZE)
        return PutAttribute<ub4>(value, size, svc.stmt_cache_size);
      break;
    }
    case OCI_HTYPE_SERVER:
      if (attr == OCI_ATTR_SERVER_STATUS)
        return PutAttribute<ub4>(value, size,
                                 static_cast<ServerHandle&>(h).Attached()
                                     ? OCI_SERVER_NORMAL
                                     : OCI_SERVER_NOT_CONNECTED);
      break;
    case OCI_HTYPE_SESSION:
      if (attr == OCI_ATTR_USERNAME)
        return PutText(value, size, static_cast<UserSessionHandle&>(h).user_name);
      break;
    case OCI_HTYPE_ERROR:
      if (attr == OCI_ATTR_PARSE_ERROR_OFFSET)
        return PutAttribute<ub2>(
            value, size, static_cast<ub2>(static_cast<ErrorHandle&>(h).Errors().ParseOffset()));
      break;
    case OCI_HTYPE_BIND:
      // GetBindAttribute returns false for attributes it does not handle, which falls through to
      // the ENV check.
      if (GetBindAttribute(static_cast<BindHandle&>(h), attr, value, size)) return;
      break;
    case OCI_HTYPE_DEFINE:
      if (attr == OCI_ATTR_CHARSET_FORM)
        return PutAttribute<ub1>(value, size, static_cast<DefineHandle&>(h).charset_form);
      break;
    default:
      break;
  }
  if (attr == OCI_ATTR_ENV) {
    // Any handle can report its environment: parent links are followed up to the root, and the
    // root's client address is returned.
    Handle* root = &h;
    while (root->Parent() != nullptr) root = root->Parent();
    return PutAttribute<const void*>(value, size, root->ClientAddress());
  }
  IllegalAttribute();
}

// Mirrors Get: any combination of type and attribute not matched below raises ORA-24315. `size` is
// used only for text values.
void Set(Handle& h, void* value, ub4 size, ub4 attr) {
  switch (h.Type()) {
    case OCI_HTYPE_SVCCTX: {
      auto& svc = static_cast<SvcCtxHandle&>(h);
      if (attr == OCI_ATTR_SERVER) {
        // A non-null value must be a registered server handle; null is accepted and clears the
        // link.
        if (value && !Lookup<ServerHandle>(value)) throw OraError(24315, "illegal attribute type");
        svc.server = value;
        return;
      }
      if (attr == OCI_ATTR_SESSION) {
        if (value && !Lookup<UserSessionHandle>(value))
          throw OraError(24315, "illegal attribute type");
        svc.session = value;
        return;
      }
      if (attr == OCI_ATTR_STMTCACHESIZE) {
        svc.stmt_cache_size = TakeAttribute<ub4>(value);
        return;
      }
      // The transaction attribute is accepted and discarded.
      if (attr == OCI_ATTR_TRANS) return;
      break;
    }
    case OCI_HTYPE_SESSION: {
      auto& ses = static_cast<UserSessionHandle&>(h);
      if (attr == OCI_ATTR_USERNAME) {
        // `size` bounds the text copied into the session.
        ses.user_name = TakeText(value, size);
        return;
      }
      if (attr == OCI_ATTR_PASSWORD) {
        ses.password = TakeText(value, size);
        return;
      }
      break;
    }
    case OCI_HTYPE_STMT:
      // Rows are produced on demand; the prefetch settings change nothing.
      if (attr == OCI_ATTR_PREFETCH_ROWS || attr == OCI_ATTR_PREFETCH_MEMORY) return;
      break;
    case OCI_HTYPE_BIND:
      if (SetBindAttribute(static_cast<BindHandle&>(h), attr, value)) return;
      break;
    case OCI_HTYPE_DEFINE:
      if (attr == OCI_ATTR_CHARSET_FORM) {
        static_cast<DefineHandle&>(h).charset_form = TakeAttribute<ub1>(value);
        return;
      }
      // A charset ID set on a define is accepted and ignored; only the form is kept.
      if (attr == OCI_ATTR_CHARSET_ID) return;
      break;
    default:
      break;
  }
  IllegalAttribute();
}

}  // namespace

extern "C" {

OCIAPI_EXPORT sword OCIAttrGet(const void* hndl, ub4 htype, void* value, ub4* size, ub4 attr,
                               OCIError* err) {
  OCIEMBEDDED_COUNT_CALL("OCIAttrGet");
  // Find matches the pointer only against the given type. `err` is resolved before the
  // invalid-handle check, and an unresolvable `err` does not by itself fail the call.
  Handle* h = HandleRegistry::Instance().Find(hndl, htype);
  // Reading the parse error offset of the error handle passed as `err` must not clear it first.
  ErrorStack* errors = err == hndl ? nullptr : ErrorsOf(err);
  if (h == nullptr) return OCI_INVALID_HANDLE;
  // With no usable error stack, failures are recorded in this local stack, which is discarded on
  // return; the status code is still returned.
  ErrorStack scratch;
  return Guarded(errors ? *errors : scratch, [&] {
    Get(*h, value, size, attr, errors);
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCIAttrSet(void* hndl, ub4 htype, void* value, ub4 size, ub4 attr,
                               OCIError* err) {
  OCIEMBEDDED_COUNT_CALL("OCIAttrSet");
  Handle* h = HandleRegistry::Instance().Find(hndl, htype);
  // Unlike OCIAttrGet, the `err` handle is always used when it resolves, even when it is also the
  // target handle.
  ErrorStack* errors = ErrorsOf(err);
  if (h == nullptr) return OCI_INVALID_HANDLE;
  ErrorStack scratch;
  return Guarded(errors ? *errors : scratch, [&] {
    Set(*h, value, size, attr);
    return OCI_SUCCESS;
  });
}

}  // extern "C"
