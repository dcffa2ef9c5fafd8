#include "base/CzechOrder.h"

#include "base/SqliteHandle.h"

#include <QCollator>
#include <QLocale>

#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <numeric>
#include <thread>
#include <utility>

namespace
{

// A collator is not shared between threads; each thread that compares has its own.
const QCollator &czechCollator()
{
    thread_local const QCollator collator(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    return collator;
}

// UTF-8 bytes compare in the order of the code points.
int compareBytes(std::string_view a, std::string_view b)
{
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int compareUtf8(std::string_view a, std::string_view b)
{
    const int c = czechCollator().compare(QString::fromUtf8(a.data(), qsizetype(a.size())),
                                          QString::fromUtf8(b.data(), qsizetype(b.size())));
    return c != 0 ? (c < 0 ? -1 : 1) : compareBytes(a, b);
}

int czechCollation(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    return compareUtf8(std::string_view(static_cast<const char *>(a), size_t(lengthA)),
                       std::string_view(static_cast<const char *>(b), size_t(lengthB)));
}

// The collator's sort keys as bytes, made by ICU itself with the settings of the Czech
// QCollator (Qt's collator on this platform is ICU's): the same order as QCollator's own
// keys and comparisons, but written straight into one block of memory, without a string
// and a key object for every text.
class CzechKeyMaker
{
public:
    static std::optional<CzechKeyMaker> open()
    {
        UErrorCode status = U_ZERO_ERROR;
        UCollator *collator = ucol_open("cs_CZ", &status);
        ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH, &status);
        ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        if (U_FAILURE(status)) {
            ucol_close(collator);
            return std::nullopt;
        }
        return CzechKeyMaker(collator);
    }

    // The key of a UTF-8 text, with its closing zero, added to the end of `arena`.
    void append(std::string_view text, std::vector<uchar> &arena)
    {
        m_utf16.resize(std::max<size_t>(m_utf16.size(), text.size() + 1));
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strFromUTF8(m_utf16.data(), int32_t(m_utf16.size()), &length, text.data(), int32_t(text.size()), &status);
        const UChar *utf16 = m_utf16.data();
        QString decoded;
        if (U_FAILURE(status)) {
            // Bytes that are not UTF-8 read as Qt reads them, as the comparisons do.
            decoded = QString::fromUtf8(text.data(), qsizetype(text.size()));
            utf16 = reinterpret_cast<const UChar *>(decoded.utf16());
            length = int32_t(decoded.size());
        }
        const size_t at = arena.size();
        size_t room = 3 * size_t(length) + 16;
        for (;;) {
            arena.resize(at + room);
            const int32_t written =
                ucol_getSortKey(m_collator.get(), utf16, length, arena.data() + at, int32_t(room));
            if (size_t(written) <= room) {
                arena.resize(at + size_t(written));
                return;
            }
            room = size_t(written);
        }
    }

private:
    struct Close {
        void operator()(UCollator *collator) const { ucol_close(collator); }
    };
    explicit CzechKeyMaker(UCollator *collator) : m_collator(collator) {}

    std::unique_ptr<UCollator, Close> m_collator;
    std::vector<UChar> m_utf16;
};

// A text's sort key to sort: its first eight bytes held here, which decide most
// comparisons without a look at the rest, and the number of the text.
struct SortKey {
    SortKey() = default;
    SortKey(const uchar *bytes, size_t length, quint32 index) : key(bytes), size(quint32(length)), text(index)
    {
        for (size_t i = 0; i < 8; ++i)
            head = (head << 8) | (i < length ? bytes[i] : 0u);
    }
    // As the keys' bytes compare.
    int compare(const SortKey &other) const
    {
        if (head != other.head)
            return head < other.head ? -1 : 1;
        const int c = std::memcmp(key, other.key, std::min(size, other.size));
        if (c != 0)
            return c < 0 ? -1 : 1;
        return size < other.size ? -1 : (size > other.size ? 1 : 0);
    }

    quint64 head = 0;
    const uchar *key = nullptr;
    quint32 size = 0;
    quint32 text = 0;
};

// The places of the texts in an order of their indexes.
std::vector<quint32> ranksOf(const std::vector<quint32> &order)
{
    std::vector<quint32> ranks(order.size());
    for (quint32 place = 0; place < order.size(); ++place)
        ranks[order[place]] = place;
    return ranks;
}

} // namespace

int CompareCzech(const QString &a, const QString &b)
{
    const int c = czechCollator().compare(a, b);
    if (c != 0)
        return c < 0 ? -1 : 1;
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    return compareBytes(std::string_view(x.constData(), size_t(x.size())),
                        std::string_view(y.constData(), size_t(y.size())));
}

std::vector<quint32> CzechRanks(const std::vector<std::string_view> &texts)
{
    // The collator's sort key of each text once, in one block of memory per processor:
    // comparing the keys is comparing the texts, and far faster than asking the collator at
    // every step of the sort. A log of a million different names takes most of a second on
    // one processor; from about a hundred thousand texts on, the keys are made and sorted
    // on every processor.
    const size_t count = texts.size();
    constexpr size_t TextsPerThread = 50000;
    const size_t threads =
        std::clamp<size_t>(count / TextsPerThread, 1, std::max(1u, std::thread::hardware_concurrency()));
    const size_t part = (count + threads - 1) / threads; // threads is at least 1
    const auto inParallel = [threads](const std::function<void(size_t)> &work) {
        std::vector<std::thread> running;
        for (size_t t = 1; t < threads; ++t)
            running.emplace_back(work, t);
        work(0);
        for (std::thread &thread : running)
            thread.join();
    };

    std::vector<SortKey> keys(count);
    std::vector<std::vector<uchar>> arenas(threads);
    std::atomic<bool> withoutKeys = false;
    inParallel([&](size_t t) {
        std::optional<CzechKeyMaker> maker = CzechKeyMaker::open();
        if (!maker) {
            withoutKeys = true;
            return;
        }
        const size_t begin = std::min(count, t * part);
        const size_t end = std::min(count, (t + 1) * part);
        std::vector<uchar> &arena = arenas[t];
        std::vector<size_t> offsets(end - begin);
        for (size_t i = begin; i < end; ++i) {
            offsets[i - begin] = arena.size();
            maker->append(texts[i], arena);
        }
        // The arena has stopped growing: its keys stay where they are.
        for (size_t i = begin; i < end; ++i) {
            const size_t from = offsets[i - begin];
            const size_t to = i + 1 < end ? offsets[i + 1 - begin] : arena.size();
            keys[i] = SortKey(arena.data() + from, to - from, quint32(i));
        }
    });
    if (withoutKeys) {
        // No collator of our own: slow, but the same order.
        std::vector<quint32> order(count);
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return compareUtf8(texts[a], texts[b]) < 0; });
        return ranksOf(order);
    }
    const auto before = [&](const SortKey &a, const SortKey &b) {
        const int c = a.compare(b);
        return c != 0 ? c < 0 : compareBytes(texts[a.text], texts[b.text]) < 0;
    };

    // Each processor sorts one range of the order: the ranges are split at keys sampled
    // from all of them, so the sorted ranges follow one another without a merge.
    if (threads == 1) {
        std::sort(keys.begin(), keys.end(), before);
    } else {
        constexpr size_t SamplesPerRange = 64;
        std::vector<SortKey> splitters;
        for (size_t i = 0; i < SamplesPerRange * threads; ++i)
            splitters.push_back(keys[i * count / (SamplesPerRange * threads)]);
        std::sort(splitters.begin(), splitters.end(), before);
        for (size_t range = 1; range < threads; ++range)
            splitters[range - 1] = splitters[range * SamplesPerRange];
        splitters.resize(threads - 1);

        // How many keys of each part go to each range, then each key to its place.
        std::vector<quint32> rangeOf(count);
        std::vector<std::vector<size_t>> placed(threads, std::vector<size_t>(threads, 0));
        inParallel([&](size_t t) {
            for (size_t i = std::min(count, t * part); i < std::min(count, (t + 1) * part); ++i) {
                rangeOf[i] = quint32(std::upper_bound(splitters.begin(), splitters.end(), keys[i], before) -
                                    splitters.begin());
                ++placed[t][rangeOf[i]];
            }
        });
        std::vector<size_t> rangeStart(threads + 1, 0);
        for (size_t range = 0, at = 0; range < threads; ++range) {
            rangeStart[range] = at;
            for (size_t t = 0; t < threads; ++t)
                at += std::exchange(placed[t][range], at);
            rangeStart[range + 1] = at;
        }
        std::vector<SortKey> sorted(count);
        inParallel([&](size_t t) {
            for (size_t i = std::min(count, t * part); i < std::min(count, (t + 1) * part); ++i)
                sorted[placed[t][rangeOf[i]]++] = keys[i];
        });
        inParallel([&](size_t range) {
            std::sort(sorted.begin() + std::ptrdiff_t(rangeStart[range]),
                      sorted.begin() + std::ptrdiff_t(rangeStart[range + 1]), before);
        });
        keys = std::move(sorted);
    }

    std::vector<quint32> order(count);
    std::transform(keys.begin(), keys.end(), order.begin(), [](const SortKey &key) { return key.text; });
    return ranksOf(order);
}

bool RegisterCzechCollation(const QSqlDatabase &db)
{
    sqlite3 *handle = SqliteHandle(db);
    if (!handle)
        return false;
    return sqlite3_create_collation_v2(handle, CzechCollationName, SQLITE_UTF8, nullptr, czechCollation,
                                       nullptr) == SQLITE_OK;
}
