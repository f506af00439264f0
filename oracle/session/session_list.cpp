/*
 * Keeps the process-wide session list in function-local statics behind one mutex, so both exist on
 * first use whatever the order of static initialisation. The first AddSession subscribes
 * ShutdownSessions to the client-unload announcement exactly once.
 */
#include "oracle/session/session_list.h"

#include <algorithm>
#include <mutex>

#include "oracle/client/client_library.h"
#include "oracle/session/session.h"

namespace {

std::mutex& ListMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<TOracleSession*>& List() {
  static std::vector<TOracleSession*> list;
  return list;
}

}  // namespace

void AddSession(TOracleSession* Session) {
  static std::once_flag subscribed;
  std::call_once(subscribed, [] { SubscribeClientUnload(ShutdownSessions); });
  std::lock_guard<std::mutex> guard(ListMutex());
  List().push_back(Session);
}

void RemoveSession(TOracleSession* Session) noexcept {
  std::lock_guard<std::mutex> guard(ListMutex());
  auto& list = List();
  list.erase(std::remove(list.begin(), list.end(), Session), list.end());
}

std::vector<TOracleSession*> Sessions() {
  std::lock_guard<std::mutex> guard(ListMutex());
  return List();
}

void ShutdownSessions() noexcept {
  // Iterates a copy taken under the mutex, so no lock is held while each session logs off.
  for (TOracleSession* session : Sessions()) {
    try {
      session->LogOff();
    } catch (...) {
      // Program end: a session that cannot log off cleanly is dropped with its connection.
    }
  }
}
