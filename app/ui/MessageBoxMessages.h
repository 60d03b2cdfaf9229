#pragma once

#include "app/UserMessages.h"

// Messages as modal message boxes without owner window.
class MessageBoxMessages : public UserMessages {
 public:
  Answer Show(const QString& text, const QString& caption, Icon icon, Buttons buttons) override;
};
