#pragma once
// The QR job counter: the key QRCODE in the edition's settings file, 50000000 when missing. Every
// job code takes the stored value plus one as its number and stores it back first.
#include <optional>
#include <string>

struct EditionDescription;

// Stores the next job number and returns its decimal text ("-" before the digits of a negative
// one), the read and the write one step against every other program stepping the counter.
// Nothing, and the counter left as it is, when the stored value has no 32-bit successor, the
// settings file cannot be written, or another program's step holds the counter too long: a
// number that is not stored would come again.
std::optional<std::string> AdvanceJobCounter(const EditionDescription& edition);
