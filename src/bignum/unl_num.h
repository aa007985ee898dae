#pragma once
// Placeholder until the number type lands.
namespace bignum {
class UnlNum {};
}  // namespace bignum
