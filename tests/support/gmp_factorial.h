#pragma once
// n! in decimal as GMP writes it: the tests' oracle for factorials.

#include <gmp.h>

#include <string>

namespace testsupport {

inline std::string GmpFactorial(unsigned long n) {
    mpz_t f;
    mpz_init(f);
    mpz_fac_ui(f, n);
    std::string text(mpz_sizeinbase(f, 10) + 2, '\0');
    mpz_get_str(text.data(), 10, f);
    text.resize(text.find('\0'));
    mpz_clear(f);
    return text;
}

}  // namespace testsupport
