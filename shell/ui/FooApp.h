#pragma once

#include <QPrinter>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/AppServices.h"
#include "app/ui/MessageBoxMessages.h"
#include "platform/SettingsProfileStore.h"
#include "shell/ui/DocumentManager.h"

class CInstanzSperre;
class CMainFrame;
struct CCommandLineInfo;

// The application object: owns the shared services, the message boxes they report
// through, the profile, and the printer settings every printout starts from. Its start-up
// makes sure only one copy runs, prepares the per-user files, creates the main frame and
// carries out the command line.
class CFooApp {
 public:
  // The program's title, also the application name of its profile.
  static QString Title() { return AppServices::Title(); }
  // The program's name and version, "Rilvan 4.5.49"; the single-instance guard's name is
  // made from it, so different versions do not see each other.
  static QString ProductText();

  // Asks for the run file to open, starting at the given path; empty on Cancel.
  using OpenFileChooser = std::function<QString(QWidget* parent, const QString& start)>;

  CFooApp();
  ~CFooApp();
  CFooApp(const CFooApp&) = delete;
  CFooApp& operator=(const CFooApp&) = delete;

  AppServices& Services() { return m_services; }
  QPrinter& Printer() { return m_printer; }

  // Diagram pages print landscape, the evaluation report portrait. The orientation is
  // set in any case, since the same settings serve print-to-file on a machine without
  // a printer; false when no printer is installed.
  bool SetPrinterLandscape();
  bool SetPrinterPortrait();  // test support: the report's print job turns the page itself

  // How run windows are made: the document's user interface and the view. Set before
  // InitInstance.
  void SetRunWindowFactories(DocumentManager::Factories factories) { m_factories = std::move(factories); }
  void SetOpenFileChooser(OpenFileChooser chooser) { m_chooseFile = std::move(chooser); }
  // Tests decide whether the machine counts as having a printer.
  void SetPrinterCheck(std::function<bool()> hasPrinter) { m_hasPrinter = std::move(hasPrinter); }

  // The start-up. arguments: the whole command line, the program first. False ends the
  // program with ExitCode(): another copy runs, or the command line printed and is done.
  bool InitInstance(const QStringList& arguments);
  int ExitCode() const { return m_exitCode; }
  // After the event loop: the profile's last save, while this copy still holds the lock. The
  // loop's exit code, or 1 when that save failed; the failure has been told.
  int ExitInstance(int exitCode);
  CMainFrame* MainFrame() const { return m_mainFrame.get(); }

  // Whether the problem of the profile is yet to be told in this run: what stays until the user
  // acts (another user's file, a line that cannot be read, ...) is told once, a lock held by
  // another copy whenever it keeps a save out. Counts it as told.
  bool IsNewProfileProblem(const ProfileProblem& problem);

  // "Öffnen": asks for a run file, starting at the one chosen last, and opens it in
  // the frame.
  void OnFileOpen(CMainFrame& frame);
  void OnAppAbout(QWidget* parent);

 private:
  bool SetPrinterOrientation(QPageLayout::Orientation orientation);
  void PrepareUserFiles();
  // Says once which files of the profile were another user's and not read, and what else kept a
  // file of the profile from being read whole.
  void TellProfileProblems();
  // Saves what is left of the profile's changes; false when that failed and was told.
  bool LastProfileSave();
  // "/p" and "/pt": opens the file, prints it without a dialog; the exit code tells.
  int PrintFromCommandLine(const CCommandLineInfo& info);
  void Tell(const QString& text, bool failure);

  MessageBoxMessages m_messages;
  // Before the profile, so that the lock is let go only after the profile's last save.
  std::unique_ptr<CInstanzSperre> m_guard;
  SettingsProfileStore m_profile;
  AppServices m_services;
  QPrinter m_printer;
  DocumentManager::Factories m_factories;
  OpenFileChooser m_chooseFile;
  std::function<bool()> m_hasPrinter;
  int m_exitCode = 0;
  QList<ProfileProblem> m_profileProblemsTold;
  // Last, so that the windows and their documents go before the services they use.
  std::unique_ptr<CMainFrame> m_mainFrame;
};
