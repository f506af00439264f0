/*
 * Parses an anonymous block once per session and text, keeping the parsed units in a BlockCache
 * held as session package state. It then hands each unit and the binds to plsql::RunBlock.
 */
#include "embedded/engine/plsql_block.h"

#include "embedded/engine/plsql_interpreter.h"
#include "embedded/engine/session_impl.h"
#include "embedded/sql/plsql_parser.h"

namespace ociembedded {
namespace {

struct BlockCache {
  std::map<std::string, std::shared_ptr<const plsql::Unit>, std::less<>> units;
};

std::shared_ptr<const plsql::Unit> Parsed(SessionImpl& session, std::string_view text) {
  auto& units = session.PackageState<BlockCache>().units;
  auto it = units.find(text);
  if (it != units.end()) return it->second;
  auto unit = plsql::ParseUnit(text);
  // Past 100 entries the whole cache is dropped; units already handed out stay alive through their
  // shared_ptr.
  if (units.size() > 100) units.clear();
  units.emplace(std::string(text), unit);
  return unit;
}

}  // namespace

void RunPlSqlBlock(SessionImpl& session, std::string_view text,
                   std::map<std::string, plsql::HostBind>& binds) {
  plsql::RunBlock(session, Parsed(session, text), binds);
}

}  // namespace ociembedded
