// Illinois false position: regula falsi on a bracket [a, b] whose retained end has its
// residual halved whenever the same end is kept twice running, so neither end stalls.
#pragma once

#include <cmath>

// Returns the last estimate x = (Fa b - Fb a) / (Fa - Fb), however the loop ends: once the
// bracket is narrower than tol relative to |a + b|, on an exact root, or after nmax passes.
template <class Residual>
double IllinoisFalsePosition(Residual&& F, double a, double b, double tol, int nmax)
{
    double Fa = F(a);
    double Fb = F(b);
    int side = 0;
    double x = a;
    for (int n = 1; n <= nmax; ++n) {
        x = (Fa * b - Fb * a) / (Fa - Fb);
        if (std::fabs(b + a) * tol > std::fabs(b - a))
            break;
        const double Fx = F(x);
        if (Fx * Fb > 0.0) {
            b = x;
            Fb = Fx;
            if (side == -1)
                Fa /= 2.0;
            side = -1;
        } else if (Fx * Fa > 0.0) {
            a = x;
            Fa = Fx;
            if (side == +1)
                Fb /= 2.0;
            side = +1;
        } else {
            break;
        }
    }
    return x;
}
