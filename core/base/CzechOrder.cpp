#include "base/CzechOrder.h"

#include "base/SqliteHandle.h"

#include <QCollator>
#include <QLocale>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <thread>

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
    // The collator's sort key of each text once: comparing the keys is comparing the texts,
    // and far faster than asking the collator at every step of the sort. A log of a million
    // different names takes seconds on one processor; from about a hundred thousand texts
    // on, the keys are made and the parts sorted on every processor, then merged.
    const size_t count = texts.size();
    constexpr size_t TextsPerThread = 50000;
    const size_t threads = std::clamp<size_t>(count / TextsPerThread, 1, std::max(1u, std::thread::hardware_concurrency()));
    const size_t part = (count + threads - 1) / std::max<size_t>(threads, 1);
    const auto inParallel = [threads](const std::function<void(size_t)> &work) {
        std::vector<std::thread> running;
        for (size_t t = 1; t < threads; ++t)
            running.emplace_back(work, t);
        work(0);
        for (std::thread &thread : running)
            thread.join();
    };

    std::vector<std::vector<QCollatorSortKey>> keys(threads);
    inParallel([&](size_t t) {
        const QCollator &collator = czechCollator();
        const size_t end = std::min(count, (t + 1) * part);
        keys[t].reserve(end - std::min(end, t * part));
        for (size_t i = t * part; i < end; ++i)
            keys[t].push_back(collator.sortKey(QString::fromUtf8(texts[i].data(), qsizetype(texts[i].size()))));
    });
    const auto keyOf = [&](quint32 i) -> const QCollatorSortKey & { return keys[i / part][i % part]; };
    const auto before = [&](quint32 a, quint32 b) {
        const int c = keyOf(a).compare(keyOf(b));
        return c != 0 ? c < 0 : compareBytes(texts[a], texts[b]) < 0;
    };

    std::vector<quint32> order(count);
    std::iota(order.begin(), order.end(), 0u);
    const auto bound = [&](size_t p) { return order.begin() + std::ptrdiff_t(std::min(count, p * part)); };
    inParallel([&](size_t t) { std::sort(bound(t), bound(t + 1), before); });
    for (size_t width = 1; width < threads; width *= 2) {
        std::vector<std::thread> merging;
        for (size_t p = 0; p + width < threads; p += 2 * width)
            merging.emplace_back([&, p, width] {
                std::inplace_merge(bound(p), bound(p + width), bound(std::min(p + 2 * width, threads)), before);
            });
        for (std::thread &thread : merging)
            thread.join();
    }

    std::vector<quint32> ranks(count);
    for (quint32 place = 0; place < count; ++place)
        ranks[order[place]] = place;
    return ranks;
}

bool RegisterCzechCollation(const QSqlDatabase &db)
{
    sqlite3 *handle = SqliteHandle(db);
    if (!handle)
        return false;
    return sqlite3_create_collation_v2(handle, CzechCollationName, SQLITE_UTF8, nullptr, czechCollation, nullptr) ==
           SQLITE_OK;
}
