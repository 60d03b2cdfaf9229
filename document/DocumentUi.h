#pragma once

#include <QString>
#include <array>

class UserMessages;

// What the document asks of the user while it opens a run or runs its own command. The
// windows implement it with the wait window and dialogs; tests give scripted answers.
class DocumentUi {
 public:
  struct Vorabanpassung {
    bool spiegeln = false;
    QString kilometrierung;  // "start;ascending", empty for no adjustment
  };

  virtual ~DocumentUi() = default;
  virtual UserMessages& Messages() = 0;
  virtual void ShowWaitWindow() = 0;
  virtual void HideWaitWindow() = 0;
  // First opening: the adjustment dialog for the run's displayed range (dm).
  virtual Vorabanpassung AskVorabanpassung(int von, int bis) = 0;
  // The headings dialog on the three lines; false on Cancel.
  virtual bool EditUeberschriften(std::array<QString, 3>& zeilen) = 0;
};
