// Turning a fetched column value straight into the record's native form, without the query's
// Variant or string accessors: the record set stores every row it fetches this way. Plain
// functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

// The framework's native time stamp (milliseconds from 0001-01-01) of a 7-byte Oracle DATE; the
// same value as DateTimeToMSecs(DecodeOracleDate(Bytes)). False for what that conversion does not
// take as a plain date (years before 1, invalid days or times): the caller takes the slow way.
bool OracleDateToMSecs(const std::uint8_t* Bytes, double& MSecs);

// Copies the NUL-terminated text of a fetched string element (at most Capacity bytes) into Target
// (room for Size bytes and a terminator), right-trimmed when Trim. Returns the bytes stored, or -1
// when the text holds a line feed (the line-break conversion needs the query's own accessor).
int CopyFetchedText(const char* Element, std::size_t Capacity, bool Trim, char* Target,
                    std::size_t Size);
