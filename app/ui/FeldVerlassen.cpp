/*
 * Watches one line edit as its child object and emits Verlassen when the field loses the focus
 * (except to a popup) and, through returnPressed, when Enter is pressed.
 */
#include "app/ui/FeldVerlassen.h"

#include <QFocusEvent>
#include <QLineEdit>

FeldVerlassen::FeldVerlassen(QLineEdit* field) : QObject(field) {
  field->installEventFilter(this);
  connect(field, &QLineEdit::returnPressed, this, &FeldVerlassen::Verlassen);
}

FeldVerlassen* FeldVerlassen::Of(QLineEdit* field) {
  // Only direct children are searched, so repeated calls reuse the one watcher made by the first.
  if (auto* watcher = field->findChild<FeldVerlassen*>(QString(), Qt::FindDirectChildrenOnly)) return watcher;
  return new FeldVerlassen(field);
}

bool FeldVerlassen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
    emit Verlassen();
  return false;
}
