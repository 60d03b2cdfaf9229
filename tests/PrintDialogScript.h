#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>
#include <utility>

// Plays the user who prints into a PDF file from the print dialog: in the print preview it
// presses the print button, and closes the preview if it is still open after that printout; in
// the print dialog it chooses "print to file" with the file, the pages, the copies and the
// colours, and presses the dialog's own print button; a question whether to replace
// a file is answered yes, and any other message box is closed. Each step is queued, so the
// dialogs it opens run their own event loops as they do for a user. A dialog still open after
// ten seconds is cancelled, so a test that goes wrong fails instead of waiting.
class PrintDialogScript {
 public:
  // What is not given is left as the dialog shows it.
  struct Choice {
    QString path{};
    int from = 0;  // 0: all pages
    int to = 0;
    std::optional<int> copies{};
    std::optional<bool> collate{};
    std::optional<bool> lastPageFirst{};
    std::optional<bool> grayscale{};
  };

  explicit PrintDialogScript(Choice choice) : m_choice(std::move(choice)) {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
    m_timer.start();
    m_started.start();
  }

  int printDialogs = 0;
  int previewPrints = 0;
  // How often a preview was still open once the printout from its print button was over; the
  // script then closes it, as the user would.
  int previewsLeftOpen = 0;
  // The texts of the message boxes the dialogs showed.
  QStringList boxes;

 private:
  void Step() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (m_started.hasExpired(10000)) {
      if (auto* stuck = qobject_cast<QDialog*>(modal)) stuck->reject();
      return;
    }
    if (m_handled.contains(modal)) {
      // The print dialog opened from the preview is gone: its printout is over.
      if (modal == m_printingPreview && m_sawPreviewsPrintDialog && m_previewsPrintDialog.isNull()) {
        m_printingPreview = nullptr;
        ++previewsLeftOpen;
        QTimer::singleShot(0, modal, [modal] { static_cast<QDialog*>(modal)->reject(); });
      }
      return;
    }
    m_handled.append(modal);
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      boxes.append(box->text());
      QAbstractButton* yes = box->button(QMessageBox::Yes);
      if (yes) {
        Press(yes);
      } else {
        QTimer::singleShot(0, box, &QMessageBox::accept);
      }
    } else if (auto* preview = qobject_cast<QPrintPreviewDialog*>(modal)) {
      const QString text = QCoreApplication::translate("QPrintPreviewDialog", "Print");
      for (QAction* action : preview->findChildren<QAction*>()) {
        if (action->text() != text) continue;
        ++previewPrints;
        m_printingPreview = preview;
        QTimer::singleShot(0, action, &QAction::trigger);
        return;
      }
      QTimer::singleShot(0, preview, &QDialog::reject);
    } else if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
      ++printDialogs;
      if (m_printingPreview) {
        m_previewsPrintDialog = dialog;
        m_sawPreviewsPrintDialog = true;
      }
      Fill(*dialog);
      if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
        Press(buttons->button(QDialogButtonBox::Ok));
    }
  }

  void Fill(QPrintDialog& dialog) const {
    if (auto* printers = dialog.findChild<QComboBox*>("printers"))
      printers->setCurrentIndex(printers->count() - 1);  // the PDF file comes last
    if (auto* fileName = dialog.findChild<QLineEdit*>("filename")) fileName->setText(m_choice.path);
    if (m_choice.from > 0) {
      if (auto* range = dialog.findChild<QRadioButton*>("printRange")) range->setChecked(true);
      if (auto* from = dialog.findChild<QSpinBox*>("from")) from->setValue(m_choice.from);
      if (auto* to = dialog.findChild<QSpinBox*>("to")) to->setValue(m_choice.to);
    } else if (auto* all = dialog.findChild<QRadioButton*>("printAll")) {
      all->setChecked(true);
    }
    if (auto* copies = dialog.findChild<QSpinBox*>("copies"); copies && m_choice.copies)
      copies->setValue(*m_choice.copies);
    if (auto* collate = dialog.findChild<QCheckBox*>("collate"); collate && m_choice.collate)
      collate->setChecked(*m_choice.collate);
    if (auto* reverse = dialog.findChild<QCheckBox*>("reverse"); reverse && m_choice.lastPageFirst)
      reverse->setChecked(*m_choice.lastPageFirst);
    if (m_choice.grayscale) {
      if (auto* mode = dialog.findChild<QRadioButton*>(*m_choice.grayscale ? "grayscale" : "color"))
        mode->setChecked(true);
    }
  }

  static void Press(QAbstractButton* button) {
    if (button) QTimer::singleShot(0, button, &QAbstractButton::click);
  }

  Choice m_choice;
  QTimer m_timer;
  QElapsedTimer m_started;
  QList<QPointer<QWidget>> m_handled;
  // The preview whose print button was pressed, and the print dialog it opened.
  QPointer<QWidget> m_printingPreview;
  QPointer<QPrintDialog> m_previewsPrintDialog;
  bool m_sawPreviewsPrintDialog = false;
};
