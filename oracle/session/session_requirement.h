// The requirement check that features share before they use a session: it must exist, be
// connected, and run in OCI8 mode. Main thread, like the session.
#pragma once

#include <string>

class TOracleSession;

enum TOracleRequirement { rqOCI8 = 8, rqOCI9 = 9 };
// Raises Exception with Subject + " requires a session" / " requires a connected session" /
// " requires OCI8 mode, but OCI7 mode is used." (or the Net8 / Oracle Net 9 texts when the client
// lacks that generation).
void CheckOracleRequirement(TOracleSession* Session, const std::string& Subject,
                            TOracleRequirement Level);
