// ServerHandle (OCI_HTYPE_SERVER): an attachment to an embedded database, made by
// OCIServerAttach and undone by OCIServerDetach; may be attached again after a detach.
// Used under the calls of the service contexts that name it.
#pragma once

#include <memory>
#include <string>

#include "embedded/engine/server.h"
#include "embedded/oci/handle.h"

namespace ociembedded::oci {

class ServerHandle : public Handle {
 public:
  static constexpr ub4 kType = OCI_HTYPE_SERVER;
  explicit ServerHandle(Handle* parent) : Handle(kType, parent) {}

  bool Attached() const { return server_ != nullptr; }
  const std::shared_ptr<Server>& EngineServer() const { return server_; }
  void Attach(std::shared_ptr<Server> server, std::string connect) {
    server_ = std::move(server);
    connect_ = std::move(connect);
  }
  void Detach() { server_.reset(); }
  const std::string& ConnectString() const { return connect_; }

 private:
  std::shared_ptr<Server> server_;
  std::string connect_;
};

}  // namespace ociembedded::oci
