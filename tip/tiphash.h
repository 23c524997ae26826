#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tips {

// A 64-bit hash that takes its bytes in any number of pieces: an entry's bytes arrive in
// several reads while the index is made, and in one when a tip is shown. Four lanes of 8
// bytes each, so that the multiplications overlap and hashing keeps up with reading.
class Hasher
{
public:
    void add(const unsigned char *p, std::size_t n)
    {
        m_total += n;
        std::size_t i = 0;
        if (m_filled) {
            const std::size_t take = std::min(n, Stripe - m_filled);
            std::memcpy(m_pending + m_filled, p, take);
            m_filled += take;
            i = take;
            if (m_filled < Stripe)
                return;
            mix(m_pending);
            m_filled = 0;
        }
        for (; i + Stripe <= n; i += Stripe)
            mix(p + i);
        std::memcpy(m_pending, p + i, n - i);
        m_filled = n - i;
    }

    std::uint64_t done() const
    {
        std::uint64_t x = m_total * 0x9E3779B97F4A7C15ULL;
        for (const std::uint64_t lane : m_lanes)
            x = (x ^ lane) * 0xC4CEB9FE1A85EC53ULL;
        for (std::size_t i = 0; i < m_filled; ++i)
            x = (x ^ m_pending[i]) * 0xFF51AFD7ED558CCDULL;
        x ^= x >> 33;
        x *= 0xC4CEB9FE1A85EC53ULL;
        x ^= x >> 29;
        return x;
    }

private:
    static constexpr std::size_t Stripe = 32;

    void mix(const unsigned char *p)
    {
        for (int k = 0; k < 4; ++k) {
            std::uint64_t w;
            std::memcpy(&w, p + 8 * k, 8);
            m_lanes[k] = (m_lanes[k] ^ w) * 0xFF51AFD7ED558CCDULL;
            m_lanes[k] ^= m_lanes[k] >> 32;
        }
    }

    std::uint64_t m_lanes[4] = {0x2545F4914F6CDD1DULL, 0x9E3779B97F4A7C15ULL, 0xBF58476D1CE4E5B9ULL,
                                0x94D049BB133111EBULL};
    unsigned char m_pending[Stripe] = {};
    std::size_t m_filled = 0;
    std::uint64_t m_total = 0;
};

inline std::uint64_t hashOf(const char *p, std::size_t n)
{
    Hasher h;
    h.add(reinterpret_cast<const unsigned char *>(p), n);
    return h.done();
}
} // namespace tips
