#pragma once
// A courier box for the list window's dialogs: 自动识别 first, then every
// courier of the directory as its Chinese name and code. The user may type
// instead: the list offers the couriers whose name or code contains the
// text, and a typed name, alias or code of either service (顺丰, SF,
// shunfeng) counts as that courier.

#include <QComboBox>
#include <optional>
#include <string>

class CourierCombo : public QComboBox {
 public:
  explicit CourierCombo(QWidget* parent = nullptr);

  // The kuaidi100 code chosen, "" for 自动识别; nothing when the text names
  // no courier the directory knows.
  std::optional<std::string> Chosen() const;
};
