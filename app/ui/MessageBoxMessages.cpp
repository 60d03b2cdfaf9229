/*
 * Maps the UserMessages icons, button sets and answers onto QMessageBox and back, and shows one
 * modal box per call. When unattended, Show shows nothing: it writes the message as one line to
 * standard error and returns the answer of the default button.
 */
#include "app/ui/MessageBoxMessages.h"

#include <QMessageBox>
#include <cstdio>

namespace {

QMessageBox::Icon BoxIcon(UserMessages::Icon icon) {
  switch (icon) {
    case UserMessages::Icon::Information:
      return QMessageBox::Information;
    case UserMessages::Icon::Exclamation:
      return QMessageBox::Warning;
    case UserMessages::Icon::Error:
      return QMessageBox::Critical;
    case UserMessages::Icon::Question:
      return QMessageBox::Question;
    case UserMessages::Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons BoxButtons(UserMessages::Buttons buttons) {
  switch (buttons) {
    case UserMessages::Buttons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case UserMessages::Buttons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case UserMessages::Buttons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case UserMessages::Buttons::Ok:
      break;
  }
  return QMessageBox::Ok;
}

// Ok, Yes and No map to their own answers; any other result, Cancel included, becomes Cancel.
UserMessages::Answer ToAnswer(int button) {
  switch (button) {
    case QMessageBox::Ok:
      return UserMessages::Answer::Ok;
    case QMessageBox::Yes:
      return UserMessages::Answer::Yes;
    case QMessageBox::No:
      return UserMessages::Answer::No;
    default:
      return UserMessages::Answer::Cancel;
  }
}

}  // namespace

UserMessages::Answer MessageBoxMessages::Show(const QString& text, const QString& caption, Icon icon,
                                              Buttons buttons) {
  // Ok and OkCancel default to Ok, YesNo and YesNoCancel to Yes. This one choice sets both the
  // unattended answer and the default button.
  const bool okFirst = buttons == Buttons::Ok || buttons == Buttons::OkCancel;
  if (m_unattended) {
    // A file error's text already begins with its caption.
    const QString message = text.startsWith(caption) ? text : caption + QStringLiteral(": ") + text;
    // Line breaks become spaces so each message takes one line; for example, caption "Speichern"
    // with text "a\nb" prints "Speichern: a b".
    const QByteArray line = message.toUtf8().replace('\n', ' ') + '\n';
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    return okFirst ? Answer::Ok : Answer::Yes;
  }
  QMessageBox box(BoxIcon(icon), caption, text, BoxButtons(buttons), nullptr);
  // The first button is the default one, as in the message boxes of the system.
  box.setDefaultButton(okFirst ? QMessageBox::Ok : QMessageBox::Yes);
  return ToAnswer(box.exec());
}
