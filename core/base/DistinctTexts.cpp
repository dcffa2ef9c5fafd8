#include "base/DistinctTexts.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>

namespace
{

constexpr quint32 Free = std::numeric_limits<quint32>::max();

} // namespace

TDistinctTexts::TDistinctTexts(size_t most) : m_places(std::bit_ceil(std::max<size_t>(16, 2 * most)), {Free, 0}) {}

quint32 TDistinctTexts::Add(std::string_view text)
{
    // At most half full, so that a search meets a free slot soon.
    if (2 * size() >= m_places.size()) {
        std::vector<TPlace> places(2 * m_places.size(), {Free, 0});
        for (quint32 i = 0; i < size(); ++i) {
            const size_t hash = std::hash<std::string_view>()((*this)[i]);
            places[slotOf((*this)[i], hash, places)] = {i, quint32(quint64(hash) >> 32)};
        }
        m_places = std::move(places);
    }
    const size_t hash = std::hash<std::string_view>()(text);
    const size_t slot = slotOf(text, hash, m_places);
    if (m_places[slot].number != Free)
        return m_places[slot].number;
    const quint32 number = quint32(size());
    m_places[slot] = {number, quint32(quint64(hash) >> 32)};
    m_bytes.append(text);
    m_overflowed = m_overflowed || m_bytes.size() > std::numeric_limits<quint32>::max();
    m_starts.push_back(quint32(m_bytes.size()));
    return number;
}

size_t TDistinctTexts::slotOf(std::string_view text, size_t hash, const std::vector<TPlace> &places) const
{
    // The other half of the hash, kept in the table, tells most other texts at once, without
    // a look at their bytes elsewhere in memory.
    const auto tag = quint32(quint64(hash) >> 32);
    const size_t mask = places.size() - 1;
    size_t slot = hash & mask;
    for (; places[slot].number != Free; slot = (slot + 1) & mask)
        if (places[slot].tag == tag && (*this)[places[slot].number] == text)
            break;
    return slot;
}

void TDistinctTexts::EndAdding()
{
    m_places = {};
}
