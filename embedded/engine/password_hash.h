// PasswordHash: salted, iterated SHA-256 of account passwords as stored in the catalog
// ("<salt hex>", "<hash hex>"). Written here because the engine links nothing but libc and
// SQLite. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace ociembedded {

std::string Sha256Hex(std::string_view data);
std::string NewSalt();
// Hex of SHA-256 iterated 4096 times over salt + password.
std::string HashPassword(std::string_view salt, std::string_view password);
bool VerifyPassword(std::string_view salt, std::string_view hash, std::string_view password);

}  // namespace ociembedded
