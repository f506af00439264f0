// ociembedded-createdb: creates an embedded database file with its first administrator, who may
// log on AS SYSDBA and holds every privilege (and the roles CONNECT, RESOURCE, DBA). Everything
// else (users and their grants, tables) is then done in SQL.
//
//   ociembedded-createdb [--char-semantics] <database name or path> <admin user> <admin password>
//
// A name is placed in the data directory ($ROZW_EMBEDDED_DATA_DIR or its default); a path is used
// as it is. Prints the file's path; on failure prints the Oracle error and exits with 1.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "embedded/engine/ora_error.h"
#include "embedded/engine/server.h"

int main(int argc, char** argv) {
  bool char_semantics = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--char-semantics") == 0)
      char_semantics = true;
    else
      args.emplace_back(argv[i]);
  }
  if (args.size() != 3) {
    std::fprintf(stderr,
                 "usage: %s [--char-semantics] <database name or path> <admin user> "
                 "<admin password>\n",
                 argv[0]);
    return 2;
  }
  try {
    std::string path =
        ociembedded::Server::CreateDatabase(args[0], args[1], args[2], char_semantics);
    std::printf("%s\n", path.c_str());
    return 0;
  } catch (const ociembedded::OraError& e) {
    std::fprintf(stderr, "%s\n", e.Text().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  return 1;
}
