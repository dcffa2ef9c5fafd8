#pragma once
// Each different text once, numbered in the order first met and kept one after another
// in one block of bytes: a million texts take their bytes and four more apiece, where a
// string or a view of each would take sixteen or more. The texts of a log column are
// gathered here to be ranked (CzechRanks) once each, however often the log repeats them.

#include <QtGlobal>

#include <string>
#include <string_view>
#include <vector>

class TDistinctTexts
{
public:
    // Room in the look-up table for `most` texts, distinct or not, to be added.
    explicit TDistinctTexts(size_t most = 0);

    // The number of the text: a new one for a text not added before.
    quint32 Add(std::string_view text);
    // Drops the look-up table once every text is added; Add is not called after this.
    void EndAdding();

    size_t size() const { return m_starts.size() - 1; }
    std::string_view operator[](size_t i) const
    {
        return std::string_view(m_bytes).substr(m_starts[i], m_starts[i + 1] - m_starts[i]);
    }
    // The texts' bytes passed what 32-bit places can address; their numbers are not to
    // be trusted then.
    bool Overflowed() const { return m_overflowed; }

private:
    // A slot of the look-up table: the number of a text and more bits of its hash.
    struct TPlace {
        quint32 number;
        quint32 tag;
    };
    // The slot of the table that holds the text's number, or the free one where it goes.
    size_t slotOf(std::string_view text, size_t hash, const std::vector<TPlace> &places) const;

    std::string m_bytes;
    std::vector<quint32> m_starts{0}; // text i runs from m_starts[i] to m_starts[i + 1]
    std::vector<TPlace> m_places;     // open-addressed by the hash of a text
    bool m_overflowed = false;
};
