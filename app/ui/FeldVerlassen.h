#pragma once

#include <QObject>

class QLineEdit;

// Tells when the user leaves a field: each time it loses the focus (other than to its own
// context menu) and when Enter is pressed in it, also when its text did not change since it
// was last left. QLineEdit's editingFinished keeps quiet then, yet a number field shows its
// normal form after every visit: a stored "1.5" reads "1.50" once the field was passed.
class FeldVerlassen : public QObject {
  Q_OBJECT

 public:
  // The field's watcher, made at the first call; it lives as long as the field.
  static FeldVerlassen* Of(QLineEdit* field);

 signals:
  void Verlassen();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit FeldVerlassen(QLineEdit* field);
};
