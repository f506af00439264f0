/*
 * Implements TLOBLocator's stream over a client LOB locator. Reads, writes, length queries and
 * trims go through InUse, which refuses to run once the error handle is freed or the session is
 * gone or disconnected. Check turns client statuses into exceptions. position_ is a 0-based offset
 * kept locally and converted to the client's 1-based 32-bit offset on each call. The session
 * notifies the locator on disconnect and destruction, and the complex-object registry lists it for
 * as long as it lives.
 */
#include "oracle/query/lob_locator.h"

#include <algorithm>
#include <limits>

#include "oracle/client/client_library.h"
#include "oracle/client/oci_calls.h"
#include "oracle/query/complex_objects.h"
#include "oracle/query/line_breaks.h"
#include "oracle/query/type_codes.h"
#include "oracle/session/session.h"
#include "oracle/session/session_requirement.h"

namespace {

constexpr const char* kSubject = "A TLOBLocator instance";
// Offsets are 1-based 32-bit numbers at the client.
constexpr std::int64_t kMaxPosition = std::numeric_limits<ub4>::max() - 1;

[[noreturn]] void InvalidHandle() { throw Exception("TLOBLocator: Invalid handle"); }

// Clamps a count to the client's 32-bit range. For example, 5,000,000,000 becomes 4294967295, and
// the caller gets back fewer bytes than it asked for.
ub4 Amount(std::int64_t Count) {
  return static_cast<ub4>(std::min<std::int64_t>(Count, std::numeric_limits<ub4>::max()));
}

// Until the session probes the character width, the widest UTF-8 character is assumed.
std::int64_t BytesPerCharacter(const TOracleSession* Session) {
  // AsString sizes its buffer as the length times this value, so a guess that is too large only
  // wastes space, while one that is too small would cut the text short.
  switch (Session->BytesPerCharacter()) {
    case bc1Byte:
      return 1;
    case bc2Bytes:
      return 2;
    case bc3Bytes:
      return 3;
    default:
      return 4;
  }
}

// True for UTF-8 continuation bytes, those whose top two bits are 10.
bool Continuation(char C) { return (static_cast<unsigned char>(C) & 0xC0) == 0x80; }

}  // namespace

TLOBLocator::TLOBLocator(TOracleSession* Session, int LOBType) : session_(Session) {
  // The requirement is checked before anything is allocated, so a failure here leaves nothing to
  // free.
  CheckOracleRequirement(Session, kSubject, rqOCI8);
  // -otCLOB is the national CLOB: it is stored as otCLOB with the NCHAR form, and every read and
  // write passes that form on.
  if (LOBType == -otCLOB) {
    LOBType = otCLOB;
    charset_form_ = SQLCS_NCHAR;
  }
  if (LOBType != otCLOB && LOBType != otBLOB && LOBType != otBFile)
    throw Exception("Type must be otCLOB, otBLOB or otBFile");
  lob_type_ = LOBType;
  oci::TCaller caller{Session, this};
  error_.Allocate(Session->EnvironmentHandle(), caller);
  oci::DescriptorAlloc(Session->EnvironmentHandle(), reinterpret_cast<void**>(&own_),
                       DescriptorType(), caller);
  // Registration lets SessionDisconnecting and SessionDestroying free the handles while the
  // session's environment still exists.
  Session->RegisterDependent(sdOther, this);
  // Registration lets an integer Variant holding this address be accepted by ResolveComplexObject
  // for LOB variables.
  RegisterComplexObject(this, ckLOBLocator);
}

std::unique_ptr<TLOBLocator> TLOBLocator::CreateTemporary(TOracleSession* Session, bool Cache,
                                                          int LOBType) {
  CheckOracleRequirement(Session, kSubject, rqOCI8);
  if (!OCI81Available()) throw Exception("A Temporary TLOBLocator requires Net8 8.1 or later");
  // A temporary file does not exist; the client would make a BLOB behind a file descriptor.
  if (LOBType == otBFile) throw Exception("Type must be otCLOB or otBLOB");
  // The constructor performs the type check, and it turns -otCLOB into otCLOB with the NCHAR form
  // that LobCreateTemporary receives.
  auto locator = std::make_unique<TLOBLocator>(Session, LOBType);
  // If the client call fails, Check throws and the unique_ptr destroys the new locator, which
  // frees its descriptor and unregisters it.
  locator->Check(oci::LobCreateTemporary(
      Session->ServiceContextHandle(), locator->error_.Get(), locator->own_, locator->charset_form_,
      locator->lob_type_ == otCLOB ? OCI_TEMP_CLOB : OCI_TEMP_BLOB, Cache, OCI_DURATION_SESSION));
  return locator;
}

TLOBLocator::~TLOBLocator() {
  // Unregistered first, so the registry stops handing out this address before the handles are
  // freed.
  UnregisterComplexObject(this);
  // After SessionDestroying has cleared session_, this step is skipped.
  if (session_) session_->UnregisterDependent(this);
  ReleaseClientResources();
}

ub4 TLOBLocator::DescriptorType() const {
  return lob_type_ == otBFile ? OCI_DTYPE_FILE : OCI_DTYPE_LOB;
}

// ---- Client resources ---------------------------------------------------------------------------

void TLOBLocator::ReleaseClientResources() noexcept {
  // While the session still runs, a file and a temporary LOB are given back at once; afterwards
  // the server has let go of them itself.
  if (error_ && own_ && session_ && session_->Connected()) {
    // Each cleanup step swallows its own exceptions, so a failure in one step does not stop the
    // descriptor and error handle from being freed below.
    try {
      CloseFile();
    } catch (...) {
    }
    try {
      // Temporary LOBs exist only with the 8.1 client, so without it the check is skipped.
      if (lob_type_ != otBFile && OCI81Available()) {
        bool temporary = false;
        if (oci::LobIsTemporary(session_->EnvironmentHandle(), error_.Get(), own_, temporary) ==
                OCI_SUCCESS &&
            temporary)
          (void)oci::LobFreeTemporary(session_->ServiceContextHandle(), error_.Get(), own_);
      }
    } catch (...) {
    }
  }
  FreeClientDescriptor(own_, DescriptorType());
  own_ = nullptr;
  slot_ = &own_;  // a slot owned elsewhere may be freed with the session
  file_opened_ = false;
  // Once the error handle is freed, RequireHandles and therefore every later stream call raise
  // "Invalid handle".
  error_.Free();
}

void TLOBLocator::SessionDisconnecting(TOracleSession*) { ReleaseClientResources(); }

void TLOBLocator::SessionDestroying(TOracleSession*) {
  ReleaseClientResources();
  // Clearing session_ makes the destructor skip UnregisterDependent on a session that is going
  // away.
  session_ = nullptr;
}

void TLOBLocator::RequireHandles() const {
  // This check is shared by IsNull, InUse and SetAsString, so none of them reach the client
  // without a live, connected session.
  if (!error_ || !session_ || !session_->Connected()) InvalidHandle();
}

OCILobLocator* TLOBLocator::InUse() const {
  RequireHandles();
  // An empty slot, whether its own or an outside one, also counts as an invalid handle.
  if (!*slot_) InvalidHandle();
  return *slot_;
}

void TLOBLocator::Check(sword Status) const {
  // OCI_SUCCESS_WITH_INFO and OCI_NO_DATA fall through without raising; Read relies on OCI_NO_DATA
  // passing.
  if (Status == OCI_INVALID_HANDLE) InvalidHandle();
  if (Status == OCI_ERROR)
    RaiseOracleError(session_, TOracleErrorSource::FromHandle(error_.Get()),
                     const_cast<TLOBLocator*>(this));
}

ub4 TLOBLocator::ServerOffset() const {
  // Position 0 becomes server offset 1. kMaxPosition is the largest position whose offset still
  // fits 32 bits after the 1 is added.
  if (position_ > kMaxPosition) throw EStreamError("Invalid stream position");
  return static_cast<ub4>(position_ + 1);
}

// ---- Stream -------------------------------------------------------------------------------------

void TLOBLocator::OpenFile() {
  OCILobLocator* file = InUse();
  bool open = false;
  Check(oci::LobFileIsOpen(session_->ServiceContextHandle(), error_.Get(), file, open));
  // A file that is already open is left alone and file_opened_ stays false, so CloseFile never
  // closes a file this stream did not open.
  if (open) return;
  Check(oci::LobFileOpen(session_->ServiceContextHandle(), error_.Get(), file, OCI_FILE_READONLY));
  file_opened_ = true;
}

void TLOBLocator::CloseFile() {
  // The flag is cleared before the close call, so a failed close is not tried again on every later
  // CloseFile.
  if (!file_opened_) return;
  file_opened_ = false;
  Check(oci::LobFileClose(session_->ServiceContextHandle(), error_.Get(), InUse()));
}

std::int64_t TLOBLocator::Read(void* Buffer, std::int64_t Count) {
  // IsNull runs before OpenFile, so a null BFILE locator is never opened.
  if (Count < 1 || IsNull()) return 0;
  if (lob_type_ == otBFile) OpenFile();
  // amount goes in as the requested count and buffer length and comes back as what the client
  // actually transferred.
  ub4 amount = Amount(Count);
  const sword status = oci::LobRead(session_->ServiceContextHandle(), error_.Get(), InUse(), amount,
                                    ServerOffset(), Buffer, amount, charset_form_);
  // OCI_NO_DATA means the offset is at or past the end; it is reported as 0 bytes read and leaves
  // position_ unchanged.
  if (status == OCI_NO_DATA) amount = 0;  // at or past the end
  Check(status);
  position_ += amount;
  return amount;
}

std::int64_t TLOBLocator::Write(const void* Buffer, std::int64_t Count) {
  if (Count < 1) return 0;
  OCILobLocator* locator = InUse();
  // Like Read, amount comes back as what the client wrote, and the position advances by that
  // amount.
  ub4 amount = Amount(Count);
  Check(oci::LobWrite(session_->ServiceContextHandle(), error_.Get(), locator, amount,
                      ServerOffset(), Buffer, amount, charset_form_));
  position_ += amount;
  return amount;
}

std::int64_t TLOBLocator::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  std::int64_t base = 0;
  if (Origin == soCurrent) base = position_;
  if (Origin == soEnd) base = Length();
  // Negative results and int64 overflow are rejected before position_ changes, so a failed Seek
  // keeps the old position. Positions past the end are accepted here and checked only by
  // ServerOffset.
  if ((Offset < 0 && base + Offset < 0) ||
      (Offset > 0 && base > std::numeric_limits<std::int64_t>::max() - Offset))
    throw EStreamError("Invalid stream position");
  position_ = base + Offset;
  return position_;
}

std::int64_t TLOBLocator::Length() const {
  if (IsNull()) return 0;
  ub4 length = 0;
  Check(oci::LobGetLength(session_->ServiceContextHandle(), error_.Get(), InUse(), length));
  return length;
}

std::int64_t TLOBLocator::Size() const { return Length(); }

// Reads the bytes from Offset - 3 through Offset and walks back from Offset past continuation
// bytes. For example, trimming "aé" (61 C3 A9) to 2 reads all three bytes, finds that A9 at 2 is a
// continuation, stops at C3 at 1, and returns 1.
std::int64_t TLOBLocator::CharacterStartAtOrBefore(std::int64_t Offset) {
  if (Offset == 0) return Offset;
  const std::int64_t start = std::max<std::int64_t>(0, Offset - 3);
  char bytes[4] = {};
  const std::int64_t kept = position_;
  position_ = start;
  // Read moves position_, so the caller's position is saved and restored around it.
  const std::int64_t got = Read(bytes, Offset - start + 1);
  position_ = kept;
  // When the byte at Offset was not returned, Offset lies at or past the end and needs no
  // adjustment.
  if (got <= Offset - start) return Offset;
  std::int64_t cut = Offset;
  while (cut > start && Continuation(bytes[cut - start])) --cut;
  // Not UTF-8 after all: cut where asked rather than lose more.
  return Continuation(bytes[cut - start]) ? Offset : cut;
}

void TLOBLocator::SetSize(std::int64_t NewSize) {
  if (NewSize < 0) throw EStreamError("Invalid stream size");
  const std::int64_t length = Length();
  if (NewSize < length) {
    // Only a CLOB is trimmed at a character start; BLOBs and BFILEs are cut at exactly NewSize.
    if (lob_type_ == otCLOB) NewSize = CharacterStartAtOrBefore(NewSize);
    Check(oci::LobTrim(session_->ServiceContextHandle(), error_.Get(), InUse(),
                       static_cast<ub4>(NewSize)));
    // A position inside the kept part stays where it is; one beyond the new end moves to the end.
    position_ = std::min(position_, NewSize);
  } else if (NewSize > length) {
    if (NewSize - 1 > kMaxPosition) throw EStreamError("Invalid stream size");
    const std::int64_t kept = position_;
    // One filler is written at NewSize - 1, and the server fills the gap before it. For example, a
    // 10-byte BLOB extended to 16 gets a zero byte at position 15.
    position_ = NewSize - 1;
    const char filler = lob_type_ == otCLOB ? ' ' : '\0';
    // The position is restored on both paths, so extending never moves it.
    try {
      WriteBuffer(&filler, 1);
    } catch (...) {
      position_ = kept;
      throw;
    }
    position_ = kept;
  }
}

// ---- Value --------------------------------------------------------------------------------------

bool TLOBLocator::IsNull() const {
  // Checked in order: the external indicator, then an empty slot, then the client's initialised
  // flag. A fetched null row with indicator -1 is therefore null without any client call.
  RequireHandles();
  if (indicator_ && *indicator_ != 0) return true;
  if (!*slot_) return true;
  bool init = false;
  Check(oci::LobLocatorIsInit(session_->EnvironmentHandle(), error_.Get(), *slot_, init));
  return !init;
}

void TLOBLocator::Clear() {
  // InUse runs first, so an invalid locator raises before the file is closed or anything is freed.
  OCILobLocator* locator = InUse();
  CloseFile();
  // Only a temporary LOB held in the stream's own descriptor is freed; an outside slot's LOB is
  // not freed, and only its descriptor is replaced.
  if (slot_ == &own_ && IsTemporary())
    Check(oci::LobFreeTemporary(session_->ServiceContextHandle(), error_.Get(), locator));
  (void)oci::DescriptorFree(locator, DescriptorType());
  *slot_ = nullptr;
  // A new descriptor is allocated into the same slot, so the owner of an outside slot sees the
  // fresh locator.
  oci::DescriptorAlloc(session_->EnvironmentHandle(), reinterpret_cast<void**>(slot_),
                       DescriptorType(), oci::TCaller{session_, this});
  if (indicator_) *indicator_ = -1;
}

bool TLOBLocator::IsTemporary() const {
  // Returns false without touching any handle when the 8.1 functions are missing.
  if (!OCI81Available()) return false;
  OCILobLocator* locator = InUse();
  bool temporary = false;
  Check(oci::LobIsTemporary(session_->EnvironmentHandle(), error_.Get(), locator, temporary));
  return temporary;
}

std::string TLOBLocator::AsString() {
  // Length is taken before the position is reset; Read then starts at 0.
  const std::int64_t length = Length();
  position_ = 0;
  if (length == 0) return {};
  // A CLOB's length counts characters, so 100 characters with 3-byte characters reserve 300 bytes,
  // and the string shrinks to what Read returned.
  const std::int64_t bytes = lob_type_ == otCLOB ? length * BytesPerCharacter(session_) : length;
  std::string text(static_cast<size_t>(bytes), '\0');
  text.resize(static_cast<size_t>(Read(text.data(), bytes)));
  if (lob_type_ == otCLOB && session_->Preferences()->ConvertCRLF()) return TextFromServer(text);
  return text;
}

void TLOBLocator::SetAsString(const std::string& Text) {
  // RequireHandles runs before the text is converted, so a released locator fails before any work
  // is done.
  RequireHandles();
  const std::string data =
      lob_type_ == otCLOB && session_->Preferences()->ConvertCRLF() ? TextToServer(Text) : Text;
  position_ = 0;
  WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
  const std::int64_t written = position_;
  // Writing from offset 0 only overwrites the old value, so an older, longer tail is trimmed off.
  // For example, 5 bytes written over a 12-byte LOB leave 5.
  if (Length() > written)
    Check(oci::LobTrim(session_->ServiceContextHandle(), error_.Get(), InUse(),
                       static_cast<ub4>(written)));
}

void TLOBLocator::SetNCLOB(bool Value) {
  if (lob_type_ != otCLOB) throw Exception("NCLOB property only applicable for CLOB");
  charset_form_ = Value ? SQLCS_NCHAR : SQLCS_IMPLICIT;
}

void TLOBLocator::UseSlot(OCILobLocator** Slot) {
  // The file is closed while slot_ still points at the locator that opened it.
  CloseFile();
  slot_ = Slot ? Slot : &own_;
  position_ = 0;
}
