// The yardstick for the main window's start-up: a plain Qt Widgets program
// that shows the same thirteen controls (the same widget kinds, texts, fonts,
// colours and sizes, in a window of the same size) and nothing else: no
// records, no handlers, no timers, no code page conversion, no core
// libraries. What the window program costs beyond this is what its own
// machinery and the libraries it links cost. Built a second time with
// YARDSTICK_WITH_CORE_LIBRARIES, it loads the core's libraries too (libcurl
// with the libraries it brings, PCRE2), which tells the two apart.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "first_paint_reporter.h"
#ifdef YARDSTICK_WITH_CORE_LIBRARIES
#include "web/web_access.h"
#endif

namespace {

QFont Chinese(int pixels, bool bold = false) {
  QFont font(QStringLiteral("WenQuanYi Micro Hei"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

template <typename Widget>
Widget* Place(Widget* widget, int left, int top, int width, int height, const QFont& font) {
  widget->setGeometry(left, top, width, height);
  widget->setFont(font);
  return widget;
}

void Colour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

QString Greeting() {
  const char* const lines[] = {
      "", "", "", "", "", "", " ",
      "                                     感谢使用 MorvyParcora ！",
      "",
      "                                      填入单号自动识别快递商哦！",
      " ",
      "                               查询方式：方式一和方式二切换使用即可！",
      "",
      "                                           出品：Morvy网",
      "",
      "                          定时功能：60000毫秒等于1分钟，后续版本继续优化。",
  };
  QStringList text;
  for (const char* line : lines) text << QString::fromUtf8(line);
  return text.join(QLatin1Char('\n'));
}

}  // namespace

int main(int argc, char* argv[]) {
#ifdef YARDSTICK_WITH_CORE_LIBRARIES
  // A use of the web layer keeps the linker from dropping it.
  volatile auto fetch = &Web_Fetch;
  (void)fetch;
#endif
  QApplication application(argc, argv);
  FirstPaintReporter reporter;
  application.installEventFilter(&reporter);

  QWidget window;
  window.setWindowTitle(QString::fromUtf8("Parcora - Morvy网"));
  window.setFixedSize(615, 346);
  const QFont small = Chinese(12);
  const QFont large = Chinese(21, true);

  Place(new QLabel(QString::fromUtf8("运单号："), &window), 16, 8, 72, 40, large);
  auto* number = Place(new QLineEdit(QStringLiteral("3903300539521"), &window), 104, 8, 224, 40, large);
  Colour(number, QPalette::Text, QColor(255, 0, 0));
  Place(new QCheckBox(QString::fromUtf8("方式一"), &window), 347, 10, 64, 16, small)->setChecked(true);
  Place(new QCheckBox(QString::fromUtf8("方式二"), &window), 347, 31, 64, 16, small);
  Place(new QCheckBox(QString::fromUtf8("定时查询"), &window), 413, 11, 72, 16, small);
  auto* interval = Place(new QLineEdit(QStringLiteral("60000"), &window), 413, 32, 40, 16, small);
  interval->setTextMargins(0, 0, 0, 0);
  auto* unit = Place(new QLabel(QString::fromUtf8("毫秒"), &window), 456, 32, 24, 16, small);
  unit->setAutoFillBackground(true);
  Place(new QPushButton(QString::fromUtf8("查询"), &window), 488, 8, 112, 40, small);
  auto* report = Place(new QPlainTextEdit(Greeting(), &window), 11, 56, 593, 264, small);
  report->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Colour(report, QPalette::Text, QColor(0, 128, 0));
  Place(new QLabel(&window), 16, 323, 216, 16, small);
  Place(new QPushButton(QString::fromUtf8("检查更新"), &window), 240, 321, 128, 20, small);
  Place(new QPushButton(QString::fromUtf8("关于"), &window), 376, 321, 128, 20, small);
  auto* link = Place(new QLabel(QString::fromUtf8("@Morvy网"), &window), 512, 320, 96, 24, small);
  Colour(link, QPalette::WindowText, QColor(0, 0, 255));

  window.show();
  return application.exec();
}
