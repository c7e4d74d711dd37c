#include "core/platform/UrlText.h"

#include <QtTest>

using namespace korvane;

class tst_UrlText : public QObject
{
    Q_OBJECT

private slots:
    // Messages name addresses from the command line, the settings and the update list; whatever
    // credentials they hold stay out of what is printed or shown.
    void credentialsNeverLeaveAnAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("user and password") << "http://user:secret@host/list.upd" << "http://host/list.upd";
        QTest::newRow("user only, a port") << "https://user@host:8080" << "https://host:8080";
        QTest::newRow("@ in the password") << "http://u:p@ss@host/" << "http://host/";
        QTest::newRow("brackets in the password") << "http://u:p[(x)]@host" << "http://host";
        QTest::newRow("empty user information") << "http://@host/x" << "http://host/x";
        QTest::newRow("in a sentence, twice") << "from http://a:b@h/x to (https://c:d@k?q) failed." << "from http://h/x to (https://k?q) failed.";
        QTest::newRow("@ in the path stays") << "http://host/a@b?c=d@e#f@g" << "http://host/a@b?c=d@e#f@g";
        QTest::newRow("no scheme") << "mail me at a@b.c" << "mail me at a@b.c";
        QTest::newRow("a scheme that ends the text") << "http://" << "http://";
        QTest::newRow("bracketed address") << "[http://u:p@[::1]:80/]" << "[http://[::1]:80/]";
        // clang-format on
    }
    void credentialsNeverLeaveAnAddress()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(urltext::WithoutUserInfo(text.toStdString())), shown);
    }
};

QTEST_GUILESS_MAIN(tst_UrlText)
#include "tst_UrlText.moc"
