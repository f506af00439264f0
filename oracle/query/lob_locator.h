// TLOBLocator: a stream over one CLOB, NCLOB, BLOB or BFILE value held by a client LOB locator.
// Positions and sizes are the server's units (characters of a CLOB, bytes otherwise; the embedded
// server counts bytes throughout). The locator in use is its own descriptor or a slot owned
// elsewhere (a fetch buffer's row), which the owner re-points before each use. It lives on one
// connected OCI8 session and lets go of its client resources when that session logs off or is
// destroyed; using it afterwards raises "TLOBLocator: Invalid handle" instead of touching freed
// handles. Used by the thread of its session; it takes no lock of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/streams.h"
#include "ociapi/oci_types.h"
#include "oracle/client/client_handle.h"
#include "oracle/session/session_dependent.h"

class TOracleSession;

class TLOBLocator : public TStream, private TOracleSessionDependent {
 public:
  // LOBType is otCLOB, otBLOB, otBFile, or -otCLOB for a national CLOB. The locator starts null.
  // Raises the requirement check's message for "A TLOBLocator instance", then "Type must be
  // otCLOB, otBLOB or otBFile".
  TLOBLocator(TOracleSession* Session, int LOBType);
  // A locator holding a new temporary LOB of session duration (otCLOB, -otCLOB or otBLOB).
  static std::unique_ptr<TLOBLocator> CreateTemporary(TOracleSession* Session, bool Cache,
                                                      int LOBType);
  ~TLOBLocator() override;
  TLOBLocator(const TLOBLocator&) = delete;
  TLOBLocator& operator=(const TLOBLocator&) = delete;
  std::string ClassName() const override { return "TLOBLocator"; }

  // ---- Stream -----------------------------------------------------------------------------------
  // 0 for a null locator or Count < 1; a BFILE is opened read-only by the first read.
  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  // 0 for Count < 1; a gap before the position is filled by the server.
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  // Calls the server only from the end.
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  // The LOB's length; 0 when null.
  std::int64_t Size() const override;
  // Trims, or extends with one blank (CLOB) or zero byte at the new end; the position is kept
  // unless it lies past the new end. A CLOB is never cut inside a UTF-8 character: the cut moves
  // back to the character's start.
  void SetSize(std::int64_t NewSize) override;

  // ---- Value ------------------------------------------------------------------------------------
  bool IsNull() const;
  // Frees the locator in use (and a temporary LOB of its own), puts an uninitialised one in its
  // place and sets the external indicator to -1.
  void Clear();
  // False when the client lacks the 8i group.
  bool IsTemporary() const;
  // The whole value from position 0; CLOB text with CR LF line ends while the session's
  // ConvertCRLF is on. The position ends after what was read.
  std::string AsString();
  // Replaces the whole value: a CLOB loses its CRs while ConvertCRLF is on; the LOB is trimmed
  // to what was written, and the position ends there.
  void SetAsString(const std::string& Text);
  bool NCLOB() const { return charset_form_ == SQLCS_NCHAR; }
  // "NCLOB property only applicable for CLOB" for other types.
  void SetNCLOB(bool Value);

  TOracleSession* Session() const { return session_; }
  int LOBType() const { return lob_type_; }
  ub1 CharsetForm() const { return charset_form_; }
  ub4 DescriptorType() const;

  // ---- For queries and bind variables
  // ------------------------------------------------------------ The address of the locator in use:
  // a LOB bind's value.
  OCILobLocator** LocatorAddress() { return slot_; }
  // Points the stream at Slot (nullptr: its own descriptor) after closing a BFILE it opened; the
  // position goes back to 0.
  void UseSlot(OCILobLocator** Slot);
  // An external indicator (-1 null, 0 not null) consulted by IsNull and set by Clear, or nullptr.
  void SetIndicator(std::int16_t* Indicator) { indicator_ = Indicator; }
  // Closes a BFILE that this stream opened.
  void CloseFile();

 private:
  void SessionDisconnecting(TOracleSession* Session) override;
  void SessionDestroying(TOracleSession* Session) override;
  void ReleaseClientResources() noexcept;
  // The locator in use, after checking that the handles are still there.
  OCILobLocator* InUse() const;
  void RequireHandles() const;
  // -2 raises "TLOBLocator: Invalid handle", -1 the client's error; anything else passes.
  void Check(sword Status) const;
  std::int64_t Length() const;
  ub4 ServerOffset() const;
  void OpenFile();
  std::int64_t CharacterStartAtOrBefore(std::int64_t Offset);

  TOracleSession* session_;
  int lob_type_;
  ub1 charset_form_ = SQLCS_IMPLICIT;
  OCILobLocator* own_ = nullptr;
  OCILobLocator** slot_ = &own_;
  TClientHandle<OCIError, OCI_HTYPE_ERROR> error_;
  std::int64_t position_ = 0;
  std::int16_t* indicator_ = nullptr;
  bool file_opened_ = false;
};
