// A fresh embedded database per test with helpers to run SQL through the engine API.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "embedded/engine/engine_config.h"
#include "embedded/engine/server.h"
#include "embedded/engine/session.h"
#include "embedded/engine/statement.h"
#include "tests/support/temp_dir.h"

namespace engine_test {

using ociembedded::OraError;
using ociembedded::Row;
using ociembedded::Value;

// Runs `sql` expecting an OraError; returns it (code 0 if nothing was thrown).
template <typename F>
OraError Catch(F&& f) {
  // Only OraError is caught, so any other exception still fails the test.
  try {
    f();
  } catch (const OraError& e) {
    return e;
  }
  // When nothing throws, code 0 and an empty text are returned, so a statement that unexpectedly
  // succeeds shows up as a mismatch.
  return OraError(0, "");
}

class EngineTest : public ::testing::Test {
 protected:
  // dir_ is declared before env_, so the data directory exists before the environment variable
  // points at it. The 200 ms lock wait applies to every test built on this fixture.
  EngineTest() : env_("ROZW_EMBEDDED_DATA_DIR", dir_.Path().string()) {
    ociembedded::EngineConfig cfg;
    cfg.lock_wait_ms = 200;
    ociembedded::SetConfig(cfg);
    ociembedded::Server::CreateDatabase("testdb", "admin", "secret");
    server_ = ociembedded::Server::Attach("testdb");
    session_ = Logon("admin", "secret");
  }
  // The session is dropped before its server, and the default config is restored so the short lock
  // wait does not leak into other tests.
  ~EngineTest() override {
    session_.reset();
    server_.reset();
    ociembedded::SetConfig(ociembedded::EngineConfig());
  }

  std::unique_ptr<ociembedded::Session> Logon(const std::string& user, const std::string& pw) {
    ociembedded::LogonRequest r;
    r.user = user;
    r.password = pw;
    return server_->Logon(r).session;
  }

  // Executes a statement; returns rows processed.
  uint64_t Exec(const std::string& sql, const std::vector<Value>& in = {},
                ociembedded::Session* s = nullptr) {
    // With no session given, the admin session is used.
    auto st = (s ? s : session_.get())->Prepare(sql);
    st->Execute(in);
    return st->RowCount();
  }

  std::vector<Row> Query(const std::string& sql, const std::vector<Value>& in = {},
                         ociembedded::Session* s = nullptr) {
    auto st = (s ? s : session_.get())->Prepare(sql);
    st->Execute(in);
    std::vector<Row> rows;
    Row r;
    while (st->Fetch(r)) rows.push_back(r);
    return rows;
  }

  // The single value of a one-row, one-column query.
  Value Scalar(const std::string& sql, const std::vector<Value>& in = {}) {
    auto rows = Query(sql, in);
    EXPECT_EQ(rows.size(), 1u) << sql;
    // With no row, the failed EXPECT above has already reported the problem, and a null Value
    // keeps callers from indexing an empty result.
    if (rows.empty() || rows[0].empty()) return Value();
    return rows[0][0];
  }

  std::string Text(const std::string& sql, const std::vector<Value>& in = {}) {
    Value v = Scalar(sql, in);
    // Text gives null as "<null>", integers in decimal, reals with %.15g (0.1 + 0.2 prints "0.3"),
    // and anything else as its bytes.
    if (v.IsNull()) return "<null>";
    if (v.kind() == Value::Kind::Integer) return std::to_string(v.AsInteger());
    if (v.kind() == Value::Kind::Real) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.15g", v.AsReal());
      return buf;
    }
    return v.AsBytes();
  }

  OraError Error(const std::string& sql, const std::vector<Value>& in = {},
                 ociembedded::Session* s = nullptr) {
    // Fetching every row means an error raised during fetch is caught as well.
    return Catch([&] {
      auto st = (s ? s : session_.get())->Prepare(sql);
      st->Execute(in);
      Row r;
      while (st->Fetch(r)) {
      }
    });
  }

  testing_support::TempDir dir_;
  testing_support::ScopedEnv env_;
  std::unique_ptr<ociembedded::Server> server_;
  std::unique_ptr<ociembedded::Session> session_;
};

inline Value T(const std::string& s) { return Value::Text(s); }
inline Value I(int64_t v) { return Value::Integer(v); }

}  // namespace engine_test
