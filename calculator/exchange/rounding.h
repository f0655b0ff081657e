#pragma once

namespace merenix {

// x to n decimals (n < 0: to tens, hundreds ...) as floor(|x| * 10^n + 0.501) / 10^n with the
// sign of x put back. The addend 0.501 is deliberate: every stored result of the calculator
// was rounded this way, and 0.0014995 must give 0.002 at 3 decimals.
double roundDecimals(double x, int n);

}  // namespace merenix
