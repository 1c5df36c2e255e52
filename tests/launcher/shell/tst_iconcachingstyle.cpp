// The application style keeps the standard icons it made, so a new window's page actions cost no
// image decoding, and keeps the look of the style it stands in for.
#include "shell/iconcachingstyle.h"

#include <QAction>
#include <QImage>
#include <QApplication>
#include <QStyleOption>
#include <QTest>
#include <QWebPage>

class TestIconCachingStyle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_styleKey = QApplication::style()->objectName();
        QApplication::setStyle(new IconCachingStyle(m_styleKey));
    }

    // A TV window's page actions are never drawn: their icons cost nothing until they are.
    void iconsAreMadeWhenFirstDrawn()
    {
        auto* style = static_cast<IconCachingStyle*>(QApplication::style());
        QWebPage page;
        const QIcon back = page.action(QWebPage::Back)->icon();
        page.action(QWebPage::Reload);
        QVERIFY(!back.isNull());
        QCOMPARE(style->iconsMade(), 0);
        const QImage drawn = back.pixmap(16, 16).toImage();
        QCOMPARE(style->iconsMade(), 1);
        QCOMPARE(drawn, style->baseStyle()->standardIcon(QStyle::SP_ArrowBack).pixmap(16, 16).toImage());
    }

    // Drawn after the direction changed, an icon still looks as it was asked for.
    void iconKeepsTheDirectionItWasAskedIn()
    {
        QStyle* style = QApplication::style();
        QApplication::setLayoutDirection(Qt::RightToLeft);
        const QIcon asked = style->standardIcon(QStyle::SP_ArrowForward);
        QApplication::setLayoutDirection(Qt::LeftToRight);
        QStyleOption rightToLeft;
        rightToLeft.direction = Qt::RightToLeft;
        QCOMPARE(asked.pixmap(16, 16).toImage(),
                 qobject_cast<QProxyStyle*>(style)->baseStyle()->standardIcon(QStyle::SP_ArrowForward, &rightToLeft)
                     .pixmap(16, 16).toImage());
    }

    void pageActionsOfEveryPageShareTheIcons()
    {
        QWebPage first;
        QWebPage second;
        for (QWebPage::WebAction action : {QWebPage::Back, QWebPage::Forward, QWebPage::Reload, QWebPage::Stop}) {
            const QIcon icon = first.action(action)->icon();
            QVERIFY2(!icon.isNull(), qPrintable(QString::number(action)));
            QCOMPARE(second.action(action)->icon().cacheKey(), icon.cacheKey());
        }
    }

    void iconsFollowTheLayoutDirection()
    {
        QStyle* style = QApplication::style();
        const qint64 leftToRight = style->standardIcon(QStyle::SP_ArrowBack).cacheKey();
        QApplication::setLayoutDirection(Qt::RightToLeft);
        const qint64 rightToLeft = style->standardIcon(QStyle::SP_ArrowBack).cacheKey();
        QApplication::setLayoutDirection(Qt::LeftToRight);
        QVERIFY(rightToLeft != leftToRight);
        QCOMPARE(style->standardIcon(QStyle::SP_ArrowBack).cacheKey(), leftToRight);
    }

    void iconsAskedWithAnOptionAreMadeForIt()
    {
        QStyleOption option;
        option.direction = Qt::RightToLeft;
        QStyle* style = QApplication::style();
        QVERIFY(style->standardIcon(QStyle::SP_ArrowBack, &option).cacheKey()
                != style->standardIcon(QStyle::SP_ArrowBack).cacheKey());
    }

    void keepsTheLookOfItsStyle()
    {
        QCOMPARE(qobject_cast<QProxyStyle*>(QApplication::style())->baseStyle()->objectName(), m_styleKey);
    }

private:
    QString m_styleKey;
};

QTEST_MAIN(TestIconCachingStyle)
#include "tst_iconcachingstyle.moc"
