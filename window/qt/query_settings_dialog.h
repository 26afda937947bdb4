#pragma once
// 查询设置: which sources the window's queries ask and in which order, each
// source's account and an optional address of its own, a check of one
// source against a number, and the window's switches. Nothing is written
// until OK: the sources go to the sources file (mode 0600, the one place
// that holds the accounts), the switches to their own small file. The keys
// are shown as dots and go nowhere else.
//
// A source that is switched off keeps no settings in the file (the file
// lists only the sources it asks). With no sources file and nothing changed,
// OK writes none, so the window keeps asking exactly as it does without one.

#include <QDialog>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "query/source_settings.h"
#include "window/window_switches.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class SourceCheckJob;

class QuerySettingsDialog : public QDialog {
 public:
  // `number` starts the check's number box (UTF-8).
  QuerySettingsDialog(const std::string& number, QWidget* parent = nullptr);
  ~QuerySettingsDialog() override;

  void accept() override;

 private:
  struct SourcePage {
    SourceId id = SourceId::Kuaidi100;
    QWidget* widget = nullptr;         // in the stack
    QCheckBox* session = nullptr;      // kuaidi100
    QLineEdit* businessId = nullptr;   // kdniao
    QLineEdit* appKey = nullptr;       // kdniao
    QComboBox* requestType = nullptr;  // kdniao
    QLineEdit* customer = nullptr;     // kuaidi100-official
    QLineEdit* key = nullptr;          // kuaidi100-official
    QLineEdit* base = nullptr;
    QPushButton* check = nullptr;
    QLabel* checkLine = nullptr;
    std::shared_ptr<SourceCheckJob> job;
  };

  QWidget* CreateSourcesBox();
  QWidget* CreateSwitchesBox();
  QWidget* CreatePage(SourcePage& page);
  void Load();
  void Show(SourcePage& page, const SourceSettings& settings);
  // The page's settings, or an empty optional with the problem shown.
  std::optional<SourceSettings> Read(const SourcePage& page, QString& problem) const;
  void Move(int by);
  void Check(SourcePage& page);
  void ShowProblem(const QString& text);
  bool SaveSources();
  bool SaveSwitches();

  std::map<SourceId, SourcePage> pages_;
  QListWidget* order_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QLineEdit* checkNumber_ = nullptr;
  QCheckBox* stayInTray_ = nullptr;
  QCheckBox* offerClipboard_ = nullptr;
  QLabel* problem_ = nullptr;

  // As read when the dialog opened: the file's text for them, and whether
  // the file was there and usable.
  std::string loadedSources_;
  bool fileUnusable_ = false;
  WindowSwitches loadedSwitches_;
};
