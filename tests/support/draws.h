#pragma once
// Pseudo-random numbers in [0, 1), the same on every run and every compiler: the crowded charts
// of the report viewer's tests and of the reports bench are drawn with them, so that the bench
// times the very charts the tests check.
namespace testsupport {

class Draws {
public:
    explicit Draws(unsigned seed) : m_seed(seed) {}
    double operator()() {
        m_seed = m_seed * 1103515245u + 12345u;
        return ((m_seed >> 8) % 10000) / 10000.0;
    }

private:
    unsigned m_seed;
};

}  // namespace testsupport
