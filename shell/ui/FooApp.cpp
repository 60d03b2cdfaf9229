#include "shell/ui/FooApp.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinterInfo>
#include <cstdio>

#include "RilvanVersion.h"
#include "app/Briefkopf.h"
#include "app/CommandLineInfo.h"
#include "app/HistoryFolder.h"
#include "app/UserMessages.h"
#include "app/ui/AboutDlg.h"
#include "platform/IPrintable.h"
#include "platform/ProfileStore.h"
#include "platform/SaveFile.h"
#include "platform/UserDataFolder.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/CommandLinePrint.h"
#include "shell/ui/InstanzSperre.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ToolbarIcons.h"

namespace {

const QString kLastFileOpen = QStringLiteral("LastFileOpen");

// On Qt's offscreen and minimal platforms no window is ever seen, so nobody can answer one.
bool NobodyCanAnswer() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void PrintLine(const QString& text, std::FILE* stream) {
  const QByteArray line = text.toUtf8().replace('\n', ' ') + '\n';
  std::fputs(line.constData(), stream);
  std::fflush(stream);
}

QString ChooseWithFileDialog(QWidget* parent, const QString& start) {
  QFileDialog dialog(parent, QStringLiteral("Öffnen"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // Run files come with any name; "*.*" would hide those without an extension.
  dialog.setNameFilters({QStringLiteral("Planografendaten (*)"), QStringLiteral("Alle Dateien (*)")});
  if (!start.isEmpty()) {
    const QFileInfo info(start);
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  }
  if (dialog.exec() != QDialog::Accepted) return QString();
  return dialog.selectedFiles().value(0);
}

}  // namespace

CFooApp::CFooApp()
    : m_profile(Title()),
      m_services(m_profile, m_messages),
      m_printer(QPrinter::HighResolution),
      m_chooseFile(ChooseWithFileDialog),
      m_hasPrinter([] { return !QPrinterInfo::availablePrinterNames().isEmpty(); }) {
  // Every window of the program, dialogs included, shows the one program icon.
  QApplication::setWindowIcon(ProgramIcon());
}

CFooApp::~CFooApp() = default;

QString CFooApp::ProductText() {
  return QStringLiteral("%1 %2.%3.%4")
      .arg(Title())
      .arg(RilvanVersion::Major)
      .arg(RilvanVersion::Minor)
      .arg(RilvanVersion::Build);
}

bool CFooApp::SetPrinterLandscape() {
  return SetPrinterOrientation(QPageLayout::Landscape);
}

bool CFooApp::SetPrinterPortrait() {
  return SetPrinterOrientation(QPageLayout::Portrait);
}

bool CFooApp::SetPrinterOrientation(QPageLayout::Orientation orientation) {
  m_printer.setPageOrientation(orientation);
  return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool CFooApp::InitInstance(const QStringList& arguments) {
  m_exitCode = 0;
  const int failedSaves = SaveFile::FailedSaves();
  const CCommandLineInfo info = CCommandLineInfo::Parse(arguments.mid(1));
  // A printout nobody can answer for says everything on standard error from the first step
  // on: a message box of the start-up would wait for ever and keep the single-instance lock.
  if (info.IsPrint()) {
    m_services.unattended = NobodyCanAnswer();
    m_messages.SetUnattended(m_services.unattended);
  }
  m_guard = std::make_unique<CInstanzSperre>();
  if (!m_guard->Acquire(ProductText(),
                        info.IsPrint() ? CInstanzSperre::Task::Printout : CInstanzSperre::Task::Window)) {
    // The running copy comes to the front, but it prints nothing for this one.
    if (info.IsPrint()) {
      PrintLine(QStringLiteral("%1 läuft bereits; es wurde nichts gedruckt.").arg(Title()), stderr);
      m_exitCode = 1;
    } else if (m_guard->OtherCopyPrints()) {
      // A printing copy has no window to come to the front; without a word the start would seem
      // to have failed.
      Tell(QStringLiteral("%1 druckt gerade; bitte nach dem Ausdruck noch einmal starten.").arg(Title()),
           true);
      m_exitCode = 1;
    } else if (m_guard->OtherCopyUnreachable()) {
      // Nothing came to the front; an end without a word would seem a failed start.
      Tell(QStringLiteral(
               "%1 läuft bereits, ist aber nicht erreichbar und kann nicht nach vorn geholt werden.")
               .arg(Title()),
           true);
      m_exitCode = 1;
    }
    return false;
  }

  // What a killed save in place left is undone before any file is read, where nothing changed the
  // file since; otherwise its old content is kept for the user. Either is told once, and fails no
  // printout: a printout of that very file fails where its own save does.
  for (const InterruptedSave& save : PutBackInterruptedSaves()) Tell(InterruptedSaveText(save), true);
  PrepareUserFiles();
  m_services.pageTexts.LoadFile(QStringLiteral("lang.txt"));
  m_services.settings.LoadFromRegistry(m_services.profile);
  TellProfileProblems();
  // Printed pages carry the version, command-line printouts included.
  m_services.versionText = AppServices::ProgramVersionText();

  m_mainFrame = std::make_unique<CMainFrame>(*this, m_factories);
  QObject::connect(m_guard.get(), &CInstanzSperre::activationRequested, m_mainFrame.get(),
                   &CMainFrame::BringToFront);

  // A file named alone opens nothing; the print switches print and end the program.
  if (info.IsPrint()) {
    m_exitCode = PrintFromCommandLine(info);
    if (!LastProfileSave()) m_exitCode = 1;
    // Whatever was printed: a file that was to be written and was not fails the run.
    if (SaveFile::FailedSaves() != failedSaves) m_exitCode = 1;
    return false;
  }

  m_mainFrame->RestoreWorkspace();
  m_mainFrame->show();
  SetPrinterLandscape();
  return true;
}

void CFooApp::TellProfileProblems() {
  const QStringList unread = m_services.profile.UnreadFiles();
  if (!unread.isEmpty()) Tell(UnreadProfileText(unread), false);
  // Each save that the unread file refuses would say it again.
  for (const QString& file : unread) IsNewProfileProblem({ProfileProblem::Kind::OtherUsers, file});
  for (const ProfileProblem& problem : m_services.profile.ReadProblems()) {
    if (IsNewProfileProblem(problem)) Tell(ProfileProblemText(problem), true);
  }
}

bool CFooApp::IsNewProfileProblem(const ProfileProblem& problem) {
  if (problem.kind == ProfileProblem::Kind::None || problem.kind == ProfileProblem::Kind::LockHeld)
    return true;
  if (m_profileProblemsTold.contains(problem)) return false;
  m_profileProblemsTold.append(problem);
  return true;
}

int CFooApp::ExitInstance(int exitCode) {
  return LastProfileSave() ? exitCode : 1;
}

bool CFooApp::LastProfileSave() {
  // A profile held in memory by design has nowhere to go.
  return !m_mainFrame || m_mainFrame->FlushProfile() || !m_profile.HasFile();
}

void CFooApp::PrepareUserFiles() {
  const QString historyPath = LoadValueHistory(ApplicationDataFolder(), m_services.recent, m_messages);
  if (historyPath.isEmpty()) return;
  LoadBriefkopf(QFileInfo(historyPath).absolutePath(), m_services);
}

int CFooApp::PrintFromCommandLine(const CCommandLineInfo& info) {
  if (info.fileName.isEmpty()) {
    Tell(QStringLiteral("Es wurde keine Datei zum Drucken angegeben."), true);
    return 1;
  }
  CRilvanDoc* doc = m_mainFrame->OpenDocumentFile(info.fileName);
  if (!doc) return 1;  // the document has told why
  if (doc->m_bearbeitungsstand.IsReadOnly() && !doc->m_bearbeitungsstand.IsNameTooLong()) {
    // The document has told that the editing state cannot be read; pages without it would
    // pass unattended for the ones the user set up. One whose name is too long never held
    // anything: its pages are those of a first opening.
    Tell(QStringLiteral("Die Datei\n%1\nkann nicht gedruckt werden.").arg(info.fileName), true);
    return 1;
  }
  const QList<CChildFrame*> frames = m_mainFrame->Documents().Frames(*doc);
  auto* printable = frames.isEmpty() ? nullptr : dynamic_cast<IPrintable*>(frames.first()->View());
  if (!printable) {
    Tell(QStringLiteral("Die Datei\n%1\nkann nicht gedruckt werden.").arg(info.fileName), true);
    return 1;
  }
  const DirectPrintResult result = PrintDirectOrToPdf(
      m_printer, *printable, doc->GetPathName().isEmpty() ? info.fileName : doc->GetPathName(),
      info.printerName, m_hasPrinter(), doc->GetFolder());
  if (!result.pdfPath.isEmpty()) {
    if (result.printed)
      Tell(QStringLiteral("Es ist kein Drucker eingerichtet. Der Ausdruck steht in der Datei\n%1")
               .arg(result.pdfPath),
           false);
    else
      Tell(PrintoutNotWrittenText(result.pdfPath, result.systemError), true);
  }
  // The run's editing state is saved as its document closes; now, so the status can tell.
  m_mainFrame->Documents().CloseDocument(*doc);
  return result.printed ? 0 : 1;
}

void CFooApp::Tell(const QString& text, bool failure) {
  PrintLine(text, failure ? stderr : stdout);
  if (NobodyCanAnswer()) return;
  m_messages.Show(text, Title(), failure ? UserMessages::Icon::Exclamation : UserMessages::Icon::Information,
                  UserMessages::Buttons::Ok);
}

void CFooApp::OnFileOpen(CMainFrame& frame) {
  const QString start = m_services.profile.GetString(kSonstigesSection, kLastFileOpen, QString());
  const QString path = m_chooseFile(&frame, start);
  if (path.isEmpty()) return;
  frame.OpenDocumentFile(path);
  // Kept whether or not the run could be read, so the next search starts there.
  m_services.profile.WriteString(kSonstigesSection, kLastFileOpen, path);
  frame.FlushProfile();
}

void CFooApp::OnAppAbout(QWidget* parent) {
  CAboutDlg dialog(m_services, parent);
  dialog.exec();
}
