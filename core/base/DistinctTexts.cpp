#include "base/DistinctTexts.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>

namespace
{

constexpr quint32 Free = std::numeric_limits<quint32>::max();

} // namespace

TDistinctTexts::TDistinctTexts(size_t most) : m_places(std::bit_ceil(std::max<size_t>(16, 2 * most)), Free) {}

quint32 TDistinctTexts::Add(std::string_view text)
{
    // At most half full, so that a search meets a free slot soon.
    if (2 * size() >= m_places.size()) {
        std::vector<quint32> places(2 * m_places.size(), Free);
        for (quint32 i = 0; i < size(); ++i)
            places[slotOf((*this)[i], places)] = i;
        m_places = std::move(places);
    }
    const size_t slot = slotOf(text, m_places);
    if (m_places[slot] != Free)
        return m_places[slot];
    const quint32 number = quint32(size());
    m_places[slot] = number;
    m_bytes.append(text);
    m_overflowed = m_overflowed || m_bytes.size() > std::numeric_limits<quint32>::max();
    m_starts.push_back(quint32(m_bytes.size()));
    return number;
}

size_t TDistinctTexts::slotOf(std::string_view text, const std::vector<quint32> &places) const
{
    const size_t mask = places.size() - 1;
    size_t slot = std::hash<std::string_view>()(text) & mask;
    while (places[slot] != Free && (*this)[places[slot]] != text)
        slot = (slot + 1) & mask;
    return slot;
}

void TDistinctTexts::EndAdding()
{
    m_places = {};
}
