/*
 * Records every message and answers from a queue, falling back to the default result. Construction
 * installs it as the message handler and destruction restores the previous one, so lifetimes must
 * nest.
 */
#include "ScriptedMessages.h"

#include <utility>

ScriptedMessages::ScriptedMessages() : m_previous(messageHandler())
{
    setMessageHandler(this);
}

ScriptedMessages::~ScriptedMessages()
{
    setMessageHandler(m_previous);
}

int ScriptedMessages::showMessage(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons,
                                  int defaultResult, int)
{
    shown.append({text, type, buttons, defaultResult});
    // Taken out before it is called, so the reading callback runs for one message only.
    if (const std::function<void()> reading = std::exchange(m_reading, {}))
        reading();
    return m_answers.isEmpty() ? defaultResult : m_answers.takeFirst();
}

void ScriptedMessages::focusControl(QObject *control)
{
    focused.append(control);
}

QStringList ScriptedMessages::texts() const
{
    QStringList list;
    for (const Shown &s : shown)
        list << s.text;
    return list;
}
