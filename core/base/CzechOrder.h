#pragma once
// Text in the order a Czech reader expects, the order of the reference lists and the
// callbook: Č after C, Ř after R, Š after S, Ž after Z, ch after h, a letter with an accent
// beside the one without, small letters just before capitals of the same word. Texts that
// the Czech collator takes as equal (a letter written precomposed or with a combining
// accent) are told apart by their code points, so that no two different texts tie.

#include <QString>

#include <vector>

class QSqlDatabase;
class TDistinctTexts;

// Negative, zero or positive as `a` comes before, with or after `b`.
int CompareCzech(const QString &a, const QString &b);

// The place of each of these different UTF-8 texts in Czech order: 0 for the first.
std::vector<quint32> CzechRanks(const TDistinctTexts &texts);
// The same places found by the collator's comparisons alone, without its sort keys: what
// CzechRanks falls back to when ICU's collator cannot be opened. Far slower on many texts.
std::vector<quint32> CzechRanksByComparing(const TDistinctTexts &texts);

// The collation that orders text this way on an SQLite connection: "COLLATE CZECH". False
// when the connection is not SQLite's or refuses the collation.
inline constexpr char CzechCollationName[] = "CZECH";
bool RegisterCzechCollation(const QSqlDatabase &db);
