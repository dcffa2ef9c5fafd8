// The login answerer on the text that nodes send before the client is logged in: which
// prompts it answers, across blocks, and when a node that asks no password has let the
// client in.

#include "ClusterLogin.h"

#include <QTest>

// Each block's step as one letter: "-" nothing, "L" the login, "P" the password, "I" logged
// in without a password.
static QString stepLetter(const TClusterLogin::TStep &step)
{
    // A step with several flags gives several letters in the fixed order L, P, I. A step with none
    // gives "-", so each block leaves a mark and the letters line up with the blocks.
    QString letter;
    if (step.sendLogin)
        letter += u'L';
    if (step.sendPassword)
        letter += u'P';
    if (step.loggedIn)
        letter += u'I';
    return letter.isEmpty() ? QStringLiteral("-") : letter;
}

// Tests TClusterLogin on its own, without a socket. Blocks go through Feed one at a time, and the
// returned steps and shown bytes are checked.
class TestClusterLogin : public QObject
{
    Q_OBJECT

private slots:
    void answersPerBlock_data()
    {
        // blocks are fed in order. steps is one letter per block. shown is all step.shown
        // concatenated, the text handed on for the operator; prompts and pre-login text give none.
        QTest::addColumn<QList<QByteArray>>("blocks");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QByteArray>("shown");

        // The login prompt as nodes send it.
        QTest::newRow("on a fresh line") << QList<QByteArray>{"Welcome\r\nlogin: "} << "L" << QByteArray();
        // The first text of a connection counts as the start of a line.
        QTest::newRow("first text of the connection") << QList<QByteArray>{"login: "} << "L" << QByteArray();
        QTest::newRow("without the blank") << QList<QByteArray>{"login:"} << "L" << QByteArray();
        QTest::newRow("after a lone LF") << QList<QByteArray>{"Welcome\nlogin:"} << "L" << QByteArray();
        QTest::newRow("host name before it")
            << QList<QByteArray>{"Debian GNU/Linux 12\r\n\r\nvm login: "} << "L" << QByteArray();
        // "login: " at the start of a new block counts as a prompt, even after an open line.
        // Contrast "glued across blocks", where "relogin" ends the previous block.
        QTest::newRow("at the start of a block after an open line")
            << QList<QByteArray>{"Welcome to OK0DX", "login: "} << "-L" << QByteArray();
        // The unfinished end of one block is kept and joined with the next, so a prompt split
        // anywhere is still found in the second block.
        QTest::newRow("split after the word")
            << QList<QByteArray>{"\r\nlogin", ": "} << "-L" << QByteArray();
        QTest::newRow("split in the word") << QList<QByteArray>{"\r\nlog", "in: "} << "-L" << QByteArray();
        QTest::newRow("split after the host name") << QList<QByteArray>{"vm lo", "gin: "} << "-L" << QByteArray();
        // Text after the prompt in the same block does not stop the answer. The password in the
        // next block is answered too, even with "y" after it.
        QTest::newRow("text after it in the block (as the old nodes)")
            << QList<QByteArray>{"banner\r\nlogin: more", "x\r\nPassword: y"} << "LP" << QByteArray();
        // Blanks after an answered prompt do not trigger a second answer.
        QTest::newRow("blanks after it in the next block: one answer")
            << QList<QByteArray>{"vm login: ", "  "} << "L-" << QByteArray();
        // A 3000-character line before the prompt does not hide it, whether a line end or a blank
        // separates them.
        QTest::newRow("after a line longer than kept")
            << QList<QByteArray>{QByteArray(3000, 'x') + "\r\nlogin: "} << "L" << QByteArray();
        QTest::newRow("closing a line longer than kept")
            << QList<QByteArray>{QByteArray(3000, 'x') + " login: "} << "L" << QByteArray();

        // Matching ignores case. "call sign:" and "enter your call:" count as login prompts too.
        QTest::newRow("in capitals") << QList<QByteArray>{"\r\nLogin: "} << "L" << QByteArray();
        QTest::newRow("all capitals, host name before it")
            << QList<QByteArray>{"Welcome\r\nOK0DX LOGIN:"} << "L" << QByteArray();
        QTest::newRow("asking for the callsign, split in the word")
            << QList<QByteArray>{"Please enter your call", "sign: "} << "-L" << QByteArray();
        QTest::newRow("enter your call at the start of a block after text")
            << QList<QByteArray>{"OK0DX PacketCluster", "enter your call: "} << "-L" << QByteArray();

        // Text that is no login prompt.
        QTest::newRow("glued to a word") << QList<QByteArray>{"\r\nxlogin: "} << "-" << QByteArray();
        QTest::newRow("glued across blocks") << QList<QByteArray>{"relogin", ": "} << "--" << QByteArray();
        // "login:" preceded by a word counts only when it ends the text or its line. Here words
        // follow it on the same line.
        QTest::newRow("inside a banner line")
            << QList<QByteArray>{"No login: needed\r\n"} << "-" << QByteArray();
        QTest::newRow("open line going on after it")
            << QList<QByteArray>{"Last login: Mon"} << "-" << QByteArray();
        QTest::newRow("spots before any prompt")
            << QList<QByteArray>{"DX de OK2XYZ: 14025.0 OK1ABC\r\n"} << "-" << QByteArray();

        // The password.
        QTest::newRow("password after the login")
            << QList<QByteArray>{"\r\nlogin: ", "\r\nPassword: "} << "LP" << QByteArray();
        QTest::newRow("password in lower case")
            << QList<QByteArray>{"login: ", "password: "} << "LP" << QByteArray();
        QTest::newRow("password in capitals")
            << QList<QByteArray>{"Please enter your call: ", "\r\nPASSWORD: "} << "LP" << QByteArray();
        QTest::newRow("password without the blank")
            << QList<QByteArray>{"login: ", "Password:"} << "LP" << QByteArray();
        QTest::newRow("password with words before it")
            << QList<QByteArray>{"login: ", "\r\nPlease enter your password: "} << "LP" << QByteArray();
        // "Pass" is held as an open line, so the first part gives "-" and the second gives P.
        QTest::newRow("password split over two blocks")
            << QList<QByteArray>{"login: ", "\r\nPass", "word: "} << "L-P" << QByteArray();
        // The echo of the call on its own line is skipped and does not end the login.
        QTest::newRow("echo of the login before the password")
            << QList<QByteArray>{"\r\nlogin: ", "OK1ABC\r\n", "Password: "} << "L-P" << QByteArray();
        QTest::newRow("echo on the prompt line, password in the same block")
            << QList<QByteArray>{"login: ", "ok1abc\r\n\r\nPassword: "} << "LP" << QByteArray();
        QTest::newRow("a line before the password in the same block")
            << QList<QByteArray>{"login: ", "Checking\r\nPassword: "} << "LP" << QByteArray();
        QTest::newRow("password prompt ending its own line")
            << QList<QByteArray>{"login: ", "\r\nPassword:\r\n"} << "LP" << QByteArray();
        QTest::newRow("password prompt line ended, a banner line after it")
            << QList<QByteArray>{"login: ", "\r\nPassword:\r\nOK0DX node\r\n"} << "LP" << QByteArray();
        // A prompt line that is already ended still counts.
        QTest::newRow("login prompt line ended after a host name")
            << QList<QByteArray>{"Debian\r\nvm login:\r\n"} << "L" << QByteArray();
        // A password prompt is answered even when no login prompt came first.
        QTest::newRow("password without a login prompt") << QList<QByteArray>{"\r\nPassword: "} << "P"
                                                         << QByteArray();
        // When both prompts arrive in one block only the login is answered, so the login is not
        // yet finished.
        QTest::newRow("both prompts in one block: the login only")
            << QList<QByteArray>{"\r\nlogin: \r\nPassword: "} << "L" << QByteArray();
        // The call goes out once: a refusal is the node's text, shown to the operator.
        QTest::newRow("login asked again after a refusal")
            << QList<QByteArray>{"login: ", "\r\nLogin incorrect\r\nlogin: ", "Password: "} << "LIP"
            << QByteArray("\r\nLogin incorrect\r\nlogin: ");
        // Once the password is answered, later prompts of either kind are ignored.
        QTest::newRow("nothing answered once logged in")
            << QList<QByteArray>{"Password: ", "\r\nlogin: ", "Password: "} << "P--" << QByteArray();

        // Nodes that ask no password.
        QTest::newRow("banner after the login")
            << QList<QByteArray>{"login: ", "Hello Jan, this is OK0DX in Praha\r\n"} << "LI"
            << QByteArray("Hello Jan, this is OK0DX in Praha\r\n");
        // The empty line and the open "Hello Jan" give "-" and are held. When the line completes,
        // everything held since the login is shown together.
        QTest::newRow("banner over blocks, shown from the login on")
            << QList<QByteArray>{"login: ", "\r\n", "Hello Jan", ", this is OK0DX\r\nDX de S50ABC: 1825.0 PY2ABC\r\n"}
            << "L--I" << QByteArray("\r\nHello Jan, this is OK0DX\r\nDX de S50ABC: 1825.0 PY2ABC\r\n");
        // A lone LF ends a line just like CR LF.
        QTest::newRow("spot ended by LF alone")
            << QList<QByteArray>{"login: ", "DX de S50ABC: 1825.0 PY2ABC\n"} << "LI"
            << QByteArray("DX de S50ABC: 1825.0 PY2ABC\n");
        // The node's command line, left open, also counts as being let in.
        QTest::newRow("its command prompt left open")
            << QList<QByteArray>{"login: ", "OK1ABC de OK0DX  9-Dec-2026 1421Z dxspider >"} << "LI"
            << QByteArray("OK1ABC de OK0DX  9-Dec-2026 1421Z dxspider >");
        // Empty lines and the own call, in any case and padded with blanks, are not node text. The
        // login stays unfinished.
        QTest::newRow("empty lines and the echo do not count")
            << QList<QByteArray>{"login: ", "\r\n \r\n", "  ok1abc \r\n"} << "L--" << QByteArray();
        // After I, the first password prompt still gets P. The second gets "-", since the password
        // is sent only once.
        QTest::newRow("password asked after the banner (slow node)")
            << QList<QByteArray>{"login: ", "Hello Jan\r\n", "Spots follow\r\n", "\r\nPassword: ", "Password: "}
            << "LI-P-" << QByteArray("Hello Jan\r\n");
        // "password:" inside a spot line is ignored. At the start of a line it is answered.
        QTest::newRow("late password among spots, only at a line's start")
            << QList<QByteArray>{"login: ", "Hi\r\n", "DX de A: note password: x\r\n", "\r\npassword:"}
            << "LI-P" << QByteArray("Hi\r\n");
        // A line that starts with the password word but goes on and ends is banner text, not a
        // prompt.
        QTest::newRow("a line that begins with the password word")
            << QList<QByteArray>{"login: ", "Password: is not needed on this node\r\n"} << "LI"
            << QByteArray("Password: is not needed on this node\r\n");
        QTest::newRow("a late password prompt ending its own line")
            << QList<QByteArray>{"login: ", "Hello Jan\r\n", "Password:\r\n"} << "LIP" << QByteArray("Hello Jan\r\n");
        // 70000 bytes without a line end still count as node text, and all of it is shown.
        QTest::newRow("a flood after the login without line ends")
            << QList<QByteArray>{"login: ", QByteArray(70000, 'x')} << "LI" << QByteArray(70000, 'x');
        // An open line that may still become the password prompt is held back: not shown and not
        // taken as logged in.
        QTest::newRow("an open line that may become the password prompt")
            << QList<QByteArray>{"login: ", "\r\nPass"} << "L-" << QByteArray();
    }
    void answersPerBlock()
    {
        QFETCH(QList<QByteArray>, blocks);
        QFETCH(QString, steps);
        QFETCH(QByteArray, shown);
        // A fresh login for each row, with the call ok1abc.
        TClusterLogin login("ok1abc");
        QString seen;
        QByteArray shownSeen;
        for (const QByteArray &block : blocks) {
            const TClusterLogin::TStep step = login.Feed(block);
            seen += stepLetter(step);
            shownSeen += step.shown;
        }
        QCOMPARE(seen, steps);
        QCOMPARE(shownSeen, shown);
        // Finished exactly when some block gave P or I. "L" alone leaves the login open.
        QCOMPARE(login.Finished(), steps.contains(u'P') || steps.contains(u'I'));
    }

    void quietNodeIsLoggedInAfterTheLogin()
    {
        TClusterLogin login("ok1abc");
        // Before the login answer the quiet time means nothing.
        QCOMPARE(stepLetter(login.QuietTimeOut()), QString("-"));
        QCOMPARE(stepLetter(login.Feed("\r\nlogin: ")), QString("L"));
        // "Welcome" is an open line, so it is held and not shown yet.
        QCOMPARE(stepLetter(login.Feed("Welcome")), QString("-"));
        // The quiet timeout takes the node as having let the client in and releases the held text.
        const TClusterLogin::TStep step = login.QuietTimeOut();
        QCOMPARE(stepLetter(step), QString("I"));
        QCOMPARE(step.shown, QByteArray("Welcome"));
        QVERIFY(login.Finished());
        // Once over, the quiet time does nothing; a password prompt still gets its answer
        // until the operator has sent a command.
        QCOMPARE(stepLetter(login.QuietTimeOut()), QString("-"));
        QVERIFY(login.AwaitsLatePassword());
        // A copy lets the same state be tried both ways. The copy answers a late password; the
        // original is first told the operator sent a command.
        TClusterLogin slow = login;
        QCOMPARE(stepLetter(slow.Feed("\r\nPassword: ")), QString("P"));
        QVERIFY(!slow.AwaitsLatePassword());
        // After the operator's first command a password prompt is no longer answered.
        login.OperatorCommandSent();
        QCOMPARE(stepLetter(login.Feed("\r\nPassword: ")), QString("-"));
    }

    void restartBeginsOnAFreshLine()
    {
        TClusterLogin login("ok1abc");
        QCOMPARE(stepLetter(login.Feed("\r\nPassword: ")), QString("P"));
        // Once finished, a new login prompt is ignored until Restart.
        QCOMPARE(stepLetter(login.Feed("\r\nlogin: ")), QString("-"));
        // A new connection: the first text starts a line, prompts are answered again.
        login.Restart("ok1abc");
        QVERIFY(!login.Finished());
        QVERIFY(!login.LoginAnswered());
        QCOMPARE(stepLetter(login.Feed("login: ")), QString("L"));
        QVERIFY(login.LoginAnswered());
        // A line cut off by the previous connection does not glue to the next one.
        login.Restart("ok1abc");
        QCOMPARE(stepLetter(login.Feed("Welcome to x")), QString("-"));
        login.Restart("ok1abc");
        QCOMPARE(stepLetter(login.Feed("login:")), QString("L"));
    }
};

QTEST_MAIN(TestClusterLogin)
#include "tst_clusterlogin.moc"
