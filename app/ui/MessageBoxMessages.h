#pragma once

#include "app/UserMessages.h"

// Messages as modal message boxes without owner window. Unattended, where nobody could close a
// box, the text goes to standard error and the default button answers.
class MessageBoxMessages : public UserMessages {
 public:
  Answer Show(const QString& text, const QString& caption, Icon icon, Buttons buttons) override;
  void SetUnattended(bool unattended) { m_unattended = unattended; }

 private:
  bool m_unattended = false;
};
