/*
 * Keeps the help folder and the installed display in one shared state, which SetAppDir has to fill
 * before HelpPresent can find the presence topic. The Show functions turn a topic into a file path
 * and pass it to the display only while the help is present. Context numbers reach their topics
 * through a fixed table.
 */
#include "system/HelpViewer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

struct THelpState {
    QString helpFolder;
    THelpDisplay *display = nullptr;
};

THelpState &state()
{
    // A function-local static, built on first use, so every call shares one folder and one
    // display.
    static THelpState s;
    return s;
}

// The windows that show their help by a context number instead of a topic.
const QHash<int, QString> &contextTopics()
{
    static const QHash<int, QString> topics{{9, QStringLiteral("frmCallBook")},
                                            {11, QStringLiteral("frmAziDis")},
                                            {51, QStringLiteral("frmTiskDenik")},
                                            {52, QStringLiteral("frmTiskQSL")}};
    return topics;
}

// The display, when there is one and the help is there.
THelpDisplay *display()
{
    return HelpViewer::HelpPresent() ? state().display : nullptr;
}

} // namespace

namespace HelpViewer {

void SetAppDir(const QString &appDir)
{
    // The folder ends in "/" so TopicFile can join it to a topic directly; appDir "/opt/v" gives
    // "/opt/v/Help/".
    state().helpFolder = QDir(appDir).filePath(QStringLiteral("Help")) + u'/';
}

QString HelpFolder()
{
    return state().helpFolder;
}

THelpDisplay *InstallDisplay(THelpDisplay *display)
{
    // Returns the previous display, so a caller can put it back later.
    return std::exchange(state().display, display);
}

bool HelpPresent()
{
    // Before SetAppDir the folder is empty, and this check stops a topic path being looked up
    // relative to the working folder.
    return !state().helpFolder.isEmpty() && QFileInfo::exists(TopicFile(PresenceTopic));
}

QString TopicFile(const QString &topic)
{
    const QString lower = topic.toLower();
    // The test is case-insensitive, so "Index.HTM" is kept as it is, while "frmQSO" gets
    // DefaultExtension appended.
    const bool hasExtension = lower.endsWith(QStringLiteral(".htm")) || lower.endsWith(QStringLiteral(".html"));
    return state().helpFolder + topic + (hasExtension ? QString() : DefaultExtension);
}

QString ContextTopic(int context)
{
    // An unknown number gives an empty text, which ShowContext ignores.
    return contextTopics().value(context);
}

void ShowTopic(const QString &topic)
{
    if (THelpDisplay *d = display())
        d->ShowPage(TopicFile(topic));
}

void ShowKeyword(const QString &keyword)
{
    if (THelpDisplay *d = display())
        d->ShowIndex(state().helpFolder, keyword.trimmed());
}

void ShowContext(int context)
{
    const QString topic = ContextTopic(context);
    if (!topic.isEmpty())
        ShowTopic(topic);
}

void ShowTableOfContents()
{
    if (THelpDisplay *d = display())
        d->ShowContents(state().helpFolder);
}

void CloseAll()
{
    // Skips the HelpPresent check, so open windows still close after the help folder is gone.
    if (state().display)
        state().display->CloseAll();
}

QStringList KnownTopics()
{
    QStringList topics{PresenceTopic,         QStringLiteral("History"),    QStringLiteral("frmQSO"),
                       QStringLiteral("frmOptions"), QStringLiteral("frmProfile"), QStringLiteral("frmFilter"),
                       QStringLiteral("frmFind"),    QStringLiteral("frmList"),    QStringLiteral("frmImport"),
                       QStringLiteral("frmImportOptions"), QStringLiteral("frmStatTab")};
    // Context topics come after the fixed ones, in the hash's unspecified order.
    for (const QString &topic : contextTopics())
        topics << topic;
    return topics;
}

} // namespace HelpViewer
