#include "base/CzechOrder.h"

#include "base/SqliteHandle.h"

#include <QCollator>
#include <QLocale>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <numeric>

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
    // and far faster than asking the collator at every step of the sort.
    const QCollator &collator = czechCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (std::string_view text : texts)
        keys.push_back(collator.sortKey(QString::fromUtf8(text.data(), qsizetype(text.size()))));
    std::vector<quint32> order(texts.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        const int c = keys[a].compare(keys[b]);
        return c != 0 ? c < 0 : compareBytes(texts[a], texts[b]) < 0;
    });
    std::vector<quint32> ranks(texts.size());
    for (quint32 place = 0; place < order.size(); ++place)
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
