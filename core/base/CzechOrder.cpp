#include "base/CzechOrder.h"

#include "base/DistinctTexts.h"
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
#include <numeric>
#include <optional>
#include <random>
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

// The primary part of the collator's sort keys (the letters, without their accents and
// case), made by ICU itself with the settings of the Czech QCollator (Qt's collator on
// this platform is ICU's): two texts whose primary parts differ compare as these bytes
// do; texts with the same letters go to the collator itself. The accents and case would
// add a third to each key, and decide the order of few texts.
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

    // The primary key of a UTF-8 text and a closing zero, written to `out` where `room`
    // bytes are free: the number of bytes written, or more than `room` (what the whole
    // key needs) when it does not fit.
    size_t write(std::string_view text, uchar *out, size_t room)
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
        const auto written = size_t(ucol_getSortKey(m_collator.get(), utf16, length, out, int32_t(room)));
        if (written > room)
            return written;
        // The levels of a key are parted by a byte 1, which no weight uses.
        uchar *levelEnd = static_cast<uchar *>(std::memchr(out, 1, written));
        if (!levelEnd)
            return written;
        *levelEnd = 0;
        return size_t(levelEnd - out) + 1;
    }

private:
    struct Close {
        void operator()(UCollator *collator) const { ucol_close(collator); }
    };
    explicit CzechKeyMaker(UCollator *collator) : m_collator(collator) {}

    std::unique_ptr<UCollator, Close> m_collator;
    std::vector<UChar> m_utf16;
};

// The keys of a part of the texts, made on one processor: for each text its number (four
// bytes) and its primary key with the closing zero, one after another in blocks that are
// never moved, so that a key stays where it was written and no block is copied as the
// keys grow.
class KeyBlocks
{
public:
    // Makes the key of text number `text` and gives the place of its record.
    const uchar *add(quint32 text, std::string_view utf8, CzechKeyMaker &maker)
    {
        size_t room = 3 * utf8.size() + 16;
        for (;;) {
            if (m_blocks.empty() || m_blocks.back().size - m_blocks.back().used < sizeof text + room)
                m_blocks.push_back(Block(std::max(BlockSize, sizeof text + room)));
            Block &block = m_blocks.back();
            uchar *record = block.bytes.get() + block.used;
            const size_t free = block.size - block.used - sizeof text;
            const size_t written = maker.write(utf8, record + sizeof text, free);
            if (written <= free) {
                std::memcpy(record, &text, sizeof text);
                block.used += sizeof text + written;
                return record;
            }
            room = written;
        }
    }

    // Hands the place of every record to `visit`, in the order they were added.
    template <typename Visit> void forEach(Visit visit) const
    {
        for (const Block &block : m_blocks) {
            const uchar *record = block.bytes.get();
            for (const uchar *end = record + block.used; record != end;) {
                visit(record);
                const char *key = reinterpret_cast<const char *>(record) + sizeof(quint32);
                record += sizeof(quint32) + std::strlen(key) + 1;
            }
        }
    }

private:
    static constexpr size_t BlockSize = size_t(1) << 20;
    struct Block {
        explicit Block(size_t size) : bytes(new uchar[size]), size(size) {}
        std::unique_ptr<uchar[]> bytes;
        size_t size = 0;
        size_t used = 0;
    };
    std::vector<Block> m_blocks;
};

// A key to sort: its first eight bytes held here, which decide most comparisons without a
// look at the rest, and the place of its record.
struct SortKey {
    SortKey() = default;
    explicit SortKey(const uchar *at) : record(at)
    {
        const uchar *key = at + sizeof(quint32);
        for (size_t i = 0, ended = 0; i < 8; ++i) {
            ended = ended || key[i] == 0;
            head = (head << 8) | (ended ? 0u : key[i]);
        }
    }
    quint32 text() const
    {
        quint32 number;
        std::memcpy(&number, record, sizeof number);
        return number;
    }
    // As the keys' bytes compare.
    int compare(const SortKey &other) const
    {
        if (head != other.head)
            return head < other.head ? -1 : 1;
        // A key that ends within its head ends there in both.
        if ((head & 0xFF) == 0)
            return 0;
        const int c = std::strcmp(reinterpret_cast<const char *>(record) + sizeof(quint32) + 8,
                                  reinterpret_cast<const char *>(other.record) + sizeof(quint32) + 8);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }

    quint64 head = 0;
    const uchar *record = nullptr;
};

// The places of the texts in an order of their indexes.
std::vector<quint32> ranksOf(const std::vector<quint32> &order)
{
    std::vector<quint32> ranks(order.size());
    for (quint32 place = 0; place < order.size(); ++place)
        ranks[order[place]] = place;
    return ranks;
}

// Runs `work` with the numbers 0 to threads - 1, each on a processor of its own.
void inParallel(size_t threads, const std::function<void(size_t)> &work)
{
    std::vector<std::thread> running;
    for (size_t t = 1; t < threads; ++t)
        running.emplace_back(work, t);
    work(0);
    for (std::thread &thread : running)
        thread.join();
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

std::vector<quint32> CzechRanks(const TDistinctTexts &texts)
{
    // The primary key of each text once, in blocks of memory per processor: comparing the
    // keys is comparing the texts, and far faster than asking the collator at every step
    // of the sort. A log of a million different names takes most of a second on one
    // processor; from about a hundred thousand texts on, the keys are made and sorted on
    // every processor (at most 255: the number of a range is kept in a byte).
    const size_t count = texts.size();
    constexpr size_t TextsPerThread = 50000;
    const size_t processors = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 255);
    const size_t threads = std::clamp<size_t>(count / TextsPerThread, 1, processors);
    const size_t part = (count + threads - 1) / threads; // threads is at least 1
    const auto partOf = [&](size_t t) {
        return std::pair(std::min(count, t * part), std::min(count, (t + 1) * part));
    };

    // Each processor sorts one range of the order: the ranges are split at keys sampled
    // from all of them, so the sorted ranges follow one another without a merge. The
    // samples lie at random places: texts in the order the log met them may repeat a
    // pattern (every third note alike) that samples at equal steps would follow.
    constexpr size_t SamplesPerRange = 64;
    std::vector<KeyBlocks> keys(threads);
    std::vector<std::vector<SortKey>> samples(threads);
    std::atomic<bool> withoutKeys = false;
    inParallel(threads, [&](size_t t) {
        std::optional<CzechKeyMaker> maker = CzechKeyMaker::open();
        if (!maker) {
            withoutKeys = true;
            return;
        }
        const auto [begin, end] = partOf(t);
        std::vector<size_t> sampled(begin < end ? SamplesPerRange : 0);
        std::minstd_rand random(quint32(t + 1));
        for (size_t &at : sampled)
            at = begin + random() % (end - begin);
        std::sort(sampled.begin(), sampled.end());
        auto nextSample = sampled.cbegin();
        for (size_t i = begin; i < end; ++i) {
            const uchar *record = keys[t].add(quint32(i), texts[i], *maker);
            for (; nextSample != sampled.cend() && *nextSample == i; ++nextSample)
                samples[t].emplace_back(record);
        }
    });
    if (withoutKeys)
        return CzechRanksByComparing(texts);
    // Texts with the same letters go by their accents and case, then by their code points.
    const auto before = [&](const SortKey &a, const SortKey &b) {
        const int c = a.compare(b);
        return c != 0 ? c < 0 : compareUtf8(texts[a.text()], texts[b.text()]) < 0;
    };

    std::vector<SortKey> splitters;
    for (const std::vector<SortKey> &some : samples)
        splitters.insert(splitters.end(), some.begin(), some.end());
    std::sort(splitters.begin(), splitters.end(), before);
    for (size_t range = 1; range < threads; ++range)
        splitters[range - 1] = splitters[range * splitters.size() / threads];
    splitters.resize(threads - 1);

    // How many keys of each part go to each range, then each key to its place.
    std::vector<quint8> rangeOf(count);
    std::vector<std::vector<size_t>> placed(threads, std::vector<size_t>(threads, 0));
    inParallel(threads, [&](size_t t) {
        keys[t].forEach([&](const uchar *record) {
            const SortKey key(record);
            const auto above = std::upper_bound(splitters.begin(), splitters.end(), key, before);
            const auto range = size_t(above - splitters.begin());
            rangeOf[key.text()] = quint8(range);
            ++placed[t][range];
        });
    });
    std::vector<size_t> rangeStart(threads + 1, 0);
    for (size_t range = 0, at = 0; range < threads; ++range) {
        rangeStart[range] = at;
        for (size_t t = 0; t < threads; ++t)
            at += std::exchange(placed[t][range], at);
        rangeStart[range + 1] = at;
    }
    std::vector<SortKey> sorted(count);
    inParallel(threads, [&](size_t t) {
        keys[t].forEach([&](const uchar *record) {
            const SortKey key(record);
            sorted[placed[t][rangeOf[key.text()]]++] = key;
        });
    });
    rangeOf = {};

    std::vector<quint32> ranks(count);
    inParallel(threads, [&](size_t range) {
        const auto begin = sorted.begin() + std::ptrdiff_t(rangeStart[range]);
        const auto end = sorted.begin() + std::ptrdiff_t(rangeStart[range + 1]);
        std::sort(begin, end, before);
        for (auto key = begin; key != end; ++key)
            ranks[key->text()] = quint32(key - sorted.begin());
    });
    return ranks;
}

std::vector<quint32> CzechRanksByComparing(const TDistinctTexts &texts)
{
    std::vector<quint32> order(texts.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](quint32 a, quint32 b) { return compareUtf8(texts[a], texts[b]) < 0; });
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
