#pragma once
// Errors of the field cipher and its key. Their texts never hold key bytes.

#include <stdexcept>

// The installation key cannot be read or created, or a cipher was used without a key.
// Start-up shows the text and stops; it never replaces an existing key.
class ECipherKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The cipher library failed while enciphering or deciphering.
class ECipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
