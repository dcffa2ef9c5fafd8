/*
 * Reads lines of /proc/self/status by their key, as text or as a number of kB, and resets the
 * kernel's peak resident memory mark through /proc/self/clear_refs.
 */
#include "ProcessStatus.h"

#include <QByteArray>
#include <QFile>

QString ProcessStatusValue(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return QString::fromLatin1(line.mid(qstrlen(key))).simplified();
    return QStringLiteral("?");
}

long ProcessStatusKb(const char *key)
{
    // The first word of a value such as "1234 kB" gives 1234; "?" gives 0.
    return ProcessStatusValue(key).section(u' ', 0, 0).toLong();
}

void ResetPeakMemory()
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5");
}
