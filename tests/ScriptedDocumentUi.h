#pragma once

#include <QList>
#include <QPair>
#include <optional>

#include "RecordingUserMessages.h"
#include "document/DocumentUi.h"

// Stands in for the windows a document asks through: records what it was asked and
// answers from a script.
class ScriptedDocumentUi : public DocumentUi {
 public:
  UserMessages& Messages() override { return messages; }
  void ShowWaitWindow() override {
    EXPECT_FALSE(waitShown) << "wait window shown twice";
    waitShown = true;
    ++waitCount;
  }
  void HideWaitWindow() override {
    EXPECT_TRUE(waitShown) << "wait window hidden without being shown";
    waitShown = false;
  }
  Vorabanpassung AskVorabanpassung(int von, int bis) override {
    asked.append({von, bis});
    messagesBeforeAsked.append(messages.shown.size());
    askedWhileWaiting = askedWhileWaiting && waitShown;
    return vorabanpassung;
  }
  bool EditUeberschriften(std::array<QString, 3>& zeilen) override {
    headingsShown.append(zeilen);
    if (!headingsAnswer) return false;
    zeilen = *headingsAnswer;
    return true;
  }

  RecordingUserMessages messages;
  bool waitShown = false;
  int waitCount = 0;
  QList<QPair<int, int>> asked;
  QList<qsizetype> messagesBeforeAsked;  // messages shown before each question
  bool askedWhileWaiting = true;
  Vorabanpassung vorabanpassung;
  QList<std::array<QString, 3>> headingsShown;
  std::optional<std::array<QString, 3>> headingsAnswer;  // none: Cancel
};
