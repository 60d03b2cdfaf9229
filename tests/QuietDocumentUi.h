#pragma once

#include "run/DocumentUi.h"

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
