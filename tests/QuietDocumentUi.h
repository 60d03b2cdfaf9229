#pragma once

#include "app/UserMessages.h"
#include "document/DocumentUi.h"

// Answers every message with Ok and keeps none: for benchmarks, where nothing is checked.
class SilentMessages : public UserMessages {
 public:
  Answer Show(const QString&, const QString&, Icon, Buttons) override { return Answer::Ok; }
};

// Answers the document's questions without asking anyone: the first-load adjustment keeps
// the run as read, the headings stay as they are.
class QuietDocumentUi : public DocumentUi {
 public:
  explicit QuietDocumentUi(UserMessages& messages) : m_messages(messages) {}
  UserMessages& Messages() override { return m_messages; }
  void ShowWaitWindow() override {}
  void HideWaitWindow() override {}
  Vorabanpassung AskVorabanpassung(int, int) override { return {}; }
  bool EditUeberschriften(std::array<QString, 3>&) override { return false; }

 private:
  UserMessages& m_messages;
};
