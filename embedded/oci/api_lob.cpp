// LOB locators: reading and writing (one piece, polling pieces, callbacks), length, trim, erase,
// append, copy, load from file, temporary LOBs, locator assignment and comparison, BFILE names,
// opening and existence. Offsets count from 1; amounts count bytes (one character is one byte in
// the default database).
#include <algorithm>
#include <cstring>

#include "embedded/oci/api_support.h"
#include "embedded/oci/lob_locator.h"
#include "embedded/oci/service_context_handle.h"

using namespace ociembedded;
using namespace ociembedded::oci;

namespace {

// Parameter checks in this file raise this error (ORA-24801) from inside a Guarded body, and
// noreturn lets each check be a bare if with no else branch.
[[noreturn]] void IllegalParameter() {
  throw OraError(24801, "illegal parameter value in OCI lob function");
}

// The locator's session, checked against the service context the call names.
LobStore& StoreFor(const std::shared_ptr<Connection>& connection, LobLocator& loc) {
  // Runs before the owner comparison below, so that comparison sees the locator's owner as
  // EnsureAttached leaves it for this connection.
  loc.EnsureAttached(connection);
  // A locator owned by a different connection than the one the service context names is refused
  // with ORA-22275, so an id is only ever looked up in the LOB store of its own session.
  if (loc.Owner() != connection) throw OraError(22275, "invalid LOB locator specified");
  return connection->EngineSession().Lobs();
}

// Runs a call on one locator under its service context's connection.
template <typename Body>
sword OnLob(OCISvcCtx* svc, OCIError* err, const OCILobLocator* loc, Body&& body) {
  // Any unknown service context, error handle or locator returns OCI_INVALID_HANDLE at once,
  // before anything is written to an error stack.
  auto* context = Lookup<SvcCtxHandle>(svc);
  ErrorStack* errors = ErrorsOf(err);
  LobLocator* l = LobLocator::Find(loc);
  if (context == nullptr || errors == nullptr || l == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    std::shared_ptr<Connection> connection = ConnectionOf(*context);
    // The connection's mutex is held for the owner check, the store call and any change to the
    // locator's reading or writing stream, so those steps are not interleaved with another
    // thread's call on the same connection.
    std::lock_guard lock(connection->Mutex());
    LobStore& lobs = StoreFor(connection, *l);
    // The id is read only after StoreFor has run, so it is the id of the locator as attached to
    // this connection.
    return body(*l, lobs, l->Id());
  });
}

// Runs a call that needs no session (environment calls) on one locator.
template <typename Body>
sword OnDescriptor(OCIError* err, const OCILobLocator* loc, Body&& body) {
  // Takes no service context and no lock; a body that needs a session locks the owner's mutex
  // itself.
  ErrorStack* errors = ErrorsOf(err);
  LobLocator* l = LobLocator::Find(loc);
  if (errors == nullptr || l == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] { return body(*l); });
}

// Each round reads up to buflen bytes into the same buffer and hands them to the callback. For
// example, amount 10 and buflen 4 read 4, 4, then 2; the third round has done = 10 and is flagged
// OCI_LAST_PIECE. Any callback reply other than OCI_CONTINUE aborts with ORA-24343.
sword ReadWithCallback(LobStore& lobs, int64_t id, uint64_t offset, uint64_t amount, char* buf,
                       ub4 buflen, void* ctx, OCICallbackLobRead cb, ub4* amtp) {
  uint64_t done = 0;
  for (;;) {
    // With want 0 no read is made, n stays 0 and the callback gets a single empty last piece.
    size_t want = static_cast<size_t>(std::min<uint64_t>(buflen, amount - done));
    size_t n = want ? lobs.Read(id, offset + done, want, buf) : 0;
    done += n;
    // A zero-byte or short read also ends the loop, so a store that returns less than asked cannot
    // make it spin.
    bool last = n == 0 || done >= amount || n < want;
    if (cb(ctx, buf, static_cast<ub4>(n), last ? OCI_LAST_PIECE : OCI_NEXT_PIECE) != OCI_CONTINUE)
      throw OraError(24343, "user defined callback error");
    if (last) break;
  }
  *amtp = static_cast<ub4>(done);
  return OCI_SUCCESS;
}

// On a first call (no active stream), the offset and amount are checked, then either the callback
// form finishes everything or a polling stream is stored in l.reading. Later calls ignore offset
// and *amtp and continue that stream. For example, length 100, offset 1, *amtp 0 and buflen 40
// return 40 and OCI_NEED_DATA, 40 and OCI_NEED_DATA, then 20 and OCI_SUCCESS.
sword Read(LobLocator& l, LobStore& lobs, int64_t id, ub4* amtp, ub4 offset, void* bufp, ub4 buflen,
           void* ctx, OCICallbackLobRead cb) {
  char* buf = static_cast<char*>(bufp);
  LobLocator::Stream& s = l.reading;
  if (!s.active) {
    // Offsets count from 1, so 0 is refused; this is checked only when a read starts.
    if (offset == 0) IllegalParameter();
    uint64_t length = lobs.Length(id);
    uint64_t start = offset - 1;
    // An amount of 0 reads to the end (the streaming form of the call).
    uint64_t amount = *amtp == 0 ? length - std::min(start, length) : *amtp;
    // An offset past the end returns OCI_NO_DATA with *amtp 0 and starts no stream, e.g. length 10
    // and offset 11 give start 10.
    if (start >= length) {
      *amtp = 0;
      return OCI_NO_DATA;
    }
    // The amount is clamped to what lies after start, e.g. length 10, offset 4 and amount 20 give
    // 7.
    amount = std::min(amount, length - start);
    // The callback form finishes inside this one call and never leaves l.reading active.
    if (cb != nullptr) return ReadWithCallback(lobs, id, start, amount, buf, buflen, ctx, cb, amtp);
    // The stream holds {active, next 0-based offset, bytes still to deliver}.
    s = {true, start, amount};
  }
  size_t want = static_cast<size_t>(std::min<uint64_t>(buflen, s.left));
  size_t n = lobs.Read(id, s.offset, want, buf);
  s.offset += n;
  // Clamped so that left cannot wrap below zero if the store returns more than was left.
  s.left -= std::min<uint64_t>(n, s.left);
  *amtp = static_cast<ub4>(n);
  // A read of 0 bytes ends the stream even with bytes left, so a caller polling on OCI_NEED_DATA
  // always reaches an end.
  if (s.left > 0 && n > 0) return OCI_NEED_DATA;
  // Resetting the stream makes the next call start a fresh read at its own offset.
  s = LobLocator::Stream();
  return OCI_SUCCESS;
}

// Here the stream's left field counts bytes written so far, not bytes remaining. One piece without
// a callback writes a single buffer. First and next pieces each write the whole buffer and return
// OCI_NEED_DATA with the running total, until a last piece finishes. With a callback, the first
// buffer is written and the callback refills it until it reports the last piece.
sword Write(LobLocator& l, LobStore& lobs, int64_t id, ub4* amtp, ub4 offset, void* bufp,
            ub4 buflen, ub1 piece, void* ctx, OCICallbackLobWrite cb) {
  char* buf = static_cast<char*>(bufp);
  LobLocator::Stream& s = l.writing;
  // A one or first piece restarts the stream at offset - 1 with a zero count, dropping any
  // unfinished earlier write on this locator.
  if (piece == OCI_ONE_PIECE || piece == OCI_FIRST_PIECE) {
    if (offset == 0) IllegalParameter();
    s = {true, static_cast<uint64_t>(offset) - 1, 0};
  } else if (!s.active) {
    IllegalParameter();  // a next or last piece without a first one
  }
  auto put = [&](ub4 n) {
    // A null buffer is accepted only for zero bytes; the empty literal gives string_view a valid
    // pointer in that case.
    if (buf == nullptr && n > 0) IllegalParameter();
    lobs.Write(id, s.offset, std::string_view(buf ? buf : "", n));
    s.offset += n;
    s.left += n;  // bytes written by this transfer so far
  };
  if (piece == OCI_ONE_PIECE && cb == nullptr) {
    // *amtp 0 means the whole buffer, and a larger amount is cut to the buffer: for example, *amtp
    // 100 with buflen 40 writes 40.
    put(std::min(*amtp == 0 ? buflen : *amtp, buflen));
  } else if (cb == nullptr) {
    // Without a callback, every first, next or last piece writes exactly buflen bytes.
    put(buflen);
    if (piece != OCI_LAST_PIECE) {
      *amtp = static_cast<ub4>(s.left);
      return OCI_NEED_DATA;
    }
  } else {
    put(buflen);
    // The loop starts from the caller's piece, so with OCI_ONE_PIECE or OCI_LAST_PIECE it does not
    // run and only the first buffer is written.
    for (ub1 p = piece; p != OCI_LAST_PIECE && p != OCI_ONE_PIECE;) {
      // len is reset to buflen each round; the callback reports how many bytes it filled and sets
      // the next piece, and a larger count is cut to buflen.
      ub4 len = buflen;
      if (cb(ctx, buf, &len, &p) != OCI_CONTINUE)
        throw OraError(24343, "user defined callback error");
      put(std::min(len, buflen));
    }
  }
  *amtp = static_cast<ub4>(s.left);
  s = LobLocator::Stream();
  return OCI_SUCCESS;
}

}  // namespace

extern "C" {

// The trailing character set id and form arguments are ignored.
OCIAPI_EXPORT sword OCILobRead(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc, ub4* amtp,
                               ub4 offset, void* bufp, ub4 buflen, void* ctx, OCICallbackLobRead cb,
                               ub2, ub1) {
  OCIEMBEDDED_COUNT_CALL("OCILobRead");
  return OnLob(svc, err, loc, [&](LobLocator& l, LobStore& lobs, int64_t id) {
    // A null buffer is allowed only together with a zero buffer length.
    if (amtp == nullptr || (bufp == nullptr && buflen > 0)) IllegalParameter();
    // On a first call, a zero-length buffer is refused unless the amount is 0 as well.
    if (buflen == 0 && !l.reading.active && *amtp != 0) IllegalParameter();
    try {
      return Read(l, lobs, id, amtp, offset, bufp, buflen, ctx, cb);
    } catch (...) {
      // The rethrow leaves the error reporting to Guarded after the stream is reset.
      l.reading = LobLocator::Stream();  // a failed call ends a polling read
      throw;
    }
  });
}

OCIAPI_EXPORT sword OCILobWrite(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc, ub4* amtp,
                                ub4 offset, void* bufp, ub4 buflen, ub1 piece, void* ctx,
                                OCICallbackLobWrite cb, ub2, ub1) {
  OCIEMBEDDED_COUNT_CALL("OCILobWrite");
  return OnLob(svc, err, loc, [&](LobLocator& l, LobStore& lobs, int64_t id) {
    // A piece value above OCI_LAST_PIECE is refused before Write touches l.writing.
    if (amtp == nullptr || piece > OCI_LAST_PIECE) IllegalParameter();
    try {
      return Write(l, lobs, id, amtp, offset, bufp, buflen, piece, ctx, cb);
    } catch (...) {
      l.writing = LobLocator::Stream();  // a failed call ends a piecewise write
      throw;
    }
  });
}

OCIAPI_EXPORT sword OCILobGetLength(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc, ub4* lenp) {
  OCIEMBEDDED_COUNT_CALL("OCILobGetLength");
  return OnLob(svc, err, loc, [&](LobLocator&, LobStore& lobs, int64_t id) {
    // The store's length is narrowed to ub4 when it is written back.
    if (lenp == nullptr) IllegalParameter();
    *lenp = static_cast<ub4>(lobs.Length(id));
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILobTrim(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc, ub4 newlen) {
  OCIEMBEDDED_COUNT_CALL("OCILobTrim");
  return OnLob(svc, err, loc, [&](LobLocator&, LobStore& lobs, int64_t id) {
    // newlen is passed to the store unchecked here; any limit is the store's.
    lobs.Trim(id, newlen);
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILobErase(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc, ub4* amount,
                                ub4 offset) {
  OCIEMBEDDED_COUNT_CALL("OCILobErase");
  return OnLob(svc, err, loc, [&](LobLocator&, LobStore& lobs, int64_t id) {
    // *amount is both the requested count and, on return, the count the store reports as erased;
    // offset counts from 1.
    if (amount == nullptr || offset == 0) IllegalParameter();
    *amount = static_cast<ub4>(lobs.Erase(id, offset - 1, *amount));
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILobAppend(OCISvcCtx* svc, OCIError* err, OCILobLocator* dst,
                                 OCILobLocator* src) {
  OCIEMBEDDED_COUNT_CALL("OCILobAppend");
  // Only the destination goes through OnLob's lookup and owner check; the source supplies just its
  // id, which is looked up in the destination session's store.
  LobLocator* source = LobLocator::Find(src);
  if (source == nullptr) return OCI_INVALID_HANDLE;
  return OnLob(svc, err, dst, [&](LobLocator&, LobStore& lobs, int64_t id) {
    // The whole source is copied out and written at the destination's current length, which
    // appends it.
    std::string bytes = lobs.Contents(source->Id());
    lobs.Write(id, lobs.Length(id), bytes);
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILobCopy(OCISvcCtx* svc, OCIError* err, OCILobLocator* dst,
                               OCILobLocator* src, ub4 amount, ub4 dst_offset, ub4 src_offset) {
  OCIEMBEDDED_COUNT_CALL("OCILobCopy");
  LobLocator* source = LobLocator::Find(src);
  if (source == nullptr) return OCI_INVALID_HANDLE;
  return OnLob(svc, err, dst, [&](LobLocator&, LobStore& lobs, int64_t id) {
    if (dst_offset == 0 || src_offset == 0) IllegalParameter();
    // The buffer is sized to amount and then shrunk to what was read, so a short source copies
    // less: for example, amount 50 with 20 bytes after src_offset writes 20.
    std::string bytes(amount, '\0');
    bytes.resize(lobs.Read(source->Id(), src_offset - 1, amount, bytes.data()));
    lobs.Write(id, dst_offset - 1, bytes);
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILobLoadFromFile(OCISvcCtx* svc, OCIError* err, OCILobLocator* dst,
                                       OCILobLocator* src_file, ub4 amount, ub4 dst_offset,
                                       ub4 src_offset) {
  OCIEMBEDDED_COUNT_CALL("OCILobLoadFromFile");
  LobLocator* file = LobLocator::Find(src_file);
  if (file == nullptr) return OCI_INVALID_HANDLE;
  return OnLob(svc, err, dst, [&](LobLocator&, LobStore& lobs, int64_t id) {
    if (dst_offset == 0 || src_offset == 0) IllegalParameter();
    // The source must be a BFILE in this store; any other kind is refused as an invalid locator.
    if (lobs.Kind(file->Id()) != LobKind::BFile)
      throw OraError(22275, "invalid LOB locator specified");
    std::string bytes(amount, '\0');
    size_t n = lobs.Read(file->Id(), src_offset - 1, amount, bytes.data());
    // Unlike OCILobCopy, a short source is an error: for example, amount 100 with only 60 bytes
    // after src_offset raises ORA-22993 and writes nothing.
    if (n < amount)
      throw OraError(22993, "specified input amount is greater than actual source amount");
    lobs.Write(id, dst_offset - 1, bytes);
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILobCreateTemporary(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc, ub2,
                                          ub1 csform, ub1 lobtype, boolean, OCIDuration) {
  OCIEMBEDDED_COUNT_CALL("OCILobCreateTemporary");
  auto* context = Lookup<SvcCtxHandle>(svc);
  ErrorStack* errors = ErrorsOf(err);
  LobLocator* l = LobLocator::Find(loc);
  if (context == nullptr || errors == nullptr || l == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    // Only temporary BLOB or CLOB types are accepted; a CLOB with the SQLCS_NCHAR form becomes an
    // NClob.
    if (lobtype != OCI_TEMP_BLOB && lobtype != OCI_TEMP_CLOB) IllegalParameter();
    LobKind kind = lobtype == OCI_TEMP_BLOB ? LobKind::Blob
                   : csform == SQLCS_NCHAR  ? LobKind::NClob
                                            : LobKind::Clob;
    std::shared_ptr<Connection> connection = ConnectionOf(*context);
    std::lock_guard lock(connection->Mutex());
    // The locator is attached to this connection with a fresh temporary id from the session's
    // store.
    l->Attach(connection, connection->EngineSession().Lobs().NewTemporary(kind), kind);
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILobFreeTemporary(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc) {
  OCIEMBEDDED_COUNT_CALL("OCILobFreeTemporary");
  return OnLob(svc, err, loc, [&](LobLocator& l, LobStore& lobs, int64_t id) {
    // A LOB that is not temporary is refused; for a temporary one, the locator is cleared.
    if (!lobs.IsTemporary(id)) throw OraError(22275, "invalid LOB locator specified");
    l.Clear();
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILobIsTemporary(OCIEnv* env, OCIError* err, OCILobLocator* loc,
                                      boolean* is_temp) {
  OCIEMBEDDED_COUNT_CALL("OCILobIsTemporary");
  if (Lookup<EnvHandle>(env) == nullptr) return OCI_INVALID_HANDLE;
  return OnDescriptor(err, loc, [&](LobLocator& l) {
    if (is_temp == nullptr) IllegalParameter();
    *is_temp = 0;
    // An uninitialised locator reports not temporary without touching any session.
    if (!l.IsInit()) return OCI_SUCCESS;
    std::shared_ptr<Connection> c = l.Owner();
    // The owner's mutex is taken here because OnDescriptor takes no lock.
    std::lock_guard lock(c->Mutex());
    *is_temp = c->EngineSession().Lobs().IsTemporary(l.Id()) ? 1 : 0;
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILobAssign(OCIEnv* env, OCIError* err, const OCILobLocator* src,
                                 OCILobLocator** dst) {
  OCIEMBEDDED_COUNT_CALL("OCILobAssign");
  if (Lookup<EnvHandle>(env) == nullptr || dst == nullptr) return OCI_INVALID_HANDLE;
  LobLocator* target = LobLocator::Find(*dst);
  if (target == nullptr) return OCI_INVALID_HANDLE;
  return OnDescriptor(err, src, [&](LobLocator& s) {
    // Assigning a locator to itself changes nothing.
    if (&s == target) return OCI_SUCCESS;
    // An uninitialised source clears the target and carries over only a BFILE name, if one is set.
    if (!s.IsInit()) {
      target->Clear();
      if (s.HasFileName()) target->SetFileName(s.FileDirectory(), s.FileName());
      return OCI_SUCCESS;
    }
    std::shared_ptr<Connection> c = s.Owner();
    std::lock_guard lock(c->Mutex());
    LobStore& lobs = c->EngineSession().Lobs();
    // The target is attached to the source's owner with the id the store's Assign returns, keeping
    // the source's kind; the charset form is copied after that.
    target->Attach(c, lobs.Assign(s.Id()), s.Kind());
    target->charset_form = s.charset_form;
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILobIsEqual(OCIEnv* env, const OCILobLocator* x, const OCILobLocator* y,
                                  boolean* is_equal) {
  OCIEMBEDDED_COUNT_CALL("OCILobIsEqual");
  LobLocator* a = LobLocator::Find(x);
  LobLocator* b = LobLocator::Find(y);
  // A null is_equal counts as an invalid handle here, since there is no error handle to report a
  // parameter error on.
  if (Lookup<EnvHandle>(env) == nullptr || a == nullptr || b == nullptr || is_equal == nullptr)
    return OCI_INVALID_HANDLE;
  *is_equal = 0;
  try {
    // Any uninitialised locator compares unequal.
    if (!a->IsInit() || !b->IsInit()) return OCI_SUCCESS;
    std::shared_ptr<Connection> c = a->Owner();
    // Locators of different connections are never equal, and this is decided without taking any
    // lock.
    if (b->Owner() != c) return OCI_SUCCESS;
    std::lock_guard lock(c->Mutex());
    *is_equal = c->EngineSession().Lobs().SameLob(a->Id(), b->Id()) ? 1 : 0;
  } catch (...) {
    // A locator whose session ended equals nothing.
  }
  return OCI_SUCCESS;
}

OCIAPI_EXPORT sword OCILobLocatorIsInit(OCIEnv* env, OCIError* err, const OCILobLocator* loc,
                                        boolean* is_init) {
  OCIEMBEDDED_COUNT_CALL("OCILobLocatorIsInit");
  if (Lookup<EnvHandle>(env) == nullptr) return OCI_INVALID_HANDLE;
  return OnDescriptor(err, loc, [&](LobLocator& l) {
    // A locator counts as initialised if it is attached or only holds a BFILE name.
    if (is_init == nullptr) IllegalParameter();
    *is_init = l.IsInit() || l.HasFileName() ? 1 : 0;
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILobCharSetForm(OCIEnv* env, OCIError* err, const OCILobLocator* loc,
                                      ub1* csform) {
  OCIEMBEDDED_COUNT_CALL("OCILobCharSetForm");
  if (Lookup<EnvHandle>(env) == nullptr) return OCI_INVALID_HANDLE;
  return OnDescriptor(err, loc, [&](LobLocator& l) {
    if (csform == nullptr) IllegalParameter();
    // BLOBs and BFILEs have no character set.
    *csform = l.Kind() == LobKind::Blob || l.Kind() == LobKind::BFile ? 0 : l.charset_form;
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILobCharSetId(OCIEnv* env, OCIError* err, const OCILobLocator* loc,
                                    ub2* csid) {
  OCIEMBEDDED_COUNT_CALL("OCILobCharSetId");
  if (Lookup<EnvHandle>(env) == nullptr) return OCI_INVALID_HANDLE;
  return OnDescriptor(err, loc, [&](LobLocator& l) {
    if (csid == nullptr) IllegalParameter();
    // AL32UTF8 for text, AL16UTF16 for the national form, none for binary data.
    bool binary = l.Kind() == LobKind::Blob || l.Kind() == LobKind::BFile;
    *csid = binary ? 0 : l.charset_form == SQLCS_NCHAR ? 2000 : 873;
    return OCI_SUCCESS;
  });
}

// Buffering is accepted: writes already collect in the session until the next statement.
OCIAPI_EXPORT sword OCILobEnableBuffering(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc) {
  OCIEMBEDDED_COUNT_CALL("OCILobEnableBuffering");
  // Accepted without any change, but OnLob's handle and owner checks still apply, so an invalid
  // locator still fails.
  return OnLob(svc, err, loc, [](LobLocator&, LobStore&, int64_t) { return OCI_SUCCESS; });
}

OCIAPI_EXPORT sword OCILobDisableBuffering(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc) {
  OCIEMBEDDED_COUNT_CALL("OCILobDisableBuffering");
  return OnLob(svc, err, loc, [](LobLocator&, LobStore&, int64_t) { return OCI_SUCCESS; });
}

OCIAPI_EXPORT sword OCILobFlushBuffer(OCISvcCtx* svc, OCIError* err, OCILobLocator* loc, ub4) {
  OCIEMBEDDED_COUNT_CALL("OCILobFlushBuffer");
  return OnLob(svc, err, loc, [](LobLocator&, LobStore&, int64_t) { return OCI_SUCCESS; });
}

// ---- BFILE ----

OCIAPI_EXPORT sword OCILobFileSetName(OCIEnv* env, OCIError* err, OCILobLocator** filepp,
                                      const OraText* dir, ub2 dirlen, const OraText* name,
                                      ub2 namelen) {
  OCIEMBEDDED_COUNT_CALL("OCILobFileSetName");
  if (Lookup<EnvHandle>(env) == nullptr || filepp == nullptr) return OCI_INVALID_HANDLE;
  return OnDescriptor(err, *filepp, [&](LobLocator& l) {
    // Only a file-type descriptor is accepted, and an empty directory or file name is refused.
    if (l.Type() != OCI_DTYPE_FILE || dir == nullptr || name == nullptr || dirlen == 0 ||
        namelen == 0)
      IllegalParameter();
    l.SetFileName(TextArg(dir, dirlen), TextArg(name, namelen));
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILobFileGetName(OCIEnv* env, OCIError* err, const OCILobLocator* filep,
                                      OraText* dir, ub2* dirlen, OraText* name, ub2* namelen) {
  OCIEMBEDDED_COUNT_CALL("OCILobFileGetName");
  if (Lookup<EnvHandle>(env) == nullptr) return OCI_INVALID_HANDLE;
  return OnDescriptor(err, filep, [&](LobLocator& l) {
    if (dir == nullptr || dirlen == nullptr || name == nullptr || namelen == nullptr)
      IllegalParameter();
    // The locator's own name is used if it has one; otherwise the owner's store supplies the name
    // for its id.
    std::string d = l.FileDirectory(), n = l.FileName();
    if (!l.HasFileName()) {
      std::shared_ptr<Connection> c = l.Owner();
      std::lock_guard lock(c->Mutex());
      c->EngineSession().Lobs().FileName(l.Id(), &d, &n);
    }
    // The caller's lengths say how much room there is (30 and 255 bytes at least, as documented).
    if (d.size() > *dirlen || n.size() > *namelen) IllegalParameter();
    std::memcpy(dir, d.data(), d.size());
    std::memcpy(name, n.data(), n.size());
    *dirlen = static_cast<ub2>(d.size());
    *namelen = static_cast<ub2>(n.size());
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILobFileOpen(OCISvcCtx* svc, OCIError* err, OCILobLocator* filep, ub1 mode) {
  OCIEMBEDDED_COUNT_CALL("OCILobFileOpen");
  return OnLob(svc, err, filep, [&](LobLocator&, LobStore& lobs, int64_t id) {
    // Only read-only mode is accepted.
    if (mode != OCI_FILE_READONLY) IllegalParameter();
    lobs.FileOpen(id);
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILobFileClose(OCISvcCtx* svc, OCIError* err, OCILobLocator* filep) {
  OCIEMBEDDED_COUNT_CALL("OCILobFileClose");
  return OnLob(svc, err, filep, [&](LobLocator&, LobStore& lobs, int64_t id) {
    lobs.FileClose(id);
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILobFileCloseAll(OCISvcCtx* svc, OCIError* err) {
  OCIEMBEDDED_COUNT_CALL("OCILobFileCloseAll");
  auto* context = Lookup<SvcCtxHandle>(svc);
  ErrorStack* errors = ErrorsOf(err);
  if (context == nullptr || errors == nullptr) return OCI_INVALID_HANDLE;
  return Guarded(*errors, [&] {
    std::shared_ptr<Connection> connection = ConnectionOf(*context);
    std::lock_guard lock(connection->Mutex());
    // Closes the files of the whole session; no locator is involved.
    connection->EngineSession().Lobs().FileCloseAll();
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILobFileIsOpen(OCISvcCtx* svc, OCIError* err, OCILobLocator* filep,
                                     boolean* flag) {
  OCIEMBEDDED_COUNT_CALL("OCILobFileIsOpen");
  return OnLob(svc, err, filep, [&](LobLocator&, LobStore& lobs, int64_t id) {
    if (flag == nullptr) IllegalParameter();
    *flag = lobs.FileIsOpen(id) ? 1 : 0;
    return OCI_SUCCESS;
  });
}

OCIAPI_EXPORT sword OCILobFileExists(OCISvcCtx* svc, OCIError* err, OCILobLocator* filep,
                                     boolean* flag) {
  OCIEMBEDDED_COUNT_CALL("OCILobFileExists");
  return OnLob(svc, err, filep, [&](LobLocator&, LobStore& lobs, int64_t id) {
    if (flag == nullptr) IllegalParameter();
    *flag = lobs.FileExists(id) ? 1 : 0;
    return OCI_SUCCESS;
  });
}

}  // extern "C"
