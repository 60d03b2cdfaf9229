/*
 * Holds the document of one run window. The constructor binds the services and the user interface,
 * and hands the message sink and settings to the editing state. The station offset is read from
 * the run's shift.
 */
#include "run/RilvanDoc.h"

#include "app/AppServices.h"
#include "run/DocumentUi.h"

CRilvanDoc::CRilvanDoc(AppServices& services, DocumentUi& ui)
    : m_services(services), m_ui(ui), m_bearbeitungsstand(ui.Messages(), services.settings) {
  m_klicks.SetCapacity(2);
}

CRilvanDoc::~CRilvanDoc() = default;

bool CRilvanDoc::OnOpenDocument(const QString& path) {
  m_path = path;
  return false;
}

void CRilvanDoc::DeleteContents() {}

bool CRilvanDoc::SaveBearbeitungsstand() { return false; }

void CRilvanDoc::LoadVergleichsfahrten() {}

void CRilvanDoc::SetAbschnitte(const QString&) {}

void CRilvanDoc::OnUeberschriftenBearbeiten() {}

bool CRilvanDoc::AskReset() { return false; }

// The shift is divided as a double, with no rounding; for example, 1234 gives 123.4.
double CRilvanDoc::GetStationsOffset() const { return m_run.GetStationShift() / 10.0; }

int ParseTextGruppe(QString&) { return 0; }
