// LobLocator (OCI_DTYPE_LOB, OCI_DTYPE_FILE): what a client's OCILobLocator* points to — the
// connection and the engine locator id (LobStore) it names once a fetch, a RETURNING bind,
// OCILobCreateTemporary, OCILobAssign or OCILobFileSetName filled it, the character-set form, and
// the state of a piecewise OCILobRead/OCILobWrite in progress. Freeing it forgets the engine
// locator. Used by one call at a time, under its connection's mutex.
#pragma once

#include <memory>
#include <string>

#include "embedded/engine/lob_store.h"
#include "embedded/oci/connection.h"
#include "embedded/oci/handle.h"

namespace ociembedded::oci {

class LobLocator : public Handle {
 public:
  LobLocator(ub4 type, Handle* parent) : Handle(type, parent) {}
  ~LobLocator() override;

  // The live locator descriptor (either type) at `address`, else nullptr.
  static LobLocator* Find(const void* address);

  bool IsInit() const { return id_ != 0; }
  // Names engine locator `id` of `connection` (taking it over); the previous one is released.
  void Attach(const std::shared_ptr<Connection>& connection, int64_t id, LobKind kind);
  void Clear();
  // Throws ORA-22275 when the locator names nothing or its session has ended.
  int64_t Id() const;
  std::shared_ptr<Connection> Owner() const;
  LobKind Kind() const { return kind_; }
  ub1 charset_form = SQLCS_IMPLICIT;

  // OCILobFileSetName has no session: the name waits in the descriptor until a call with a
  // service context attaches it (EnsureAttached).
  void SetFileName(std::string directory, std::string file);
  bool HasFileName() const { return named_file_; }
  const std::string& FileDirectory() const { return file_dir_; }
  const std::string& FileName() const { return file_name_; }
  void EnsureAttached(const std::shared_ptr<Connection>& connection);

  // A piecewise transfer in progress: the next offset (0-based) and what is left of its amount.
  struct Stream {
    bool active = false;
    uint64_t offset = 0;
    uint64_t left = 0;  // 0 on a write: until the last piece
  };
  Stream reading, writing;

 private:
  std::weak_ptr<Connection> connection_;
  int64_t id_ = 0;
  LobKind kind_ = LobKind::Clob;
  bool named_file_ = false;
  std::string file_dir_, file_name_;
};

}  // namespace ociembedded::oci
