// UserSessionHandle (OCI_HTYPE_SESSION, also used for OCI_HTYPE_AUTHINFO): the credentials set as
// attributes and, once OCISessionBegin succeeded, the Connection to the engine session.
// Used under the calls of the service context that names it.
#pragma once

#include <exception>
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
  // A session ended by its client (OCISessionEnd, OCILogoff) commits what it did, as the server
  // does; one that goes away without ending (a freed handle, a killed process) rolls back. A failed
  // commit still ends the session, and its error is reported.
  void End() {
    if (!connection_) return;
    std::exception_ptr error;
    try {
      connection_->EngineSession().Commit();
    } catch (...) {
      error = std::current_exception();
    }
    connection_->Close();
    connection_.reset();
    if (error) std::rethrow_exception(error);
  }

 private:
  std::shared_ptr<Connection> connection_;
};

}  // namespace ociembedded::oci
