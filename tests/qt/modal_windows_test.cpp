// The about window and the update check's message boxes: modal to the whole
// program, answered by the test, with the clock going on while they are open.
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "qt_window_fixture.h"
#include "support/tracking_service.h"
#include "text/code_page.h"
#include "window/control_names.h"
#include "window/qt/qt_text.h"

namespace {

// Clears the clock line and handles events until the clock has written it
// again: proof that timer ticks go on meanwhile.
bool ClockTicksMeanwhile(QLabel* clock) {
  clock->clear();
  return WaitUntil([clock] { return !clock->text().isEmpty(); });
}

}  // namespace

TEST_F(QtWindowTest, AboutWindowIsModalAndItsTextOpensTheHomePage) {
  BrowserRecorder browser;
  auto* clock = Find<QLabel>(ClockLine);
  Ui_SetTimerPeriod(ClockTimer, 10);

  QPointer<QWidget> about;
  bool opened = false;
  bool clockTicked = false;
  QTimer::singleShot(0, [&] {
    about = QApplication::activeModalWidget();
    if (!about) return;
    opened = about->objectName() == U("AboutWindow");
    if (auto* text = about->findChild<QLabel*>(U(AboutTextLabel))) {
      QTest::mousePress(text, Qt::LeftButton);
      QTest::mousePress(text, Qt::LeftButton);
    }
    clockTicked = ClockTicksMeanwhile(clock);
    about->close();
  });
  QTest::mouseClick(Find<QPushButton>(AboutButton), Qt::LeftButton);  // returns once the window is closed

  ASSERT_TRUE(opened) << "no modal about window";
  EXPECT_TRUE(about.isNull()) << "a closed about window is destroyed";
  EXPECT_TRUE(clockTicked);
  QString home = Qt_FromGbk(MakerSiteBase());
  EXPECT_EQ(browser.Opened(), QStringList({home, home})) << "each press opens the home page once";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(QtWindowTest, AboutWindowFollowsItsRecord) {
  QString title;
  QString text;
  bool modal = false;
  bool minimizeBox = true;
  QRect geometry;
  QRect screen;
  QTimer::singleShot(0, [&] {
    QWidget* about = QApplication::activeModalWidget();
    if (!about) return;
    title = about->windowTitle();
    geometry = QRect(about->pos(), about->size());
    screen = about->screen()->geometry();
    modal = about->windowModality() == Qt::ApplicationModal;
    minimizeBox = about->windowFlags() & Qt::WindowMinimizeButtonHint;
    if (auto* label = about->findChild<QLabel*>(U(AboutTextLabel))) text = label->text();
    about->close();
  });
  QTest::mouseClick(Find<QPushButton>(AboutButton), Qt::LeftButton);

  EXPECT_EQ(title, U("关于"));
  // Centred on the screen by its outer size 473 x 298, not on the main window
  // (the place is that of the frame, the size that of the client area).
  EXPECT_EQ(geometry, QRect(screen.left() + (screen.width() - 473) / 2,
                            screen.top() + (screen.height() - 298) / 2, 467, 273));
  EXPECT_TRUE(modal);
  EXPECT_FALSE(minimizeBox);
  EXPECT_TRUE(text.startsWith(U("Parcora v1.20160922：\n\n感谢使用Morvy制作的工具")));
  EXPECT_TRUE(text.endsWith(U("\n\nMorvy网：") + Qt_FromGbk(MakerSiteBase()) + U("\n\n2016-9-22")));
}

TEST_F(QtWindowTest, UpdateCheckAsksThroughMessageBoxes) {
  MakerSite site;
  settings_.UseMakerSite(site.BaseUrl());
  const QString base = QString::fromStdString(site.BaseUrl());
  struct Row {
    const char* name;
    std::string manifest;  // empty: the site fails
    QMessageBox::StandardButton answer;
    const char* title;
    const char* textStart;
    QStringList opened;
  };
  const std::string newer = Gbk("[文件版本]：1.1【morvy】[下载地址]：http://127.0.0.1:9/new.zip【morvy】");
  const Row rows[] = {
      {"newest", Gbk("[文件版本]：1.0【morvy】"), QMessageBox::Ok, "信息：", "恭喜您，您使用的版本为最新版本！", {}},
      {"newer, Yes", newer, QMessageBox::Yes, "问题", "【友情提醒】：本软件有最新新版本，请前往下载！\n\n文件名称：\n文件版本：1.1\n",
       {U("http://127.0.0.1:9/new.zip")}},
      {"newer, No", newer, QMessageBox::No, "问题", "【友情提醒】", {}},
      {"failure", "", QMessageBox::Ok, "信息：", "检查更新失败，可能是端口发生故障！请稍后再试~或将问题反馈到官网！",
       {base + U("/kuaidi-chaxun.html?api_error")}},
  };
  auto* clock = Find<QLabel>(ClockLine);
  Ui_SetTimerPeriod(ClockTimer, 10);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.manifest.empty()) {
      site.ServeFailure();
    } else {
      site.ServeManifest(row.manifest);
    }
    BrowserRecorder browser;
    bool clockTicked = false;
    MessageBoxAnswerer answerer(row.answer, [&] { clockTicked = ClockTicksMeanwhile(clock); });
    QTest::mouseClick(Find<QPushButton>(UpdateButton), Qt::LeftButton);

    ASSERT_EQ(answerer.SeenBoxes().size(), 1u);
    const MessageBoxAnswerer::Seen& box = answerer.SeenBoxes()[0];
    EXPECT_EQ(box.title, U(row.title));
    EXPECT_TRUE(box.text.startsWith(U(row.textStart))) << box.text.toStdString();
    EXPECT_EQ(box.question, row.answer != QMessageBox::Ok);
    EXPECT_TRUE(box.applicationModal);
    EXPECT_TRUE(clockTicked) << "timers go on while a message box is open";
    EXPECT_EQ(browser.Opened(), row.opened);
  }
}

// The record's controls draw in the record's family and sizes; the windows
// themselves and the message boxes keep the desktop's font, as the platform's
// other programs do.
TEST_F(QtWindowTest, MessageBoxesAndWindowsKeepTheDesktopFont) {
  const QFont desktop = QApplication::font();
  EXPECT_NE(desktop.family(), U("WenQuanYi Micro Hei")) << "the program set the application font";
  EXPECT_EQ(mainWindow_->font(), desktop);

  QFont boxFont;
  QFont aboutFont;
  QFont aboutTextFont;
  QTimer::singleShot(0, [&] {
    QWidget* about = QApplication::activeModalWidget();
    if (!about) return;
    aboutFont = about->font();
    if (auto* text = about->findChild<QLabel*>(U(AboutTextLabel))) aboutTextFont = text->font();
    about->close();
  });
  QTest::mouseClick(Find<QPushButton>(AboutButton), Qt::LeftButton);
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    boxFont = box->font();
    box->button(QMessageBox::Ok)->click();
  });
  Ui_MessageBox(Gbk("提示"), MessageButtons::Ok, Gbk("信息："));

  EXPECT_EQ(boxFont, desktop);
  EXPECT_EQ(aboutFont, desktop);
  EXPECT_EQ(aboutTextFont.family(), U("WenQuanYi Micro Hei"));
  EXPECT_EQ(aboutTextFont.pixelSize(), 19);
  EXPECT_EQ(aboutTextFont.hintingPreference(), QFont::PreferDefaultHinting);
}
