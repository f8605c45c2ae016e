// A small linear node system solved once per design: the inverse of its matrix, so that each
// sample costs one matrix-vector product and no division.
#pragma once

#include <cmath>
#include <utility>

template <int N> struct NodalInverse {
    double inverse[N][N] = {};

    // Gauss-Jordan elimination with partial pivoting; the systems here mix conductances of
    // very different sizes (megohm resistors beside small-capacitor companions).
    void Invert(const double (&matrix)[N][N])
    {
        double m[N][N];
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c) {
                m[r][c] = matrix[r][c];
                inverse[r][c] = r == c ? 1.0 : 0.0;
            }
        for (int col = 0; col < N; ++col) {
            int pivot = col;
            for (int r = col + 1; r < N; ++r)
                if (std::fabs(m[r][col]) > std::fabs(m[pivot][col]))
                    pivot = r;
            if (pivot != col)
                for (int c = 0; c < N; ++c) {
                    std::swap(m[pivot][c], m[col][c]);
                    std::swap(inverse[pivot][c], inverse[col][c]);
                }
            const double scale = 1.0 / m[col][col];
            for (int c = 0; c < N; ++c) {
                m[col][c] *= scale;
                inverse[col][c] *= scale;
            }
            for (int r = 0; r < N; ++r) {
                if (r == col || m[r][col] == 0.0)
                    continue;
                const double f = m[r][col];
                for (int c = 0; c < N; ++c) {
                    m[r][c] -= f * m[col][c];
                    inverse[r][c] -= f * inverse[col][c];
                }
            }
        }
    }

    void Apply(const double (&rhs)[N], double (&out)[N]) const
    {
        for (int r = 0; r < N; ++r) {
            double sum = 0.0;
            for (int c = 0; c < N; ++c)
                sum += inverse[r][c] * rhs[c];
            out[r] = sum;
        }
    }
};

// A linear network whose grid node (index Grid) conducts into the cathode through a fixed
// conductance while it is above the cathode voltage: two inverses, chosen per sample.
template <int N, int Grid> struct ConductingGridNetwork {
    NodalInverse<N> open;
    NodalInverse<N> conducting;
    double conductance = 0.0;

    void Design(double (&matrix)[N][N], double gridToCathode)
    {
        conductance = gridToCathode;
        open.Invert(matrix);
        matrix[Grid][Grid] += conductance;
        conducting.Invert(matrix);
    }

    // Solves for the node voltages v; returns the grid current (0 while the grid is below Vk).
    double Solve(double (&rhs)[N], double Vk, double (&v)[N]) const
    {
        open.Apply(rhs, v);
        if (!(v[Grid] - Vk > 0.0))
            return 0.0;
        rhs[Grid] += Vk * conductance;
        conducting.Apply(rhs, v);
        return (v[Grid] - Vk) * conductance;
    }
};
