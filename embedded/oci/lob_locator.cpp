/*
 * Ties a client's LOB or FILE descriptor to at most one engine locator id at a time. Attach and
 * SetFileName first Clear the current id, and Clear releases it through the owning connection if
 * that connection is still open. The connection is held weakly, so a descriptor that outlives its
 * session only loses its id.
 */
#include "embedded/oci/lob_locator.h"

#include "embedded/engine/ora_error.h"

namespace ociembedded::oci {

LobLocator::~LobLocator() { Clear(); }

LobLocator* LobLocator::Find(const void* address) {
  auto& registry = HandleRegistry::Instance();
  Handle* h = registry.Find(address, OCI_DTYPE_LOB);
  // A LOB descriptor is tried first, then a FILE descriptor.
  if (h == nullptr) h = registry.Find(address, OCI_DTYPE_FILE);
  return static_cast<LobLocator*>(h);
}

void LobLocator::Attach(const std::shared_ptr<Connection>& connection, int64_t id, LobKind kind) {
  Clear();
  named_file_ = false;
  connection_ = connection;
  id_ = id;
  kind_ = kind;
  charset_form = kind == LobKind::NClob ? SQLCS_NCHAR : SQLCS_IMPLICIT;
}

void LobLocator::SetFileName(std::string directory, std::string file) {
  Clear();
  kind_ = LobKind::BFile;
  named_file_ = true;
  file_dir_ = std::move(directory);
  file_name_ = std::move(file);
}

void LobLocator::EnsureAttached(const std::shared_ptr<Connection>& connection) {
  // Attach resets named_file_, so a name is resolved only once; after a later Clear the descriptor
  // stays uninitialised.
  if (id_ != 0 || !named_file_) return;
  int64_t id = connection->EngineSession().Lobs().ForFile(file_dir_, file_name_);
  Attach(connection, id, LobKind::BFile);
}

void LobLocator::Clear() {
  reading = writing = Stream();
  if (id_ == 0) return;
  int64_t id = id_;
  // Zeroed before the release, so the locator reads as uninitialised even if the release throws.
  id_ = 0;
  try {
    if (auto c = connection_.lock()) {
      std::lock_guard lock(c->Mutex());
      if (c->IsOpen()) c->EngineSession().Lobs().Release(id);
    }
  } catch (...) {
    // The session is gone: so is the engine locator.
  }
  connection_.reset();
}

int64_t LobLocator::Id() const {
  if (id_ == 0) throw OraError(22275, "invalid LOB locator specified");
  return id_;
}

std::shared_ptr<Connection> LobLocator::Owner() const {
  auto c = connection_.lock();
  if (id_ == 0 || !c || !c->IsOpen()) throw OraError(22275, "invalid LOB locator specified");
  return c;
}

}  // namespace ociembedded::oci
