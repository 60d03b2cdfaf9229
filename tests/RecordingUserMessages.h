#pragma once

#include <QList>
#include <QString>

#include "app/UserMessages.h"

// Stands in for the message boxes: remembers every message and answers from a script
// (Ok once the script is used up).
class RecordingUserMessages : public UserMessages {
 public:
  struct Message {
    QString text;
    QString caption;
    Icon icon;
    Buttons buttons;
  };

  Answer Show(const QString& text, const QString& caption, Icon icon, Buttons buttons) override {
    shown.append({text, caption, icon, buttons});
    return answers.isEmpty() ? Answer::Ok : answers.takeFirst();
  }

  QList<Message> shown;
  QList<Answer> answers;
};
