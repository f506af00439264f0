// UserSessionHandle (OCI_HTYPE_SESSION, also used for OCI_HTYPE_AUTHINFO): the credentials set as
// attributes and, once OCISessionBegin succeeded, the Connection to the engine session.
// Used under the calls of the service context that names it.
#pragma once

#include <memory>
#include <string>

#include "embedded/oci/connection.h"
#include "embedded/oci/handle.h"

namespace ociembedded::oci {

class UserSessionHandle : public Handle {
 public:
  static constexpr ub4 kType = OCI_HTYPE_SESSION;
  explicit UserSessionHandle(Handle* parent) : Handle(kType, parent) {}
  ~UserSessionHandle() override {
    if (connection_) connection_->Close();
  }

  std::string user_name;
  std::string password;

  const std::shared_ptr<Connection>& GetConnection() const { return connection_; }
  void Begin(std::shared_ptr<Connection> c) { connection_ = std::move(c); }
  void End() {
    if (connection_) connection_->Close();
    connection_.reset();
  }

 private:
  std::shared_ptr<Connection> connection_;
};

}  // namespace ociembedded::oci
